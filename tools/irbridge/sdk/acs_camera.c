/* Cameras: discovery, connection, storage listing, import and remote snapshots.
 *
 * This library reaches no network. Its cameras are simulated, each described by a folder inside
 * the folder named by the environment variable ACS_SIMULATED_CAMERAS (unset: there are no cameras,
 * discovery finds nothing and every connection attempt fails). The layout and every setting are
 * described in README.md beside the tool. Settings are read again at each operation, so a running
 * test can change a camera's behaviour by rewriting its camera.conf. */
#include "acs_internal.h"
#include "rvir_format.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#define SIM_ENV "ACS_SIMULATED_CAMERAS"
#define SIM_MAX_CAMERAS 256
#define SIM_MAX_FAILS 32
/* Limits both the names read from one folder and the entries of a whole listing. */
#define SIM_MAX_LIST 10000
/* The storage folder itself is depth 0 and a deeper folder is refused only above this value, so
   folders at depths 0 to 8 are read. */
#define SIM_MAX_DEPTH 8
#define SIM_TEXT 1024

/* An empty string means that the value is absent, and the getters turn it into NULL. An identity
   without an address counts as invalid. */
struct ACS_Identity_
{
    char ip[256];
    char device_id[512];
};

/* The discovery thread fills one of these again for each report, so a callback has to copy what it
   wants to keep. */
struct ACS_DiscoveredCamera_
{
    ACS_Identity identity;
    char name[SIM_TEXT];
};

/* Lives inside its ACS_Camera and points back to it. It is handed out by address, has no free
   function and ends with the camera. */
struct ACS_Importer_
{
    ACS_Camera *camera;
};

struct ACS_RemoteControl_
{
    ACS_Camera *camera;
};

struct ACS_StoredImage_
{
    char path[PATH_MAX + 32];
};

/* The address and folder are copied at connection, and later operations find their settings
   through dir. lock guards stop and lost, which the watcher thread shares with the callers;
   connected and watching are changed by the calling side only. */
struct ACS_Camera_
{
    int connected;
    char ip[256];
    char dir[PATH_MAX];
    ACS_Importer importer;
    ACS_RemoteControl remote;
    /* link watcher */
    pthread_mutex_t lock;
    /* Signalled to end the watcher's wait at once instead of after its polling interval. */
    pthread_cond_t wake;
    pthread_t watcher;
    /* Set only when the thread was really started, so it tells whether there is a thread to join. */
    int watching;
    int stop;
    /* The link is gone but the camera still counts as connected: operations fail, and a new
       connection needs a disconnect first. */
    int lost;
    ACS_OnDisconnect on_disconnect;
    void *context;
};

struct ACS_FolderReference_
{
    int32_t location;
    char *path;
};

struct ACS_FileReference_
{
    int32_t location;
    char *path;
};

/* One entry of a listing. It owns both strings, and its reference is embedded, so a reference
   taken from it must not be freed by the caller. */
struct ACS_FileInfo_
{
    int directory;
    struct tm time;
    ACS_FileReference reference;
    char *name;
    int64_t size;
};

/* items is one growing block that moves when it is enlarged; pointers into it are handed out only
   after the listing is complete. */
struct ACS_ListFileInfo_
{
    size_t count, capacity;
    ACS_FileInfo *items;
};

static ACS_Error error_of(int32_t code, int32_t category)
{
    ACS_Error e = {code, category};
    return e;
}

/* Zero or less returns at once. nanosleep writes the time still left back into t, so a wait broken
   off by a signal goes on with the remainder: 1500 ms start as 1 s and 500000000 ns. */
