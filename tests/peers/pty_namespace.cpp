/*
 * Gives the test process its own mount namespace and edits the device tree seen there, so that
 * symbolic links can stand in for serial ports. enter() takes two passes: without the shim it
 * re-executes the binary, and the new process, finding the shim, unshares and mounts. The outcome
 * stays in g_ready and g_reason, and addPort() refuses to work until g_ready is set.
 */
#include "peers/pty_namespace.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Plain storage only: enter() runs before static objects of this file may have been built.
bool g_ready = false;
char g_reason[512] = "the test binary did not set up its namespace";

const char kShimPath[] = ROVELIN_PTY_SHIM;
const char kReexecFlag[] = "ROVELIN_PTY_SHIM_REEXEC";
const char kStash[] = "/sys/class/tty/.host-dev";

// Reads errno, so call it before anything else can change that. It returns false so that a caller
// can report and return in one statement.
bool fail(const char *what)
{
    snprintf(g_reason, sizeof g_reason, "%s: %s", what, strerror(errno));
    return false;
}

// Sends the text in a single write, as the kernel requires for the ID maps; a short write counts
// as failure.
bool writeFile(const char *path, const char *text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t len = ssize_t(strlen(text));
    const bool ok = write(fd, text, size_t(len)) == len;
    close(fd);
    return ok;
}

bool unshareMounts()
{
    // Root may unshare mounts directly; another user needs a user namespace as well to gain the
    // capability.
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0)
            return fail("unshare(CLONE_NEWNS) not permitted");
        return true;
    }
    // Read before unshare(): inside the new user namespace the IDs show as the overflow ID until
    // the maps are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return fail("no user namespace for this user (unshare(CLONE_NEWUSER | CLONE_NEWNS))");
    char map[64];
    // An unprivileged process may write gid_map only once setgroups is denied, so this comes
    // first.
    writeFile("/proc/self/setgroups", "deny");
    // Maps a single ID: for user 1000 the text is "0 1000 1", which makes that user root inside
    // the namespace.
    snprintf(map, sizeof map, "0 %u 1", unsigned(uid));
    if (!writeFile("/proc/self/uid_map", map))
        return fail("cannot write uid_map");
    snprintf(map, sizeof map, "0 %u 1", unsigned(gid));
    if (!writeFile("/proc/self/gid_map", map))
        return fail("cannot write gid_map");
    return true;
}

