/* Cameras on the network: scan, file list, download and the long-running watch. */
#include "irbridge.h"

#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* Runs four camera commands through the ACS SDK and prints their results as JSON on stdout. The
   SDK answers through callbacks, so a command starts an operation and waits on a semaphore in a
   context, and the callback stores its result there or prints it before posting. List and get
   connect through connect_ip, while get and watch download through import_ref. Watch repeats a
   cycle of connect, list and download, steered by atomic flags that a stdin thread and the
   disconnect callback set. Its listings and snapshots, like the downloads, use heap contexts that
   stay allocated after a timeout. */
#define MAX_CAMERAS 16
/* Room for a ref as write_ref builds it, location, colon and path, including the terminator. */
#define REF_SIZE 600
#define PATH_SIZE 1024
/* Each download of camera-get ends after this long at the latest: as long as the application
 * waits for a one-file run, so a camera that never answers cannot hold the command forever. */
#define GET_FILE_SECONDS 30

/* ---- helpers ---- */

/* Waits on a semaphore; seconds 0 waits without a limit. Returns 1 when it was signalled. */
static int wait_for(sem_t *sem, double seconds)
{
    if (seconds <= 0) {
        /* A signal handler can interrupt the wait with EINTR, which says nothing about the
           semaphore, so the wait starts again. */
        while (sem_wait(sem) != 0)
            if (errno != EINTR)
                return 0;
        return 1;
    }
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    /* sem_timedwait takes an absolute time on the realtime clock, so the duration is split into
       seconds and nanoseconds and added to now. */
    long long ns = (long long)(seconds * 1e9);
    until.tv_sec += (time_t)(ns / 1000000000LL);
    until.tv_nsec += (long)(ns % 1000000000LL);
    /* tv_nsec must stay below one second or the wait fails with EINVAL. For 1.5 s from 10.7 s the
       sums are 11 s and 1200000000 ns, which the carry turns into 12 s and 200000000 ns. Both
       parts are below a second before the addition, so one carry is enough. */
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    /* The deadline is absolute, so a retry after a signal does not lengthen the wait. Any other
       error, a timeout included, returns 0. */
    while (sem_timedwait(sem, &until) != 0)
        if (errno != EINTR)
            return 0;
    return 1;
}