static void sleep_ms(long ms)
{
    if (ms <= 0)
        return;
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

/* ---- simulated cameras ---- */

enum { SIM_OK = 0, SIM_FAIL = 1, SIM_SILENT = 2 };
enum { SIM_IDENTITY_NORMAL = 0, SIM_IDENTITY_NONE = 1, SIM_IDENTITY_INVALID = 2 };

/* A rule from an import_fail line: how many of the first imports of this camera path are to fail. */
typedef struct sim_fail
{
    char path[512];
    int times;
} sim_fail;

/* The contents of one camera.conf at the moment it was read. It holds no pointers, so it can be
   copied by assignment and needs no cleaning up. */
typedef struct sim_camera
{
    char dir[PATH_MAX];
    char ip[256];
    int has_ip;
    char name[SIM_TEXT];
    int has_name;
    char id[512];
    int has_id;
    int discoverable;
    long discover_delay_ms;
    int discover_repeat;
    int identity;
    long connect_delay_ms;
    int connect_error;
    char connect_detail[512];
    int importer;
    int remote;
    int list_mode, list_error;
    long list_delay_ms;
    int import_mode, import_error;
    long import_delay_ms;
    sim_fail fails[SIM_MAX_FAILS];
    int fail_count;
    int snapshot_mode, snapshot_error;
    long snapshot_delay_ms;
} sim_camera;

/* An empty variable is treated like an unset one. */
static const char *sim_root(void)
{
    const char *root = getenv(SIM_ENV);
    return root && *root ? root : NULL;
}

/* A word other than fail or silent gives the normal mode, as does a key that is not in the file. */
static int mode_of(const char *value)
{
    if (strcmp(value, "fail") == 0)
        return SIM_FAIL;
    if (strcmp(value, "silent") == 0)
        return SIM_SILENT;
    return SIM_OK;
}

/* Cuts a value that is too long and still ends it with a zero byte, provided size is not zero. */
static void copy_value(char *out, size_t size, const char *value)
{
    snprintf(out, size, "%s", value);
}

/* Reads dir/camera.conf: "key=value" lines, the value running to the end of its line. */
static int sim_load(const char *dir, sim_camera *cam)
{
    /* The defaults are set before the file is read, so that a line in the file overrides them and
       a missing line leaves them. Clearing first also matters because sim_all() may offer the same
       array element again after a failed load. */
    memset(cam, 0, sizeof *cam);
    copy_value(cam->dir, sizeof cam->dir, dir);
    cam->discoverable = 1;
    cam->discover_repeat = 1;
    cam->importer = 1;
    cam->remote = 1;
    cam->list_error = ACS_ERR_NOT_CONNECTED;
    cam->import_error = ACS_ERR_FILE_READ;
    cam->snapshot_error = ACS_ERR_NOT_SUPPORTED;
    copy_value(cam->connect_detail, sizeof cam->connect_detail, "the camera refused the connection");
    char path[PATH_MAX + 16];
    snprintf(path, sizeof path, "%s/camera.conf", dir);
    FILE *f = fopen(path, "r");
    /* A folder without a readable camera.conf is not a camera. */
    if (!f)
        return 0;
    char line[4096];
    int lines = 0;
    while (lines++ < 1000 && fgets(line, sizeof line, f)) {
        size_t n = strlen(line);
        /* Strips line feeds and carriage returns, so a file with Windows line ends gives the same
           values. */
        while (n && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = 0;
        /* The first equals sign divides the line, so a value may contain others: "name=a=b" gives
           the name "a=b". Comment lines and lines without the sign are skipped. */
        char *eq = strchr(line, '=');
        if (line[0] == '#' || !eq)
            continue;
        *eq = 0;
        const char *key = line, *value = eq + 1;
        if (strcmp(key, "ip") == 0) {
            copy_value(cam->ip, sizeof cam->ip, value);
            /* An empty address counts as none: the camera can still be discovered but not be found
               by address. */
            cam->has_ip = *value != 0;
        } else if (strcmp(key, "name") == 0) {
            copy_value(cam->name, sizeof cam->name, value);
            cam->has_name = 1;
        } else if (strcmp(key, "id") == 0) {
            copy_value(cam->id, sizeof cam->id, value);
            cam->has_id = 1;
        } else if (strcmp(key, "discover") == 0)
            cam->discoverable = atoi(value) != 0;
        else if (strcmp(key, "discover_delay_ms") == 0)
            cam->discover_delay_ms = atol(value);
        else if (strcmp(key, "discover_repeat") == 0)
            cam->discover_repeat = atoi(value);
        else if (strcmp(key, "identity") == 0)
            cam->identity = strcmp(value, "none") == 0      ? SIM_IDENTITY_NONE
                            : strcmp(value, "invalid") == 0 ? SIM_IDENTITY_INVALID
                                                            : SIM_IDENTITY_NORMAL;
        else if (strcmp(key, "connect_delay_ms") == 0)
            cam->connect_delay_ms = atol(value);
        else if (strcmp(key, "connect_error") == 0)
            cam->connect_error = atoi(value);
        else if (strcmp(key, "connect_detail") == 0)
            copy_value(cam->connect_detail, sizeof cam->connect_detail, value);
        else if (strcmp(key, "importer") == 0)
            cam->importer = atoi(value) != 0;
        else if (strcmp(key, "remote") == 0)
            cam->remote = atoi(value) != 0;
        else if (strcmp(key, "list") == 0)
            cam->list_mode = mode_of(value);
        else if (strcmp(key, "list_error") == 0)
            cam->list_error = atoi(value);
        else if (strcmp(key, "list_delay_ms") == 0)
            cam->list_delay_ms = atol(value);
        else if (strcmp(key, "import") == 0)
            cam->import_mode = mode_of(value);
        else if (strcmp(key, "import_error") == 0)
            cam->import_error = atoi(value);
        else if (strcmp(key, "import_delay_ms") == 0)
            cam->import_delay_ms = atol(value);
        else if (strcmp(key, "import_fail") == 0) {
            /* "import_fail=N /path": the first N imports of that camera path fail */
            char *space = strchr(value, ' ');
            if (space && cam->fail_count < SIM_MAX_FAILS) {
                /* atoi stops at the space, so "2 /DCIM/a.jpg" gives 2 times and the path after the
                   space. Rules beyond the table's 32 places are ignored. */
                cam->fails[cam->fail_count].times = atoi(value);
                copy_value(cam->fails[cam->fail_count].path, sizeof cam->fails[0].path, space + 1);
                cam->fail_count++;
            }
        } else if (strcmp(key, "snapshot") == 0)
            cam->snapshot_mode = mode_of(value);
        else if (strcmp(key, "snapshot_error") == 0)
            cam->snapshot_error = atoi(value);
        else if (strcmp(key, "snapshot_delay_ms") == 0)
            cam->snapshot_delay_ms = atol(value);
    }
    fclose(f);
    /* The count is held between 0 and 100, because the discovery thread allocates one report for
       each repetition. With 0 the camera is never reported. */
    if (cam->discover_repeat < 0)
        cam->discover_repeat = 0;
    if (cam->discover_repeat > 100)
        cam->discover_repeat = 100;
    return 1;
}

/* qsort passes the addresses of the array elements, which are themselves pointers, hence the
   double indirection. The order is by byte value. */
static int by_name(const void *a, const void *b)
{
    return strcmp(*(const char *const *)a, *(const char *const *)b);
}

/* Every simulated camera, in the order of their folder names; returns the count. */
static int sim_all(sim_camera **out)
{
    *out = NULL;
    const char *root = sim_root();
    if (!root)
        return 0;
    DIR *d = opendir(root);
    if (!d)
        return 0;
    char *names[SIM_MAX_CAMERAS];
    int n = 0;
    struct dirent *e;
    /* Names starting with a dot are skipped, which also leaves out the folder itself and its
       parent. readdir gives no particular order, so the names are sorted below to make the result
       repeatable. */
    while (n < SIM_MAX_CAMERAS && (e = readdir(d)) != NULL)
        if (e->d_name[0] != '.')
            names[n++] = strdup(e->d_name);
    closedir(d);
    qsort(names, (size_t)n, sizeof names[0], by_name);
    /* At least one element is requested, since calloc with a count of zero may return NULL. */
    sim_camera *cams = calloc(n ? (size_t)n : 1, sizeof *cams);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        char dir[PATH_MAX];
        /* The camera is loaded into the first free element and the count goes up only on success,
           so folders that are not cameras leave no gaps. A path that would not fit is passed over. */
        if (cams && names[i] && snprintf(dir, sizeof dir, "%s/%s", root, names[i]) < (int)sizeof dir &&
            sim_load(dir, &cams[count]))
            ++count;
        free(names[i]);
    }
    *out = cams;
    return count;
}

/* The first simulated camera answering at ip, or 0. */
static int sim_find(const char *ip, sim_camera *out)
{
    sim_camera *cams;
    int n = sim_all(&cams);
    int found = 0;
    /* When two cameras have the same address, the one whose folder name sorts first answers. The
       settings are copied out before the array is freed. */
    for (int i = 0; i < n && !found; ++i)
        if (cams[i].has_ip && strcmp(cams[i].ip, ip) == 0) {
            *out = cams[i];
            found = 1;
        }
    free(cams);
    return found;
}

/* Attempts at each camera path in this process, for the "import_fail" setting. */
static pthread_mutex_t g_attempts_lock = PTHREAD_MUTEX_INITIALIZER;
/* Shared by the cameras of the process and filled from callers' threads, hence the lock. The
   counts belong to folder and path, not to a connection, so they go on after a reconnect. */
static struct
{
    char key[PATH_MAX + 600];
    int attempts;
} g_attempts[256];
static int g_attempt_count;

/* Counts this attempt and tells whether it falls under a rule. With a rule of 2 times, attempts 1
   and 2 fail and attempt 3 succeeds. A path without a rule is not counted. */
static int sim_import_should_fail(const sim_camera *cam, const char *path)
{
    const sim_fail *rule = NULL;
    /* The loop does not stop at a match, so of several rules for one path the last in the file
       applies. */
    for (int i = 0; i < cam->fail_count; ++i)
        if (strcmp(cam->fails[i].path, path) == 0)
            rule = &cam->fails[i];
    if (!rule)
        return 0;
    char key[PATH_MAX + 600];
    /* The folder is part of the key, because two cameras may hold a file at the same path. */
    snprintf(key, sizeof key, "%s|%s", cam->dir, path);
    pthread_mutex_lock(&g_attempts_lock);
    int i = 0;
    while (i < g_attempt_count && strcmp(g_attempts[i].key, key) != 0)
        ++i;
    if (i == g_attempt_count && g_attempt_count < 256) {
        copy_value(g_attempts[i].key, sizeof g_attempts[i].key, key);
        g_attempts[i].attempts = 0;
        ++g_attempt_count;
    }
    /* When the table is full and the key is not in it, i is 256 and the attempt counts as the
       first one again. */
    int attempt = i < 256 ? ++g_attempts[i].attempts : 1;
    pthread_mutex_unlock(&g_attempts_lock);
    return attempt <= rule->times;
}

/* ---- discovery ---- */

typedef struct report
{
    /* One planned report: the time after the start of the scan, and the index of the camera in the
       array. */
    long delay_ms;
    int camera;
} report;

/* One discovery, which can be scanned with again after a stop. The callbacks, interfaces, context
   and start time are written before the thread starts and only read by it; stop is the one field
   that changes while it runs, under the lock. */
struct ACS_Discovery_
{
    pthread_mutex_t lock;
    pthread_cond_t wake;
    pthread_t thread;
    int running;
    int stop;
    ACS_OnCameraFound on_found;
    ACS_OnDiscoveryFinished on_finished;
    int32_t interfaces;
    void *context;
    struct timespec started;
};

/* qsort does not keep the order of equal elements, so cameras with the same delay are put in
   folder order by their index. */
static int by_delay(const void *a, const void *b)
{
    const report *x = a, *y = b;
    if (x->delay_ms != y->delay_ms)
        return x->delay_ms < y->delay_ms ? -1 : 1;
    return x->camera - y->camera;
}

/* Reports the simulated cameras one at a time, each after its delay, until stopped. */
static void *discovery_thread(void *arg)
{
    ACS_Discovery *d = arg;
    sim_camera *cams = NULL;
    /* interfaces is a set of bits. Without the network bit there are no cameras to report, and the
       thread merely waits to be stopped. */
    int n = (d->interfaces & ACS_CommunicationInterface_network) ? sim_all(&cams) : 0;
    /* First the number of reports is counted, then exactly that many are filled in; both loops
       have to apply the same conditions. */
    size_t total = 0;
    for (int i = 0; i < n; ++i)
        total += cams[i].discoverable ? (size_t)cams[i].discover_repeat : 0;
    report *reports = calloc(total ? total : 1, sizeof *reports);
    size_t count = 0;
    for (int i = 0; reports && i < n; ++i)
        for (int r = 0; cams[i].discoverable && r < cams[i].discover_repeat; ++r)
            reports[count++] = (report){cams[i].discover_delay_ms, i};
    if (reports)
        qsort(reports, count, sizeof *reports, by_delay);
    ACS_DiscoveredCamera *found = calloc(1, sizeof *found);
    for (size_t k = 0; found && k < count; ++k) {
        /* The moment is computed from the start of the scan, not from the previous report, so
           delays of 1000 and 1500 ms give reports at 1.0 and 1.5 s. Nanoseconds must stay below
           one second: 0.8 s plus 700 ms carries over to 1 s and 500000000 ns. */
        struct timespec due = d->started;
        due.tv_sec += reports[k].delay_ms / 1000;
        due.tv_nsec += (reports[k].delay_ms % 1000) * 1000000L;
        if (due.tv_nsec >= 1000000000L) {
            due.tv_sec += 1;
            due.tv_nsec -= 1000000000L;
        }
        pthread_mutex_lock(&d->lock);
        /* A condition variable can wake without cause, so the wait is repeated until the time has
           come or a stop is asked for. A moment already past ends it at once. */
        while (!d->stop && pthread_cond_timedwait(&d->wake, &d->lock, &due) != ETIMEDOUT) {
        }
        int stop = d->stop;
        pthread_mutex_unlock(&d->lock);
        /* The lock has been released by now, so a callback does not hold up a thread that asks for
           a stop. */
        if (stop)
            break;
        const sim_camera *cam = &cams[reports[k].camera];
        memset(found, 0, sizeof *found);
        copy_value(found->identity.ip, sizeof found->identity.ip, cam->has_ip ? cam->ip : "");
        copy_value(found->identity.device_id, sizeof found->identity.device_id, cam->id);
        copy_value(found->name, sizeof found->name, cam->name);
        /* Runs on the discovery thread. A callback must leave stopping to another thread, since a
           stop joins this one. */
        d->on_found(found, d->context);
    }
    /* After the last report the thread stays until it is stopped: a scan does not end by itself. */
    pthread_mutex_lock(&d->lock);
    while (!d->stop)
        pthread_cond_wait(&d->wake, &d->lock);
    pthread_mutex_unlock(&d->lock);
    free(found);
    free(reports);
    free(cams);
    return NULL;
}

ACS_Discovery *ACS_Discovery_alloc(void)
{
    ACS_Discovery *d = calloc(1, sizeof *d);
    if (!d) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a discovery");
        return NULL;
    }
    pthread_mutex_init(&d->lock, NULL);
    pthread_cond_init(&d->wake, NULL);
    acs_ok();
    return d;
}