// A bind mount needs an existing target, so an empty file is created and the device from the stash
// is mounted over it.
bool bindDevice(const char *name)
{
    char from[256], to[256];
    snprintf(from, sizeof from, "%s/%s", kStash, name);
    snprintf(to, sizeof to, "/dev/%s", name);
    const int fd = open(to, O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail("cannot create a device entry in the private /dev");
    close(fd);
    if (mount(from, to, nullptr, MS_BIND, nullptr) != 0)
        return fail("cannot bind a device into the private /dev");
    return true;
}

bool mountPrivateTree()
{
    // Without this, the mounts below could propagate to the host through shared mount points.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail("cannot make the mounts private");
    // Must come before the stash, whose directory is created inside this tmpfs.
    if (mount("tmpfs", "/sys/class/tty", "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=0755") != 0)
        return fail("cannot mount a tmpfs over /sys/class/tty");
    // Keep the host's /dev at hand while a tmpfs covers it, for the few devices we bind back.
    if (mkdir(kStash, 0755) != 0 || mount("/dev", kStash, nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return fail("cannot bind the host's /dev aside");
    if (mount("tmpfs", "/dev", "tmpfs", MS_NOSUID, "mode=0755") != 0)
        return fail("cannot mount a tmpfs over /dev");
    for (const char *name : {"null", "zero", "full", "random", "urandom", "tty"}) {
        // Only "tty" may fail; the text this leaves in g_reason is cleared by enter() on success.
        if (!bindDevice(name) && strcmp(name, "tty") != 0)
            return false;
    }
    if (mkdir("/dev/pts", 0755) != 0 || mount("devpts", "/dev/pts", "devpts", MS_NOSUID | MS_NOEXEC,
                                              "newinstance,ptmxmode=0666,mode=620") != 0)
        return fail("cannot mount a new devpts instance");
    // A bound /dev/ptmx would open no pty of the new instance; its own ptmx does.
    if (symlink("pts/ptmx", "/dev/ptmx") != 0)
        return fail("cannot link /dev/ptmx");
    mkdir("/dev/shm", 01777);
    mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777");
    symlink("/proc/self/fd", "/dev/fd");
    // The devices bound above are mounts of their own and outlive this detach. Removing the
    // directory keeps the stash out of the port listing.
    if (umount2(kStash, MNT_DETACH) != 0 || rmdir(kStash) != 0)
        return fail("cannot put the host's /dev away again");
    return true;
}

} // namespace

namespace PtyNamespace {

void enter(int argc, char **argv)
{
    (void)argc;
    if (!dlsym(RTLD_DEFAULT, "rovelin_pty_shim_present")) {
        // The flag survives the exec, so a shim that did not load ends here instead of
        // re-executing forever.
        if (getenv(kReexecFlag)) {
            snprintf(g_reason, sizeof g_reason, "the modem-line shim %s could not be preloaded", kShimPath);
            return;
        }
        if (access(kShimPath, R_OK) != 0) {
            snprintf(g_reason, sizeof g_reason, "the modem-line shim %s is missing", kShimPath);
            return;
        }
        // The shim must come before the C library: run the binary again with it preloaded.
        const char *previous = getenv("LD_PRELOAD");
        char preload[4096];
        // Keeps an existing list behind the shim: "a.so" becomes the shim path, a colon and
        // "a.so"; unset or empty gives the path alone.
        snprintf(preload, sizeof preload, "%s%s%s", kShimPath, previous && *previous ? ":" : "",
                 previous ? previous : "");
        setenv("LD_PRELOAD", preload, 1);
        setenv(kReexecFlag, "1", 1);
        execv("/proc/self/exe", argv);
        fail("cannot re-execute the test binary with the shim");
        return;
    }
    if (!unshareMounts() || !mountPrivateTree())
        return;
    g_ready = true;
    g_reason[0] = 0;
}

bool ready()
{
    return g_ready;
}

QString reason()
{
    return QString::fromLocal8Bit(g_reason);
}

bool addPort(const QString &name, const QString &devicePath, QString *error)
{
    auto failWith = [error](const QString &what) {
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    };
    if (!g_ready)
        return failWith(QStringLiteral("no private namespace"));
    // Link targets as sysfs has them, without "virtual" (which the library skips).
    const QByteArray sysEntry = QByteArray("/sys/class/tty/") + name.toLocal8Bit();
    const QByteArray target = QByteArray("../../devices/platform/fake-serial/tty/") + name.toLocal8Bit();
    // The target need not exist for symlink() to succeed, but a name that was already added fails
    // here with EEXIST.
    if (symlink(target.constData(), sysEntry.constData()) != 0)
        return failWith(QStringLiteral("cannot add ") + QString::fromLocal8Bit(sysEntry));
    if (!devicePath.isEmpty()) {
        const QByteArray devEntry = QByteArray("/dev/") + name.toLocal8Bit();
        if (symlink(devicePath.toLocal8Bit().constData(), devEntry.constData()) != 0)
            return failWith(QStringLiteral("cannot add ") + QString::fromLocal8Bit(devEntry));
    }
    return true;
}

// Removes the links and not what they point to. Results are ignored, so a port added without a
// device path needs no special case.
void removePort(const QString &name)
{
    unlink((QByteArray("/sys/class/tty/") + name.toLocal8Bit()).constData());
    unlink((QByteArray("/dev/") + name.toLocal8Bit()).constData());
}

} // namespace PtyNamespace
