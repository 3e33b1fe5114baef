/* Cameras: discovery, connection, storage listing, import and remote snapshots. No camera is
 * reachable from this library yet: discovery finds nothing and every connection attempt fails. */
#include "acs_internal.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct ACS_Identity_
{
    char ip[64];
    char device_id[128];
};

struct ACS_DiscoveredCamera_
{
    ACS_Identity identity;
    char name[256];
};

struct ACS_Discovery_
{
    pthread_mutex_t lock;
    pthread_cond_t wake;
    pthread_t thread;
    int running;
    int stop;
    ACS_OnDiscoveryFinished on_finished;
    int32_t interfaces;
    void *context;
};

struct ACS_Camera_
{
    int connected;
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

static ACS_Error error_of(int32_t code, int32_t category)
{
    ACS_Error e = {code, category};
    return e;
}

/* ---- discovery ---- */

static void *discovery_thread(void *arg)
{
    ACS_Discovery *d = arg;
    pthread_mutex_lock(&d->lock);
    while (!d->stop)
        pthread_cond_wait(&d->wake, &d->lock);
    pthread_mutex_unlock(&d->lock);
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
    if (d->running) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "a scan is already running");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    d->stop = 0;
    d->on_finished = onFinished;
    d->interfaces = interfaces;
    d->context = context;
    if (pthread_create(&d->thread, NULL, discovery_thread, d) != 0) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "cannot start the discovery thread");
        return error_of(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM);
    }
    d->running = 1;
    acs_ok();
    return error_of(0, 0);
}

ACS_Error ACS_Discovery_stop(ACS_Discovery *d)
{
    if (!d) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no discovery given");
        return error_of(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK);
    }
    if (d->running) {
        pthread_mutex_lock(&d->lock);
        d->stop = 1;
        pthread_cond_broadcast(&d->wake);
        pthread_mutex_unlock(&d->lock);
        pthread_join(d->thread, NULL);
        d->running = 0;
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
    if (d->running) {
        pthread_mutex_lock(&d->lock);
        d->stop = 1;
        pthread_cond_broadcast(&d->wake);
        pthread_mutex_unlock(&d->lock);
        pthread_join(d->thread, NULL);
    }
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
    return &camera->identity;
}

const char *ACS_DiscoveredCamera_getDisplayName(const ACS_DiscoveredCamera *camera)
{
    if (!camera) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no camera given");
        return NULL;
    }
    acs_ok();
    return camera->name;
}

/* ---- identities ---- */

ACS_Identity *ACS_Identity_fromIpAddress(const char *ip)
{
    struct in_addr v4;
    struct in6_addr v6;
    if (!ip || strlen(ip) >= 64 || (inet_pton(AF_INET, ip, &v4) != 1 && inet_pton(AF_INET6, ip, &v6) != 1)) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_NETWORK, "not an IP address");
        return NULL;
    }
    ACS_Identity *id = calloc(1, sizeof *id);
    if (!id) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for an identity");
        return NULL;
    }
    snprintf(id->ip, sizeof id->ip, "%s", ip);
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
    acs_ok();
    return c;
}

void ACS_Camera_free(ACS_Camera *camera)
{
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
    acs_fail(ACS_ERR_TIMEOUT, ACS_ERRCAT_NETWORK, "no camera answers at %s", identity->ip);
    return error_of(ACS_ERR_TIMEOUT, ACS_ERRCAT_NETWORK);
}

void ACS_Camera_disconnect(ACS_Camera *camera)
{
    if (camera)
        camera->connected = 0;
    acs_ok();
}

ACS_Importer *ACS_Camera_getImporter(ACS_Camera *camera)
{
    acs_fail(ACS_ERR_NOT_CONNECTED, ACS_ERRCAT_SDK, "the camera is not connected");
    return NULL;
}

ACS_RemoteControl *ACS_Camera_getRemoteControl(ACS_Camera *camera)
{
    acs_fail(ACS_ERR_NOT_CONNECTED, ACS_ERRCAT_SDK, "the camera is not connected");
    return NULL;
}

/* ---- references ---- */

ACS_FolderReference *ACS_FolderReference_alloc(int32_t location, const char *path)
{
    ACS_FolderReference *f = calloc(1, sizeof *f);
    if (f)
        f->path = strdup(path ? path : "");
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

/* ---- asynchronous outcomes ---- */

typedef struct failure_call
{
    ACS_OnError on_error;
    void *context;
    ACS_Error error;
} failure_call;

static void *report_failure(void *arg)
{
    failure_call call = *(failure_call *)arg;
    free(arg);
    call.on_error(call.error, call.context);
    return NULL;
}

/* Reports a failed operation once through its error callback, on a thread of this library. */
static ACS_Error fail_async(ACS_OnError onError, void *context, int32_t code, const char *what)
{
    acs_fail(code, ACS_ERRCAT_SDK, "%s", what);
    ACS_Error e = error_of(code, ACS_ERRCAT_SDK);
    if (!onError)
        return e;
    failure_call *call = malloc(sizeof *call);
    if (!call)
        return e;
    call->on_error = onError;
    call->context = context;
    call->error = e;
    pthread_t thread;
    if (pthread_create(&thread, NULL, report_failure, call) != 0) {
        free(call);
        return e;
    }
    pthread_detach(thread);
    return e;
}

ACS_Error ACS_Importer_listImages(ACS_Importer *importer, const ACS_FolderReference *folder, int32_t flags,
                                  ACS_OnListImages onList, ACS_OnError onError, void *context)
{
    return fail_async(onError, context, ACS_ERR_NOT_CONNECTED, "the camera is not connected");
}

ACS_Error ACS_Importer_importFileAs(ACS_Importer *importer, const ACS_FileReference *file,
                                    const char *localPath, int32_t options, ACS_OnImportDone onDone,
                                    ACS_OnError onError, ACS_OnImportProgress onProgress, void *context)
{
    return fail_async(onError, context, ACS_ERR_NOT_CONNECTED, "the camera is not connected");
}

size_t ACS_ListFileInfo_getSize(const ACS_ListFileInfo *list)
{
    acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file list given");
    return 0;
}

const ACS_FileInfo *ACS_ListFileInfo_getFileInfo(const ACS_ListFileInfo *list, size_t index)
{
    acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "no file at index %zu", index);
    return NULL;
}

bool ACS_FileInfo_isDirectory(const ACS_FileInfo *info)
{
    acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
    return false;
}

struct tm ACS_FileInfo_getTime(const ACS_FileInfo *info)
{
    struct tm t;
    memset(&t, 0, sizeof t);
    acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
    return t;
}

const ACS_FileReference *ACS_FileInfo_getReference(const ACS_FileInfo *info)
{
    acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
    return NULL;
}

const char *ACS_FileInfo_getName(const ACS_FileInfo *info)
{
    acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
    return NULL;
}

int64_t ACS_FileInfo_getSize(const ACS_FileInfo *info)
{
    acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no file information given");
    return 0;
}

ACS_Error ACS_Remote_Storage_snapshot_execute(ACS_RemoteControl *remote, ACS_OnSnapshot onSnapshot,
                                              ACS_OnError onError, void *context)
{
    return fail_async(onError, context, ACS_ERR_NOT_CONNECTED, "the camera is not connected");
}