ACS_Error ACS_Discovery_scan(ACS_Discovery *d, int32_t interfaces, ACS_OnCameraFound onFound,
                             ACS_OnDiscoveryError onError, ACS_OnCameraLost onLost,
                             ACS_OnDiscoveryFinished onFinished, void *context)
{
    if (!d || !onFound) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no discovery or callback given");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    /* running is cleared only after the thread has been joined, so a second scan cannot overwrite
       fields that the first one still reads. */
    if (d->running) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "a scan is already running");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    /* The fields are filled before the thread is created, which guarantees that it sees them
       without taking the lock. */
    d->stop = 0;
    d->on_found = onFound;
    d->on_finished = onFinished;
    d->interfaces = interfaces;
    d->context = context;
    /* The realtime clock is the one a condition variable with default attributes measures its
       deadline against. */
    clock_gettime(CLOCK_REALTIME, &d->started);
    if (pthread_create(&d->thread, NULL, discovery_thread, d) != 0) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "cannot start the discovery thread");
        return error_of(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM);
    }
    d->running = 1;
    acs_ok();
    return error_of(0, 0);
}

/* Needs a running thread. The flag is set under the lock, so the thread cannot miss the wake-up
   between testing it and starting to wait. After the join no further camera is reported. */
static void discovery_end(ACS_Discovery *d)
{
    pthread_mutex_lock(&d->lock);
    d->stop = 1;
    pthread_cond_broadcast(&d->wake);
    pthread_mutex_unlock(&d->lock);
    pthread_join(d->thread, NULL);
    d->running = 0;
}

ACS_Error ACS_Discovery_stop(ACS_Discovery *d)
{
    if (!d) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no discovery given");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    if (d->running) {
        discovery_end(d);
        /* Called on the caller's thread after the join, so it comes later than the last camera
           found. A discovery that is not running gives success without this call. */
        if (d->on_finished)
            d->on_finished(d->interfaces, d->context);
    }
    acs_ok();
    return error_of(0, 0);
}