static void sleep_ns(long long ns)
{
    struct timespec t = {(time_t)(ns / 1000000000LL), (long)(ns % 1000000000LL)};
    /* nanosleep writes the remaining time back into t, so an interrupted sleep goes on with what
       is left and does not start over. */
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

/* The SDK's message of an error value ("?" when it gives none), into out. */
static void error_message(ACS_Error error, char *out, size_t size)
{
    ACS_String *message = ACS_getErrorMessage(error);
    const char *text = message ? ACS_String_get(message) : NULL;
    /* The text is copied out before the SDK string is freed, so out stays usable afterwards. */
    copy_text_cut(out, size - 1, text ? text : "?");
    ACS_String_free(message);
}

/* Prints an SDK error under the given word, as "message: detail" when the SDK has a last error
   message and as the message alone when it has none. */
static void json_acs_error(const char *word, ACS_Error error)
{
    char detail[512] = "";
    const char *last = ACS_getLastErrorMessage();
    int has_detail = last != NULL;
    /* Copied before error_message makes further SDK calls, so the detail does not depend on the
       pointer staying valid. */
    if (last)
        copy_text_cut(detail, sizeof detail - 1, last);
    char message[256];
    error_message(error, message, sizeof message);
    char text[512];
    snprintf(text, sizeof text, "%s%s%s", message, has_detail ? ": " : "", has_detail ? detail : "");
    /* The parts can reach 255 + 2 + 511 bytes, more than text holds, and snprintf cuts by bytes,
       possibly inside a multi-byte character. The result therefore goes through copy_text_cut once
       more before it becomes JSON. */
    char cut[512];
    copy_text_cut(cut, sizeof cut - 1, text);
    json_error(word, cut);
}

/* ---- scan ---- */

typedef struct scan_result
{
    sem_t semaphore;
    /* Entries 0 to count - 1 of the three arrays are filled, and the same index means the same
       camera in each. */
    int32_t count;
    char names[MAX_CAMERAS][128];
    char ips[MAX_CAMERAS][64];
    char ids[MAX_CAMERAS][128];
} scan_result;

/* Adds a camera to the result and posts once for it. A camera without an address, one beyond the
   sixteenth and one whose address is already listed are dropped without a post. */
static void scan_on_found(const ACS_DiscoveredCamera *camera, void *context)
{
    scan_result *result = context;
    const ACS_Identity *identity = ACS_DiscoveredCamera_getIdentity(camera);
    const char *ip = identity ? ACS_Identity_getIpAddress(identity) : NULL;
    if (!ip)
        return;
    if (result->count > MAX_CAMERAS - 1)
        return;
    char ip_cut[64];
    /* The address is cut before the comparison, because the stored ones are cut the same way and a
       long duplicate would otherwise not match. */
    copy_text_cut(ip_cut, 63, ip);
    for (int32_t i = 0; i < result->count; ++i)
        if (strcmp(result->ips[i], ip_cut) == 0)
            return;
    const char *name = ACS_DiscoveredCamera_getDisplayName(camera);
    const char *id = ACS_Identity_getDeviceId(identity);
    int32_t at = result->count;
    copy_text_cut(result->names[at], 127, name);
    memcpy(result->ips[at], ip_cut, sizeof ip_cut);
    copy_text_cut(result->ids[at], 127, id);
    result->count = at + 1;
    sem_post(&result->semaphore);
}

static void scan_on_error(int32_t communicationInterface, ACS_Error error, void *context) {}
static void scan_on_lost(const ACS_Identity *identity, void *context) {}
static void scan_on_finished(int32_t communicationInterface, void *context) {}

int cmd_camera_scan(int argc, char **argv)
{
    /* atoi gives 0 for text that is no number, so "abc", "0" and negative values all end up as the
       default of 6 seconds. */
    int seconds = argc > 2 ? atoi(argv[2]) : 6;
    if (seconds < 1)
        seconds = 6;
    uint64_t duration_ns = (uint64_t)(uint32_t)seconds * 1000000000ull;
    scan_result result;
    memset(&result, 0, sizeof result);
    sem_init(&result.semaphore, 0, 0);
    ACS_Discovery *discovery = ACS_Discovery_alloc();
    ACS_Discovery_scan(discovery, ACS_CommunicationInterface_network, scan_on_found, scan_on_error,
                       scan_on_lost, scan_on_finished, &result);
    /* The first camera found ends the long wait, and another 1.5 seconds let further cameras
       answer. When none answers, the full duration passes and the list is printed empty, still
       with ok true. */
    if (wait_for(&result.semaphore, (double)duration_ns / 1e9))
        sleep_ns(1500000000LL);
    /* Discovery is stopped before the result is read, and freed before the semaphore is destroyed,
       since its callbacks use both. */
    ACS_Discovery_stop(discovery);
    fputs("{ \"ok\": true, \"cameras\": [", stdout);
    for (int32_t i = 0; i < result.count; ++i) {
        fputs(i ? ",\n  { \"name\": " : "\n  { \"name\": ", stdout);
        json_string(result.names[i]);
        fputs(", \"ip\": ", stdout);
        json_string(result.ips[i]);
        fputs(", \"id\": ", stdout);
        json_string(result.ids[i]);
        fputs(" }", stdout);
    }
    fputs("\n] }\n", stdout);
    fflush(stdout);
    ACS_Discovery_free(discovery);
    sem_destroy(&result.semaphore);
    return 0;
}

/* ---- connection ---- */

static void on_disconnected(ACS_Error error, void *context) {}

/* Returns a connected camera, which the caller must disconnect and free, or NULL once the error
   has been printed as JSON. Callers therefore print nothing more on NULL and return 0. */
static ACS_Camera *connect_ip(const char *ip)
{
    ACS_Identity *identity = ACS_Identity_fromIpAddress(ip);
    if (!identity) {
        json_error("connect", "Ongeldig IP-adres.");
        return NULL;
    }
    if (!ACS_Identity_isValid(identity)) {
        ACS_Identity_free(identity);
        json_error("connect", "Ongeldig IP-adres.");
        return NULL;
    }
    ACS_Camera *camera = ACS_Camera_alloc();
    ACS_Error error = ACS_Camera_connect(camera, identity, NULL, on_disconnected, NULL, NULL);
    /* The identity is needed for the connect call alone, so it is released here for both outcomes. */
    ACS_Identity_free(identity);
    if (error.code != 0) {
        json_acs_error("connect", error);
        ACS_Camera_free(camera);
        return NULL;
    }
    return camera;
}

/* ---- listing ---- */

typedef struct file_entry
{
    /* Borrowed from the list given to on_list, which uses the entries within that one callback and
       does not free them. */
    const ACS_FileInfo *info;
    int64_t seconds;
} file_entry;

/* qsort order with the newest first, and names in descending order when the times are equal. The
   times are compared, not subtracted, because a 64-bit difference may not fit the int result. */
static int by_time_desc(const void *a, const void *b)
{
    const file_entry *x = a, *y = b;
    if (x->seconds != y->seconds)
        return x->seconds > y->seconds ? -1 : 1;
    const char *nx = ACS_FileInfo_getName(x->info), *ny = ACS_FileInfo_getName(y->info);
    int c = strcmp(nx ? nx : "", ny ? ny : "");
    return c > 0 ? -1 : c < 0 ? 1 : 0;
}

/* Builds the text that names a file across commands, such as "2:/DCIM/a.jpg". import_ref splits it
   at the first colon, so a path may hold colons itself. The buffer must have REF_SIZE bytes. */
static void write_ref(char *out, const ACS_FileReference *ref)
{
    const char *path = ACS_FileReference_getPath(ref);
    snprintf(out, REF_SIZE, "%d:%s", (int)ACS_FileReference_getLocation(ref), path ? path : "");
}

static void on_list(const ACS_ListFileInfo *files, void *context)
{
    sem_t *done = context;
    size_t n = ACS_ListFileInfo_getSize(files);
    /* malloc(0) may return NULL, so an empty listing asks for one entry to keep it apart from a
       failed allocation. */
    file_entry *entries = malloc((n ? n : 1) * sizeof *entries);
    size_t count = 0;
    for (size_t i = 0; entries && i < n; ++i) {
        const ACS_FileInfo *info = ACS_ListFileInfo_getFileInfo(files, i);
        if (!info || ACS_FileInfo_isDirectory(info))
            continue;
        struct tm when = ACS_FileInfo_getTime(info);
        /* With -1, mktime works out itself whether daylight saving time applied at that moment. */
        when.tm_isdst = -1;
        entries[count].info = info;
        entries[count].seconds = (int64_t)mktime(&when);
        ++count;
    }
    if (entries)
        qsort(entries, count, sizeof *entries, by_time_desc);
    fputs("{ \"ok\": true, \"files\": [", stdout);
    for (size_t i = 0; i < count; ++i) {
        char ref[REF_SIZE];
        write_ref(ref, ACS_FileInfo_getReference(entries[i].info));
        fputs(i ? ",\n  { \"ref\": " : "\n  { \"ref\": ", stdout);
        json_bytes(ref);
        fputs(", \"name\": ", stdout);
        json_bytes(ACS_FileInfo_getName(entries[i].info));
        time_t seconds = (time_t)entries[i].seconds;
        struct tm local;
        char stamp[64] = "";
        /* mktime and localtime_r use the same time zone, so a picture time of 14:05 normally comes
           out as 14:05 again. The stamp stays empty when the conversion fails. */
        if (localtime_r(&seconds, &local))
            strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
        printf(", \"size\": %lld, \"time\": \"%s\" }", (long long)ACS_FileInfo_getSize(entries[i].info),
               stamp);
    }
    fputs("\n] }\n", stdout);
    fflush(stdout);
    free(entries);
    /* The post comes last: it lets cmd_camera_list free the camera and destroy the semaphore, so
       the output and the entries must be finished by then. */
    sem_post(done);
}

/* Counterpart of on_list for a failed listing. It prints the error object in place of the file
   list and wakes the same waiter. */
static void on_error(ACS_Error error, void *context)
{
    json_acs_error("camera", error);
    fflush(stdout);
    sem_post((sem_t *)context);
}

/* The exit code is 1 for missing arguments alone. Connection, importer and listing failures are
   reported in the JSON while the command returns 0. */
int cmd_camera_list(int argc, char **argv)
{
    if (argc < 3) {
        json_error("args", "camera-list requires <ip>");
        return 1;
    }
    ACS_Camera *camera = connect_ip(argv[2]);
    if (!camera)
        return 0;
    ACS_Importer *importer = ACS_Camera_getImporter(camera);
    if (!importer) {
        json_error("importer", "Deze camera ondersteunt geen beeldimport.");
        ACS_Camera_disconnect(camera);
        ACS_Camera_free(camera);
        return 0;
    }
    sem_t done;
    sem_init(&done, 0, 0);
    ACS_FolderReference *folder = ACS_FolderReference_alloc(2, "");
    ACS_Importer_listImages(importer, folder, 1, on_list, on_error, &done);
    /* The semaphore lives on this stack frame, so the wait has no limit: returning before a
       callback has posted would leave the SDK with a dangling pointer. */
    wait_for(&done, 0);
    ACS_FolderReference_free(folder);
    ACS_Camera_disconnect(camera);
    ACS_Camera_free(camera);
    sem_destroy(&done);
    return 0;
}

/* ---- download ---- */

typedef struct completion
{
    sem_t semaphore;
    /* Set before the post and read after the wait, so the semaphore orders the two accesses
       between threads. */
    int32_t ok;
} completion;

static void on_import_done(void *context)
{
    completion *c = context;
    c->ok = 1;
    sem_post(&c->semaphore);
}

static void on_import_error(ACS_Error error, void *context)
{
    completion *c = context;
    char message[256];
    error_message(error, message, sizeof message);
    /* Goes to stderr, because stdout carries JSON lines that this text would break up. */
    fprintf(stderr, "import: %s (code %d)\n", message, (int)error.code);
    c->ok = 0;
    sem_post(&c->semaphore);
}

static void on_import_progress(const ACS_FileReference *file, long long current, long long total,
                               void *context)
{
}

/* The local name of a camera path: the leading slash dropped, every other slash an underscore.
 * A name that is empty, "." or "..", holds a control character, or does not fit is refused. */
static int local_name(const char *folder, const char *camera_path, char *local_path)
{
    int n = snprintf(local_path, PATH_SIZE, "%s/", folder);
    if (n < 0 || n >= PATH_SIZE)
        return 0;
    size_t at = (size_t)n, start = at;
    for (size_t i = 0; camera_path[i]; ++i) {
        unsigned char c = (unsigned char)camera_path[i];
        /* With folder "out", "/DCIM/100/IR_1.jpg" becomes "out/DCIM_100_IR_1.jpg". */
        if (i == 0 && c == '/')
            continue;
        if (c < 0x20 || c == 0x7F)
            return 0;
        /* Keeps one byte for the terminator. A name that is too long is refused, not cut, since
           two cut names could become the same file. */
        if (at + 1 >= PATH_SIZE)
            return 0;
        local_path[at++] = c == '/' ? '_' : (char)c;
    }
    local_path[at] = 0;
    const char *name = local_path + start;
    /* Tests the name without its folder. Slashes have become underscores by now, so "../x" is the
       plain file name ".._x", and what remains to refuse is a name that is empty or made of one or
       two dots. */
    return *name && strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

/* Downloads one file by its ref into folder; fills local_path; seconds 0 waits without a limit.
 * The file arrives under a temporary name and is renamed when complete; only a file this
 * download made is ever deleted. */
static int import_ref(ACS_Importer *importer, const char *ref, const char *folder, char *local_path,
                      int seconds)
{
    /* A ref without a colon is taken as a path at location 2, the location the listings here ask
       for. */
    int location = 2;
    const char *camera_path = ref;
    const char *colon = strchr(ref, ':');
    if (colon) {
        location = atoi(ref);
        camera_path = colon + 1;
    }
    if (!local_name(folder, camera_path, local_path)) {
        fprintf(stderr, "import: %s (code %d)\n", "refused local name", ACS_ERR_INVALID_ARGUMENT);
        return 0;
    }
    char temp[PATH_SIZE + 64];
    static unsigned downloads;
    /* The process id keeps parallel runs apart and the counter keeps the downloads of one run
       apart. A download that timed out may still write to its own name, so a later one must not
       reuse it. The same folder as the target lets rename work within one file system. */
    snprintf(temp, sizeof temp, "%s/.irbridge-%ld-%u.part", folder, (long)getpid(), ++downloads);
    struct stat before;
    /* lstat does not follow links, so even a dangling link counts as a name in use. As nothing has
       this name now, a regular file found there later is taken to come from this download. */
    if (lstat(temp, &before) == 0) {
        fprintf(stderr, "import: %s (code %d)\n", "temporary name in use", ACS_ERR_INVALID_ARGUMENT);
        return 0;
    }
    ACS_FileReference *file = ACS_FileReference_alloc(location, camera_path);
    /* On the heap so that it can outlive this call when the wait times out. */
    completion *c = calloc(1, sizeof *c);
    if (!c) {
        ACS_FileReference_free(file);
        return 0;
    }
    sem_init(&c->semaphore, 0, 0);
    ACS_Importer_importFileAs(importer, file, temp, 1, on_import_done, on_import_error, on_import_progress,
                              c);
    if (!wait_for(&c->semaphore, seconds)) {
        ACS_FileReference_free(file);
        struct stat st;
        if (lstat(temp, &st) == 0 && S_ISREG(st.st_mode))
            unlink(temp);
        return 0; /* the completion stays: a late callback may still write to it */
    }
    int ok = c->ok;
    sem_destroy(&c->semaphore);
    free(c);
    ACS_FileReference_free(file);
    struct stat st;
    int made = lstat(temp, &st) == 0 && S_ISREG(st.st_mode);
    /* Success needs the callback's ok, a regular file on disk and a working rename. The rename
       replaces an earlier file of the same name in one step, so a reader does not see a
       half-written picture. */
    if (ok && made && rename(temp, local_path) == 0)
        return 1;
    if (made)
        unlink(temp);
    return 0;
}

int cmd_camera_get(int argc, char **argv)
{
    if (argc < 5) {
        json_error("args", "camera-get requires <ip> <outdir> <ref>...");
        return 1;
    }
    ACS_Camera *camera = connect_ip(argv[2]);
    if (!camera)
        return 0;
    ACS_Importer *importer = ACS_Camera_getImporter(camera);
    if (!importer) {
        json_error("importer", "Deze camera ondersteunt geen beeldimport.");
        ACS_Camera_disconnect(camera);
        ACS_Camera_free(camera);
        return 0;
    }
    /* Each ref gets its own line, flushed at once, and a failed one does not stop the rest. The
       closing done line tells that all refs were tried, not that all succeeded. */
    for (int i = 4; i < argc; ++i) {
        char local_path[PATH_SIZE];
        int ok = import_ref(importer, argv[i], argv[3], local_path, GET_FILE_SECONDS);
        fputs("{ \"ref\": ", stdout);
        json_bytes(argv[i]);
        printf(", \"ok\": %s, \"path\": ", ok ? "true" : "false");
        /* local_path may be partly filled after a failure, so an empty path is printed then. */
        json_bytes(ok ? local_path : "");
        fputs(" }\n", stdout);
        fflush(stdout);
    }
    ACS_Camera_disconnect(camera);
    ACS_Camera_free(camera);
    fputs("{ \"ok\": true, \"done\": true }\n", stdout);
    fflush(stdout);
    return 0;
}

/* ---- watch ---- */

static atomic_int g_quit;
/* Several snap lines that arrive before the watch loop looks merge into one snapshot. */
static atomic_int g_snap;
static atomic_int g_disconnected;

typedef struct watch_listing
{
    sem_t semaphore;
    int32_t ok;
    size_t count;
    /* Parallel arrays: the same index in refs, names and sizes is the same file, valid below
       count. */
    char (*refs)[REF_SIZE];
    char (*names)[128];
    int64_t *sizes;
} watch_listing;

typedef struct snapshot_completion
{
    sem_t semaphore;
    int32_t ok;
    char message[256];
} snapshot_completion;

typedef struct pending_file
{
    char ref[REF_SIZE];
    /* Size in the latest listing that was compared, used to tell whether the camera is still
       writing the file. */
    int64_t size;
    int32_t failures;
} pending_file;

typedef struct ref_set
{
    /* Refs the watch no longer has to handle: present at the first listing, downloaded, or given
       up. */
    char (*refs)[REF_SIZE];
    size_t count, capacity;
} ref_set;

/* Turns stdin lines into flags. The end of input counts as quit, so the watch also stops when the
   program feeding it closes the pipe or exits. */
static void *stdin_reader(void *unused)
{
    char piece[64];
    while (fgets(piece, sizeof piece, stdin)) {
        if (strncmp(piece, "snap", 4) == 0)
            atomic_store_explicit(&g_snap, 1, memory_order_release);
        else if (strncmp(piece, "quit", 4) == 0)
            break;
    }
    atomic_store_explicit(&g_quit, 1, memory_order_release);
    return NULL;
}

/* event and key go into the JSON as they are, so they must be plain literals. Variable text
   belongs in the last argument, which goes through json_bytes. */
static void watch_event_msg(const char *event, const char *key, const char *text)
{
    printf("{ \"event\": \"%s\", \"%s\": ", event, key);
    json_bytes(text);
    fputs(" }\n", stdout);
    fflush(stdout);
}

static void watch_on_disconnected(ACS_Error error, void *context)
{
    atomic_store_explicit(&g_disconnected, 1, memory_order_release);
}

static void watch_on_snap(const ACS_StoredImage *image, void *context)
{
    snapshot_completion *c = context;
    c->ok = 1;
    sem_post(&c->semaphore);
}

static void watch_on_snap_error(ACS_Error error, void *context)
{
    snapshot_completion *c = context;
    error_message(error, c->message, sizeof c->message);
    c->ok = 0;
    sem_post(&c->semaphore);
}

/* Copies refs, names and sizes into the context, because the watch loop uses them after this
   callback has returned. */
static void watch_on_list(const ACS_ListFileInfo *files, void *context)
{
    watch_listing *l = context;
    size_t n = ACS_ListFileInfo_getSize(files);
    size_t room = n ? n : 1;
    l->refs = calloc(room, sizeof *l->refs);
    l->names = calloc(room, sizeof *l->names);
    l->sizes = calloc(room, sizeof *l->sizes);
    /* Arrays that were allocated stay in the context, and free_listing releases them later, as
       free accepts NULL for the others. */
    if (!l->refs || !l->names || !l->sizes) {
        l->ok = 0;
        sem_post(&l->semaphore);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const ACS_FileInfo *info = ACS_ListFileInfo_getFileInfo(files, i);
        if (!info || ACS_FileInfo_isDirectory(info))
            continue;
        /* Indexed by count and not by i, so skipped directories leave no gaps. */
        write_ref(l->refs[l->count], ACS_FileInfo_getReference(info));
        copy_text_cut(l->names[l->count], 127, ACS_FileInfo_getName(info));
        l->sizes[l->count] = ACS_FileInfo_getSize(info);
        l->count++;
    }
    l->ok = 1;
    sem_post(&l->semaphore);
}

static void watch_on_list_error(ACS_Error error, void *context)
{
    watch_listing *l = context;
    l->ok = 0;
    sem_post(&l->semaphore);
}

/* For listings whose callback has posted. One that timed out must not come here, since its
   callback would then write to freed memory. */
static void free_listing(watch_listing *l)
{
    free(l->refs);
    free(l->names);
    free(l->sizes);
    sem_destroy(&l->semaphore);
    free(l);
}

static int flags_set(void)
{
    return atomic_load_explicit(&g_quit, memory_order_acquire) ||
           atomic_load_explicit(&g_snap, memory_order_acquire) ||
           atomic_load_explicit(&g_disconnected, memory_order_acquire);
}

/* Sleeps in steps of 0.1 s, so 30 steps make 3 seconds, and a flag set meanwhile ends the pause
   within about one step. */
static void pause_steps(int steps)
{
    for (int i = 0; i < steps && !flags_set(); ++i)
        sleep_ns(100000000LL);
}

static int ref_known(const ref_set *set, const char *ref)
{
    for (size_t i = 0; i < set->count; ++i)
        if (strcmp(set->refs[i], ref) == 0)
            return 1;
    return 0;
}

static void ref_add(ref_set *set, const char *ref)
{
    if (set->count == set->capacity) {
        size_t capacity = set->capacity ? set->capacity * 2 : 64;
        /* The result goes to a separate pointer, so the old array stays valid when realloc fails.
           The capacity starts at 64 and doubles. */
        void *grown = realloc(set->refs, capacity * sizeof *set->refs);
        if (!grown)
            return;
        set->refs = grown;
        set->capacity = capacity;
    }
    snprintf(set->refs[set->count++], REF_SIZE, "%s", ref);
}

static void handle_snapshot(ACS_RemoteControl *remote)
{
    if (!remote) {
        fputs(
            "{ \"event\": \"snapshot\", \"ok\": false, \"message\": \"Deze camera ondersteunt geen opname op "
            "afstand.\" }\n",
            stdout);
        fflush(stdout);
        return;
    }
    snapshot_completion *c = calloc(1, sizeof *c);
    if (!c)
        return;
    sem_init(&c->semaphore, 0, 0);
    ACS_Remote_Storage_snapshot_execute(remote, watch_on_snap, watch_on_snap_error, c);
    /* A camera that stays silent for 20 seconds is reported as a failed snapshot, and the watch
       goes on. */
    if (!wait_for(&c->semaphore, 20)) {
        fputs("{ \"event\": \"snapshot\", \"ok\": false, \"message\": \"De camera reageert niet.\" }\n",
              stdout);
        fflush(stdout);
        return; /* left allocated: a late callback may still write to it */
    }
    printf("{ \"event\": \"snapshot\", \"ok\": %s, \"message\": ", c->ok ? "true" : "false");
    json_string(c->ok ? "" : c->message);
    fputs(" }\n", stdout);
    fflush(stdout);
    sem_destroy(&c->semaphore);
    free(c);
}

int cmd_camera_watch(int argc, char **argv)
{
    if (argc < 4) {
        json_error("args", "camera-watch requires <ip> <outdir>");
        return 1;
    }
    pthread_t reader;
    if (pthread_create(&reader, NULL, stdin_reader, NULL) == 0)
        pthread_detach(reader);
    const char *ip = argv[2], *folder = argv[3];
    /* These lists and the listed flag live outside the connection loop. After a reconnect,
       pictures taken during the gap are therefore found as new and downloaded. */
    ref_set known = {0};
    pending_file *pending = NULL;
    size_t pending_count = 0;
    int listed = 0;
    if (atomic_load_explicit(&g_quit, memory_order_acquire))
        return 0;
    for (;;) {
        fputs("{ \"event\": \"connecting\" }\n", stdout);
        fflush(stdout);
        ACS_Identity *identity = ACS_Identity_fromIpAddress(ip);
        ACS_Camera *camera = ACS_Camera_alloc();
        /* Cleared before connecting, so a flag left by the previous connection does not end the
           new one, while a loss during or after the connect still counts. */
        atomic_store_explicit(&g_disconnected, 0, memory_order_release);
        ACS_Importer *importer = NULL;
        int connected = 0;
        if (identity && camera) {
            ACS_Error error = ACS_Camera_connect(camera, identity, NULL, watch_on_disconnected, NULL, NULL);
            connected = error.code == 0;
        }
        ACS_Identity_free(identity);
        if (connected)
            importer = ACS_Camera_getImporter(camera);
        if (!connected || !importer) {
            watch_event_msg("disconnected", "message", "Geen verbinding met de camera.");
            ACS_Camera_free(camera);
            /* A snapshot asked for without a connection is dropped. Left set, the flag would end
               the pause below at once and make the loop retry without a break. */
            atomic_store_explicit(&g_snap, 0, memory_order_release);
            pause_steps(30);
            if (atomic_load_explicit(&g_quit, memory_order_acquire))
                break;
            continue;
        }
        ACS_RemoteControl *remote = ACS_Camera_getRemoteControl(camera);
        for (;;) {
            if (atomic_load_explicit(&g_quit, memory_order_acquire) ||
                atomic_load_explicit(&g_disconnected, memory_order_acquire))
                break;
            /* Reads and clears the flag in one step, so a request arriving during the snapshot is
               kept for the next round. */
            if (atomic_exchange_explicit(&g_snap, 0, memory_order_acq_rel))
                handle_snapshot(remote);
            watch_listing *listing = calloc(1, sizeof *listing);
            if (!listing)
                break;
            sem_init(&listing->semaphore, 0, 0);
            ACS_FolderReference *root = ACS_FolderReference_alloc(2, "");
            ACS_Importer_listImages(importer, root, 1, watch_on_list, watch_on_list_error, listing);
            int answered = wait_for(&listing->semaphore, 20);
            ACS_FolderReference_free(root);
            if (!answered)
                break; /* left allocated: a late callback may still fill it */
            if (!listing->ok) {
                free_listing(listing);
                break;
            }
            /* The first listing is the baseline: its files count as known and are not downloaded.
               Later listings, also after a reconnect, are compared with it. */
            if (!listed) {
                listed = 1;
                known.capacity = listing->count + 64;
                known.refs = calloc(known.capacity, sizeof *known.refs);
                if (!known.refs)
                    known.capacity = 0;
                pending = calloc(64, sizeof *pending);
                for (size_t i = 0; i < listing->count; ++i)
                    ref_add(&known, listing->refs[i]);
                printf("{ \"event\": \"ready\", \"count\": %zu }\n", listing->count);
                fflush(stdout);
            } else {
                for (size_t i = 0; i < listing->count; ++i) {
                    const char *ref = listing->refs[i];
                    if (ref_known(&known, ref))
                        continue;
                    size_t p = 0;
                    while (p < pending_count && strcmp(pending[p].ref, ref) != 0)
                        ++p;
                    /* A new file is merely noted at first sight. With 64 files waiting it is left
                       out, and a later listing picks it up once a place is free. */
                    if (p == pending_count) {
                        if (pending_count < 64 && pending) {
                            snprintf(pending[pending_count].ref, REF_SIZE, "%s", ref);
                            pending[pending_count].size = listing->sizes[i];
                            pending[pending_count].failures = 0;
                            ++pending_count;
                        }
                        continue;
                    }
                    /* A download starts when two listings in a row give the same size and it is
                       not zero. Sizes 0, 5000, 8000 and 8000 start it at the fourth listing, so a
                       picture still being written is not fetched. */
                    if (pending[p].size != listing->sizes[i] || listing->sizes[i] == 0) {
                        pending[p].size = listing->sizes[i];
                        continue;
                    }
                    char local_path[PATH_SIZE];
                    if (import_ref(importer, ref, folder, local_path, 20)) {
                        fputs("{ \"event\": \"image\", \"ref\": ", stdout);
                        json_bytes(ref);
                        fputs(", \"name\": ", stdout);
                        json_bytes(listing->names[i]);
                        fputs(", \"path\": ", stdout);
                        json_bytes(local_path);
                        fputs(" }\n", stdout);
                        fflush(stdout);
                        ref_add(&known, ref);
                        /* The last entry fills the gap. Order does not matter, as entries are
                           looked up by ref. */
                        pending[p] = pending[--pending_count];
                    } else if (++pending[p].failures >= 3) {
                        /* After the third failed download the ref goes into known, so it is not
                           tried again. The failure count survives size changes and reconnects. */
                        watch_event_msg("failed", "ref", ref);
                        ref_add(&known, ref);
                        pending[p] = pending[--pending_count];
                    }
                }
            }
            free_listing(listing);
            pause_steps(15);
        }
        /* A failed or unanswered listing ends the inner loop as well and counts as a lost
           connection. After quit no event is sent, since the end was asked for. */
        if (!atomic_load_explicit(&g_quit, memory_order_acquire))
            watch_event_msg("disconnected", "message", "Verbinding met de camera verbroken.");
        ACS_Camera_disconnect(camera);
        ACS_Camera_free(camera);
        if (atomic_load_explicit(&g_quit, memory_order_acquire))
            break;
        pause_steps(20);
    }
    free(known.refs);
    free(pending);
    return 0;
}