void ACS_Discovery_free(ACS_Discovery *d)
{
    if (!d)
        return;
    /* Freeing ends a running scan without the finished callback; a caller that wants it has to
       stop first. */
    if (d->running)
        discovery_end(d);
    pthread_mutex_destroy(&d->lock);
    pthread_cond_destroy(&d->wake);
    free(d);
}

const ACS_Identity *ACS_DiscoveredCamera_getIdentity(const ACS_DiscoveredCamera *camera)
{
    if (!camera) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no camera given");
        return NULL;
    }
    acs_ok();
    /* The identity lies inside the discovered camera and is gone when that is; it must not be
       freed. */
    return &camera->identity;
}

const char *ACS_DiscoveredCamera_getDisplayName(const ACS_DiscoveredCamera *camera)
{
    if (!camera) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no camera given");
        return NULL;
    }
    acs_ok();
    /* NULL here with the status at ok means a camera without a name, in contrast to the failure
       above. */
    return camera->name[0] ? camera->name : NULL;
}

/* ---- identities ---- */

ACS_Identity *ACS_Identity_fromIpAddress(const char *ip)
{
    struct in_addr v4;
    struct in6_addr v6;
    /* Accepts IPv4 and IPv6 in numeric form; host names are refused. The text is only tested here,
       and its original spelling is kept, because sim_find() compares addresses as text. */
    if (!ip || strlen(ip) >= 64 || (inet_pton(AF_INET, ip, &v4) != 1 && inet_pton(AF_INET6, ip, &v6) != 1)) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_NETWORK, "not an IP address");
        return NULL;
    }
    sim_camera cam;
    int simulated = sim_find(ip, &cam);
    /* An address that belongs to no camera still gets an identity; it is the connection that fails
       then. Only a camera set to "none" refuses at this point. */
    if (simulated && cam.identity == SIM_IDENTITY_NONE) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_NETWORK, "no identity for %s", ip);
        return NULL;
    }
    ACS_Identity *id = calloc(1, sizeof *id);
    if (!id) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for an identity");
        return NULL;
    }
    /* With "invalid" the address stays empty, so the caller gets an identity for which
       ACS_Identity_isValid() says false. */
    if (!(simulated && cam.identity == SIM_IDENTITY_INVALID))
        copy_value(id->ip, sizeof id->ip, ip);
    acs_ok();
    return id;
}

bool ACS_Identity_isValid(const ACS_Identity *identity)
{
    acs_ok();
    return identity && identity->ip[0] != 0;
}

void ACS_Identity_free(ACS_Identity *identity)
{
    free(identity);
}

const char *ACS_Identity_getIpAddress(const ACS_Identity *identity)
{
    if (!identity) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no identity given");
        return NULL;
    }
    acs_ok();
    return identity->ip[0] ? identity->ip : NULL;
}

/* Only identities from discovery carry a device id. One made from an address has none, and NULL
   then comes with the status at ok. */
const char *ACS_Identity_getDeviceId(const ACS_Identity *identity)
{
    if (!identity) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no identity given");
        return NULL;
    }
    acs_ok();
    return identity->device_id[0] ? identity->device_id : NULL;
}

/* ---- cameras ---- */

ACS_Camera *ACS_Camera_alloc(void)
{
    ACS_Camera *c = calloc(1, sizeof *c);
    if (!c) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a camera");
        return NULL;
    }
    pthread_mutex_init(&c->lock, NULL);
    pthread_cond_init(&c->wake, NULL);
    /* The importer and the remote control refer to the camera by address, so the structure must
       not be copied or moved after this. */
    c->importer.camera = c;
    c->remote.camera = c;
    acs_ok();
    return c;
}

/* Watches a connected camera's folder for the file "link_lost": when it appears, it is removed,
 * the link counts as lost and the link-lost callback runs once. */
static void *link_watcher(void *arg)
{
    ACS_Camera *c = arg;
    char marker[PATH_MAX + 16];
    snprintf(marker, sizeof marker, "%s/link_lost", c->dir);
    pthread_mutex_lock(&c->lock);
    while (!c->stop) {
        /* Each round waits up to 50 ms, so a marker is noticed within about that time. Waking
           early only means looking sooner, so the result of the wait does not matter. */
        struct timespec due;
        clock_gettime(CLOCK_REALTIME, &due);
        due.tv_nsec += 50000000L;
        if (due.tv_nsec >= 1000000000L) {
            due.tv_sec += 1;
            due.tv_nsec -= 1000000000L;
        }
        pthread_cond_timedwait(&c->wake, &c->lock, &due);
        /* After a loss the marker is no longer looked at; the thread only waits for stop. continue
           goes back to the test of stop, which ends the loop. */
        if (c->stop || c->lost)
            continue;
        /* Removing the marker is test and reset in one step: it succeeds only when the file was
           there, and the next marker has to be made anew. */
        if (unlink(marker) == 0) {
            c->lost = 1;
            /* The lock is given up during the callback, because the getters take it to read lost.
               Disconnecting has to happen on another thread, as it joins this one. */
            pthread_mutex_unlock(&c->lock);
            if (c->on_disconnect)
                c->on_disconnect(error_of(ACS_ERR_NOT_CONNECTED, ACS_ERRCAT_NETWORK), c->context);
            pthread_mutex_lock(&c->lock);
        }
    }
    pthread_mutex_unlock(&c->lock);
    return NULL;
}

/* Does nothing without a running watcher, so a free after a disconnect is no problem. The flag is
   set under the lock for the same reason as in discovery_end(). */
static void stop_watcher(ACS_Camera *c)
{
    if (!c->watching)
        return;
    pthread_mutex_lock(&c->lock);
    c->stop = 1;
    pthread_cond_broadcast(&c->wake);
    pthread_mutex_unlock(&c->lock);
    pthread_join(c->watcher, NULL);
    c->watching = 0;
}

void ACS_Camera_free(ACS_Camera *camera)
{
    if (!camera)
        return;
    stop_watcher(camera);
    pthread_mutex_destroy(&camera->lock);
    pthread_cond_destroy(&camera->wake);
    free(camera);
}

ACS_Error ACS_Camera_connect(ACS_Camera *camera, const ACS_Identity *identity,
                             const ACS_SecurityParameters *security, ACS_OnDisconnect onDisconnect,
                             void *context, const ACS_ConnectionParameters *parameters)
{
    if (!camera || !identity) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no camera or identity given");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    /* This also holds after a lost link, until ACS_Camera_disconnect() has cleared the flag. */
    if (camera->connected) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "the camera is already connected");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    sim_camera cam;
    /* An unknown address gives the timeout code at once, without waiting as a real attempt would. */
    if (!identity->ip[0] || !sim_find(identity->ip, &cam)) {
        acs_fail(ACS_ERR_TIMEOUT, ACS_ERRCAT_NETWORK, "no camera answers at %s", identity->ip);
        return error_of(ACS_ERR_TIMEOUT, ACS_ERRCAT_NETWORK);
    }
    /* The delay runs on the caller's thread, so connecting blocks for that long, also when an
       error follows. */
    sleep_ms(cam.connect_delay_ms);
    if (cam.connect_error != 0) {
        acs_fail(cam.connect_error, ACS_ERRCAT_NETWORK, "%s", cam.connect_detail);
        return error_of(cam.connect_error, ACS_ERRCAT_NETWORK);
    }
    copy_value(camera->ip, sizeof camera->ip, identity->ip);
    copy_value(camera->dir, sizeof camera->dir, cam.dir);
    /* What the watcher reads is set before it starts, and stop and lost are cleared so that a
       camera can be connected again after a disconnect. */
    camera->on_disconnect = onDisconnect;
    camera->context = context;
    camera->stop = 0;
    camera->lost = 0;
    char marker[PATH_MAX + 16];
    snprintf(marker, sizeof marker, "%s/link_lost", camera->dir);
    unlink(marker); /* a marker left from an earlier link does not end this one */
    if (pthread_create(&camera->watcher, NULL, link_watcher, camera) == 0)
        camera->watching = 1;
    camera->connected = 1;
    acs_ok();
    return error_of(0, 0);
}

/* The link-lost callback is not called for a disconnect the caller asks for, and once this returns
   it can no longer run for the ended connection. A camera that was not connected is accepted as
   well. */
void ACS_Camera_disconnect(ACS_Camera *camera)
{
    if (camera) {
        stop_watcher(camera);
        camera->connected = 0;
    }
    acs_ok();
}

/* The settings of a connected camera, read afresh; 0 when it is not (or no longer) connected. */
static int camera_settings(ACS_Camera *camera, sim_camera *cam)
{
    if (!camera || !camera->connected) {
        acs_fail(ACS_ERR_NOT_CONNECTED, ACS_ERRCAT_SDK, "the camera is not connected");
        return 0;
    }
    /* The watcher may set lost at any moment, so it is read under the lock. */
    pthread_mutex_lock(&camera->lock);
    int lost = camera->lost;
    pthread_mutex_unlock(&camera->lock);
    /* A camera.conf that can no longer be read has the same effect as a lost link, but without the
       callback. */
    if (lost || !sim_load(camera->dir, cam)) {
        acs_fail(ACS_ERR_NOT_CONNECTED, ACS_ERRCAT_NETWORK, "the link to the camera is lost");
        return 0;
    }
    return 1;
}

ACS_Importer *ACS_Camera_getImporter(ACS_Camera *camera)
{
    sim_camera cam;
    /* Reads the file again, so support for import can be switched on and off during a connection.
       The failure has already been recorded there. */
    if (!camera_settings(camera, &cam))
        return NULL;
    if (!cam.importer) {
        acs_fail(ACS_ERR_NOT_SUPPORTED, ACS_ERRCAT_SDK, "the camera offers no image import");
        return NULL;
    }
    acs_ok();
    return &camera->importer;
}

ACS_RemoteControl *ACS_Camera_getRemoteControl(ACS_Camera *camera)
{
    sim_camera cam;
    if (!camera_settings(camera, &cam))
        return NULL;
    if (!cam.remote) {
        acs_fail(ACS_ERR_NOT_SUPPORTED, ACS_ERRCAT_SDK, "the camera offers no remote control");
        return NULL;
    }
    acs_ok();
    return &camera->remote;
}

/* ---- references ---- */

ACS_FolderReference *ACS_FolderReference_alloc(int32_t location, const char *path)
{
    ACS_FolderReference *f = calloc(1, sizeof *f);
    /* A missing path is stored as an empty string, so the getters can count on a string being
       present. */
    if (f)
        f->path = strdup(path ? path : "");
    /* Covers both failures: when only the string could not be copied, the structure is freed
       again. */
    if (!f || !f->path) {
        free(f);
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a folder reference");
        return NULL;
    }
    f->location = location;
    acs_ok();
    return f;
}

void ACS_FolderReference_free(ACS_FolderReference *folder)
{
    if (!folder)
        return;
    free(folder->path);
    free(folder);
}

ACS_FileReference *ACS_FileReference_alloc(int32_t location, const char *path)
{
    ACS_FileReference *f = calloc(1, sizeof *f);
    if (f)
        f->path = strdup(path ? path : "");
    if (!f || !f->path) {
        free(f);
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a file reference");
        return NULL;
    }
    f->location = location;
    acs_ok();
    return f;
}

/* For references made with ACS_FileReference_alloc() only; those inside a file listing are freed
   with the listing. */
void ACS_FileReference_free(ACS_FileReference *file)
{
    if (!file)
        return;
    free(file->path);
    free(file);
}

int32_t ACS_FileReference_getLocation(const ACS_FileReference *file)
{
    if (!file) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file reference given");
        return 0;
    }
    acs_ok();
    return file->location;
}

const char *ACS_FileReference_getPath(const ACS_FileReference *file)
{
    if (!file) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file reference given");
        return NULL;
    }
    acs_ok();
    return file->path;
}

/* ---- asynchronous work ---- */

typedef struct job
{
    void (*run)(struct job *);
    long delay_ms;
    int mode;
    int32_t error;
    ACS_OnError on_error;
    void *context;
    char storage[PATH_MAX + 16];
    char log[PATH_MAX + 16];
    /* listing */
    ACS_OnListImages on_list;
    /* import */
    int32_t location;
    char path[PATH_MAX];
    char local_path[PATH_MAX];
    /* Decided when the import is requested, not when the thread gets to it. */
    int fail;
    ACS_OnImportDone on_done;
    ACS_OnImportProgress on_progress;
    /* snapshot */
    ACS_OnSnapshot on_snapshot;
} job;

/* Waits, then gives the outcome the mode asks for: the configured error, or whatever run() leads
   to. In silent mode neither callback comes, so a caller needs a time limit of its own. */
static void *job_thread(void *arg)
{
    job *j = arg;
    sleep_ms(j->delay_ms);
    if (j->mode == SIM_FAIL)
        j->on_error(error_of(j->error, ACS_ERRCAT_SDK), j->context);
    else if (j->mode == SIM_OK)
        j->run(j);
    /* SIM_SILENT: no outcome at all */
    free(j);
    return NULL;
}

/* Runs a job on a thread of this library; its one outcome comes from there. */
static ACS_Error start_job(job *j)
{
    /* Takes over the job in either case: it is freed here when no thread can be started, and by
       the thread otherwise. The return value tells only that the work began. */
    pthread_t thread;
    if (pthread_create(&thread, NULL, job_thread, j) != 0) {
        free(j);
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "cannot start the camera operation");
        return error_of(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM);
    }
    /* Nobody joins the thread, so disconnecting or freeing the camera does not wait for it. The
       job refers to the camera's folder and not to the camera itself. */
    pthread_detach(thread);
    acs_ok();
    return error_of(0, 0);
}

/* A job that reports a failure at once (on its thread). */
static ACS_Error fail_job(ACS_OnError onError, void *context, int32_t code)
{
    ACS_Error e = error_of(code, ACS_ERRCAT_SDK);
    job *j = calloc(1, sizeof *j);
    /* Without memory or a callback the failure is only in the return value and the recorded
       status. */
    if (!j || !onError) {
        free(j);
        acs_fail(code, ACS_ERRCAT_SDK, "the camera operation cannot start");
        return e;
    }
    j->mode = SIM_FAIL;
    j->error = code;
    j->on_error = onError;
    j->context = context;
    start_job(j);
    /* start_job() has set the status to ok, so the failure has to be recorded once more after it. */
    acs_fail(code, ACS_ERRCAT_SDK, "the camera operation cannot start");
    return e;
}

/* Fills what the operations have in common. The caller adds run, its callbacks and the mode;
   cleared memory means normal mode without delay. */
static job *new_job(const sim_camera *cam, ACS_OnError onError, void *context)
{
    job *j = calloc(1, sizeof *j);
    if (!j)
        return NULL;
    j->on_error = onError;
    j->context = context;
    snprintf(j->storage, sizeof j->storage, "%s/storage", cam->dir);
    snprintf(j->log, sizeof j->log, "%s/listing.log", cam->dir);
    return j;
}

/* ---- listing ---- */

static void list_add(ACS_ListFileInfo *list, const char *path, const char *name, const struct stat *st)
{
    /* The room doubles from 16 to 32 to 64 and so on. When it cannot grow, this entry is left out
       and the list remains usable. */
    if (list->count == list->capacity) {
        size_t capacity = list->capacity ? list->capacity * 2 : 16;
        ACS_FileInfo *grown = realloc(list->items, capacity * sizeof *grown);
        if (!grown)
            return;
        list->items = grown;
        list->capacity = capacity;
    }
    ACS_FileInfo *info = &list->items[list->count];
    memset(info, 0, sizeof *info);
    info->directory = S_ISDIR(st->st_mode);
    time_t when = st->st_mtime;
    /* The file's modification time, in the local time zone. */
    localtime_r(&when, &info->time);
    /* The same location that run_import() requires, so a reference from a listing can be imported
       as it is. */
    info->reference.location = 2;
    info->reference.path = strdup(path);
    info->name = strdup(name);
    info->size = info->directory ? 0 : (int64_t)st->st_size;
    if (!info->reference.path || !info->name) {
        free(info->reference.path);
        free(info->name);
        return;
    }
    /* Counted only once both strings exist, so a half-filled entry is never visible. */
    list->count++;
}

/* Adds every entry below folder (camera path prefix), each folder before its contents. */
static void list_walk(ACS_ListFileInfo *list, const char *folder, const char *prefix, int depth)
{
    if (depth > SIM_MAX_DEPTH)
        return;
    DIR *d = opendir(folder);
    if (!d)
        return;
    char **names = NULL;
    size_t n = 0, cap = 0;
    struct dirent *e;
    /* The names are collected and the folder closed before going deeper, so nested folders do not
       keep handles open. Sorting them makes the listing repeatable. */
    while ((e = readdir(d)) != NULL && n < SIM_MAX_LIST) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        if (n == cap) {
            size_t grown_cap = cap ? cap * 2 : 16;
            char **grown = realloc(names, grown_cap * sizeof *grown);
            if (!grown)
                break;
            names = grown;
            cap = grown_cap;
        }
        if ((names[n] = strdup(e->d_name)) != NULL)
            ++n;
    }
    closedir(d);
    if (names)
        qsort(names, n, sizeof *names, by_name);
    for (size_t i = 0; i < n; ++i) {
        char local[PATH_MAX], path[PATH_MAX];
        struct stat st;
        /* lstat does not follow symbolic links, and links are neither file nor folder here, so
           they are left out and cannot lead the walk outside the storage or round in a circle. The
           prefix starts empty: the first level gives "/DCIM", the next "/DCIM/a.jpg". */
        if (list->count < SIM_MAX_LIST &&
            snprintf(local, sizeof local, "%s/%s", folder, names[i]) < (int)sizeof local &&
            snprintf(path, sizeof path, "%s/%s", prefix, names[i]) < (int)sizeof path &&
            lstat(local, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
            list_add(list, path, names[i], &st);
            if (S_ISDIR(st.st_mode))
                list_walk(list, local, path, depth + 1);
        }
        free(names[i]);
    }
    free(names);
}

static void run_list(job *j)
{
    /* The list lives on this thread's stack, so it and the pointers taken from it are valid only
       until the callback returns. */
    ACS_ListFileInfo list = {0, 0, NULL};
    list_walk(&list, j->storage, "", 0);
    /* When the camera folder holds listing.log, each listing adds a line to it before it is
     * delivered, so that a test can tell which listing saw which files. */
    int fd = open(j->log, O_WRONLY | O_APPEND);
    /* The file is opened without being created, so a camera without it simply gets no lines. */
    if (fd >= 0) {
        if (write(fd, "listed\n", 7) != 7) {
        }
        close(fd);
    }
    j->on_list(&list, j->context);
    for (size_t i = 0; i < list.count; ++i) {
        free(list.items[i].reference.path);
        free(list.items[i].name);
    }
    free(list.items);
}

ACS_Error ACS_Importer_listImages(ACS_Importer *importer, const ACS_FolderReference *folder, int32_t flags,
                                  ACS_OnListImages onList, ACS_OnError onError, void *context)
{
    sim_camera cam;
    /* Wrong arguments are answered through the return value alone; a camera that is not connected
       also gets a call of onError, on another thread. */
    if (!importer || !onList || !onError) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no importer or callback given");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    if (!camera_settings(importer->camera, &cam))
        return fail_job(onError, context, ACS_ERR_NOT_CONNECTED);
    job *j = new_job(&cam, onError, context);
    if (!j) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a listing");
        return error_of(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM);
    }
    j->run = run_list;
    j->on_list = onList;
    /* The settings are fixed here. Rewriting camera.conf after the call no longer affects this
       listing, even while its delay runs. */
    j->mode = cam.list_mode;
    j->error = cam.list_error;
    j->delay_ms = cam.list_delay_ms;
    return start_job(j);
}

size_t ACS_ListFileInfo_getSize(const ACS_ListFileInfo *list)
{
    if (!list) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file list given");
        return 0;
    }
    acs_ok();
    return list->count;
}

const ACS_FileInfo *ACS_ListFileInfo_getFileInfo(const ACS_ListFileInfo *list, size_t index)
{
    /* The index counts from 0, and an index equal to the count is already out of range. */
    if (!list || index >= list->count) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "no file at index %zu", index);
        return NULL;
    }
    acs_ok();
    return &list->items[index];
}

bool ACS_FileInfo_isDirectory(const ACS_FileInfo *info)
{
    if (!info) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
        return false;
    }
    acs_ok();
    return info->directory != 0;
}

/* Returned by value, so unlike the name and the reference it may be kept after the listing;
   without information all its fields are zero. */
struct tm ACS_FileInfo_getTime(const ACS_FileInfo *info)
{
    struct tm t;
    memset(&t, 0, sizeof t);
    if (!info) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
        return t;
    }
    acs_ok();
    return info->time;
}

const ACS_FileReference *ACS_FileInfo_getReference(const ACS_FileInfo *info)
{
    if (!info) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
        return NULL;
    }
    acs_ok();
    return &info->reference;
}

const char *ACS_FileInfo_getName(const ACS_FileInfo *info)
{
    if (!info) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
        return NULL;
    }
    acs_ok();
    return info->name;
}

/* Folders have size 0, whatever the file system reports for them. */
int64_t ACS_FileInfo_getSize(const ACS_FileInfo *info)
{
    if (!info) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
        return 0;
    }
    acs_ok();
    return info->size;
}

/* ---- import ---- */

/* The storage file of a camera path; 0 for a path that leaves the storage. */
static int storage_file(const char *storage, const char *path, char *out, size_t size)
{
    /* Leading slashes are dropped, so "/DCIM/a.jpg" and "DCIM/a.jpg" name the same file. A path of
       slashes only names no file. */
    const char *p = path;
    while (*p == '/')
        ++p;
    if (!*p)
        return 0;
    /* Looks at the path piece by piece, so that only whole parts "." and ".." are refused:
       "/DCIM/../a.jpg" fails, while a name such as "..a.jpg" passes. */
    for (const char *s = p; *s;) {
        const char *end = strchr(s, '/');
        size_t n = end ? (size_t)(end - s) : strlen(s);
        if ((n == 2 && s[0] == '.' && s[1] == '.') || (n == 1 && s[0] == '.'))
            return 0;
        s += n;
        while (*s == '/')
            ++s;
    }
    /* A result that does not fit is refused, as a shortened path could name another file. */
    return snprintf(out, size, "%s/%s", storage, p) < (int)size;
}

static void run_import(job *j)
{
    ACS_Error failure = error_of(0, 0);
    char source[PATH_MAX + 32];
    struct stat st;
    int in = -1, out = -1;
    /* The conditions depend on their order: the path is built before it is looked up, and opened
       only when it is a regular file. A final symbolic link is refused, in line with the listing.
       Each failure here counts as file not found, and the local file has not been touched yet. */
    if (j->location != 2 || !storage_file(j->storage, j->path, source, sizeof source) ||
        lstat(source, &st) != 0 || !S_ISREG(st.st_mode) || (in = open(source, O_RDONLY)) < 0) {
        failure = error_of(ACS_ERR_FILE_NOT_FOUND, ACS_ERRCAT_SDK);
    } else if ((out = open(j->local_path, O_WRONLY | O_CREAT | O_TRUNC, 0644)) < 0) {
        failure = error_of(ACS_ERR_FILE_WRITE, ACS_ERRCAT_SYSTEM);
    } else {
        /* A failing import stops halfway, leaving a partial file as a broken transfer would. */
        long long total = (long long)st.st_size, limit = j->fail ? total / 2 : total, done = 0;
        char buffer[65536];
        /* Copies in pieces of at most 65536 bytes up to the limit. For a file of 1001 bytes that
           has to fail the limit is 500, and those 500 bytes remain at the destination. */
        while (done < limit) {
            size_t want =
                (size_t)(limit - done < (long long)sizeof buffer ? limit - done : (long long)sizeof buffer);
            ssize_t got = read(in, buffer, want);
            /* The end of the source before the limit, a read error and a short write are all
               reported with the same code. */
            if (got <= 0 || write(out, buffer, (size_t)got) != got) {
                failure = error_of(ACS_ERR_FILE_WRITE, ACS_ERRCAT_SYSTEM);
                break;
            }
            done += got;
        }
        /* The configured error is used only when nothing really went wrong during the first half. */
        if (j->fail && failure.code == 0)
            failure = error_of(j->error, ACS_ERRCAT_SDK);
        /* Progress is reported once, after the whole file, with done equal to total. The reference
           lives only during the call and borrows the job's path. */
        if (failure.code == 0 && j->on_progress) {
            ACS_FileReference file = {j->location, j->path};
            j->on_progress(&file, done, total, j->context);
        }
    }
    if (in >= 0)
        close(in);
    /* Closing may report a write error that was still pending, so it counts as long as nothing
       failed earlier. */
    if (out >= 0 && close(out) != 0 && failure.code == 0)
        failure = error_of(ACS_ERR_FILE_WRITE, ACS_ERRCAT_SYSTEM);
    /* The outcome comes after both files are closed, so the callback can open or remove the local
       file right away. */
    if (failure.code != 0)
        j->on_error(failure, j->context);
    else
        j->on_done(j->context);
}

ACS_Error ACS_Importer_importFileAs(ACS_Importer *importer, const ACS_FileReference *file,
                                    const char *localPath, int32_t options, ACS_OnImportDone onDone,
                                    ACS_OnError onError, ACS_OnImportProgress onProgress, void *context)
{
    sim_camera cam;
    if (!importer || !file || !localPath || !onDone || !onError) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no importer, file, path or callback given");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    if (!camera_settings(importer->camera, &cam))
        return fail_job(onError, context, ACS_ERR_NOT_CONNECTED);
    job *j = new_job(&cam, onError, context);
    /* Paths are refused when they do not fit, because copy_value() would cut them and the job
       would then use another file. free accepts the NULL of a failed allocation. */
    if (!j || strlen(file->path) >= sizeof j->path || strlen(localPath) >= sizeof j->local_path) {
        free(j);
        return fail_job(onError, context, ACS_ERR_INVALID_ARGUMENT);
    }
    j->run = run_import;
    j->on_done = onDone;
    j->on_progress = onProgress;
    j->location = file->location;
    copy_value(j->path, sizeof j->path, file->path);
    copy_value(j->local_path, sizeof j->local_path, localPath);
    j->mode = cam.import_mode;
    j->error = cam.import_error;
    j->delay_ms = cam.import_delay_ms;
    /* The attempt is counted at the request, and only in normal mode; imports that fail or stay
       silent by their mode do not use up a rule. */
    j->fail = j->mode == SIM_OK && sim_import_should_fail(&cam, file->path);
    return start_job(j);
}

/* ---- remote snapshots ---- */

/* The picture a snapshot takes: a radiometric image of the stand-in's own format, as the files of
 * a simulated storage are, so that a snapshot can be read, measured and rendered like any other.
 * 160x120: a wall at 21 to 26 °C with a warm spot whose place and heat change with the number,
 * two measuring spots (the hottest pixel and a reference), object parameters, a colour scale and
 * a small visual photo. */
static double snapshot_field(int n, double x, double y)
{
    /* The centre stays within x 40 to 119 and y 30 to 89, so the spot lies inside the picture for
       each positive number. For n = 1 it is at (77, 53), where the temperature is 21 + 2.2 + 31,
       about 54.2 degrees. */
    double cx = 40.0 + (n * 37) % 80, cy = 30.0 + (n * 23) % 60, r = 9.0;
    double dx = x - cx, dy = y - cy;
    /* The wall rises by 5 degrees from top to bottom. The spot fades with distance: at 9 pixels
       from its centre about 61 percent of its extra heat is left. */
    return 21.0 + 5.0 * y / 120.0 + (30.0 + n % 10) * exp(-(dx * dx + dy * dy) / (2 * r * r));
}

static int make_snapshot(int n, uint8_t **out, size_t *out_len)
{
    enum { W = 160, H = 120, PW = 32, PH = 24 };
    rv_image im;
    /* Starts from zeros, so that rv_image_clear() can be called at any point, whichever fields
       have been filled. */
    memset(&im, 0, sizeof im);
    im.width = W;
    im.height = H;
    /* rv_count_for() gets the image along with the temperature, so these values and the object
       parameters are set before the pixels are computed. */
    im.r1 = 15000.0;
    im.r2 = 0.0125;
    im.b = 1400.0;
    im.f = 1.0;
    im.o = -5000.0;
    im.range_min = -20.0;
    im.range_max = 150.0;
    im.has_camera = 1;
    im.model = rv_strdup("RV-E8 simulated");
    im.serial = rv_strdup("00000000");
    im.lens = rv_strdup("FOL 10 mm");
    im.filter = rv_strdup("");
    im.program = rv_strdup("1.0.0");
    im.cam_range_min = -20.0;
    im.cam_range_max = 120.0;
    im.hfov = 45;
    im.focal = 10.0f;
    im.has_params = 1;
    im.emissivity = 0.95;
    im.distance = 1.0;
    im.reflected = 20.0;
    im.atmospheric = 20.0;
    im.humidity = 50.0;
    im.counts = malloc((size_t)W * H * sizeof *im.counts);
    im.spots = calloc(2, sizeof *im.spots);
    im.photo = malloc((size_t)PW * PH * 3);
    /* The allocations are checked together, since clearing the image releases those that did
       succeed. */
    if (!im.counts || !im.spots || !im.photo || !im.model || !im.serial || !im.lens || !im.filter ||
        !im.program) {
        rv_image_clear(&im);
        return ACS_ERR_OUT_OF_MEMORY;
    }
    int hot_x = 0, hot_y = 0;
    double hottest = -1e9, low = 1e9;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double t = snapshot_field(n, x, y);
            im.counts[(size_t)y * W + x] = rv_count_for(&im, t);
            /* Only a higher temperature replaces the hottest pixel, so of equal ones the first in
               reading order is kept. */
            if (t > hottest) {
                hottest = t;
                hot_x = x;
                hot_y = y;
            }
            if (t < low)
                low = t;
        }
    im.has_scale = 1;
    /* The limits are rounded outwards to whole degrees, so that the scale covers each pixel: 54.2
       becomes 55 at the top. */
    im.scale_min = floor(low);
    im.scale_max = ceil(hottest);
    im.spots[0].id = 1;
    im.spots[0].x = hot_x;
    im.spots[0].y = hot_y;
    im.spots[0].label = rv_strdup("Sp1");
    im.spots[1].id = 2;
    /* Half the width away from the hot spot, going round at the edge: 77 becomes 157, and 119
       becomes 39. Row 5 lies above the warm area, so the reference measures the wall. */
    im.spots[1].x = (hot_x + W / 2) % W;
    im.spots[1].y = 5;
    im.spots[1].label = rv_strdup("Sp2");
    im.spot_count = 2;
    /* The ids 1 and 2 are taken, so the next one to give out is 3. */
    im.next_id = 3;
    im.has_fusion = 1;
    im.has_photo = 1;
    im.photo_width = PW;
    im.photo_height = PH;
    im.photo_stride = PW * 3;
    im.photo_bpp = 3;
    im.photo_colorspace = 3;
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x) {
            uint8_t *p = im.photo + ((size_t)y * PW + x) * 3;
            /* The gradients stay within a byte: red reaches 120 + 4 * 31 = 244 and green 110 + 3 *
               23 = 179. */
            p[0] = (uint8_t)(120 + 4 * x);
            p[1] = (uint8_t)(110 + 3 * y);
            p[2] = 100;
        }
    /* The labels were allocated after the first check, so they are checked here. The image is
       cleared in either case; the encoded data belongs to the caller. */
    int rc =
        (im.spots[0].label && im.spots[1].label) ? rv_encode_jpeg(&im, out, out_len) : ACS_ERR_OUT_OF_MEMORY;
    rv_image_clear(&im);
    return rc;
}

/* A snapshot stores a new picture in the camera's storage: storage/SNAP_NNNN.jpg. The picture is
 * written beside the storage first and linked into it under the first free number, so a listing
 * never sees half a file and no picture is ever replaced. */
static void run_snapshot(job *j)
{
    ACS_StoredImage image;
    memset(&image, 0, sizeof image);
    char temp[PATH_MAX + 64];
    /* The process and thread numbers keep snapshots that run at the same time from sharing a file.
       The name extends that of the storage folder, so the file lies next to it, where a hard link
       into it can be made and a listing does not look. */
    snprintf(temp, sizeof temp, "%s.snapshot-%ld-%lx.tmp", j->storage, (long)getpid(),
             (unsigned long)pthread_self());
    for (int n = 1; n < 10000; ++n) {
        snprintf(image.path, sizeof image.path, "%s/SNAP_%04d.jpg", j->storage, n);
        /* Only a quick way past numbers in use, which saves making a picture; whether a number is
           really free is decided by link(). */
        if (access(image.path, F_OK) == 0)
            continue;
        uint8_t *data = NULL;
        size_t len = 0;
        /* The picture depends on its number, so it is made again when another snapshot took the
           number first. */
        if (make_snapshot(n, &data, &len) != 0 || rv_write_file(temp, data, len) != 0) {
            free(data);
            unlink(temp);
            break;
        }
        free(data);
        /* link() fails when the name exists instead of replacing it, so two snapshots cannot get
           the same number. */
        int linked = link(temp, image.path);
        /* Read before unlink(), which may change errno. */
        int taken = linked != 0 && errno == EEXIST;
        unlink(temp);
        if (linked == 0) {
            j->on_snapshot(&image, j->context);
            return;
        }
        /* A number taken meanwhile leads to the next one; another error would come back for each
           number, so it ends the search. */
        if (!taken)
            break;
    }
    /* Reached when making, writing or linking the picture failed, and also when the numbers 1 to
       9999 are used up. */
    j->on_error(error_of(ACS_ERR_FILE_WRITE, ACS_ERRCAT_SYSTEM), j->context);
}

ACS_Error ACS_Remote_Storage_snapshot_execute(ACS_RemoteControl *remote, ACS_OnSnapshot onSnapshot,
                                              ACS_OnError onError, void *context)
{
    sim_camera cam;
    if (!remote || !onSnapshot || !onError) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no remote control or callback given");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    /* The connection is checked at the request. A link lost during the delay does not stop a
       snapshot that has already started. */
    if (!camera_settings(remote->camera, &cam))
        return fail_job(onError, context, ACS_ERR_NOT_CONNECTED);
    job *j = new_job(&cam, onError, context);
    if (!j) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a snapshot");
        return error_of(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM);
    }
    j->run = run_snapshot;
    j->on_snapshot = onSnapshot;
    j->mode = cam.snapshot_mode;
    /* Used only when the mode is "fail"; without a snapshot_error line it is the code for an
       operation that is not supported. */
    j->error = cam.snapshot_error;
    j->delay_ms = cam.snapshot_delay_ms;
    return start_job(j);
}
