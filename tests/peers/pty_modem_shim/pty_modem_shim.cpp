// Preloaded into the serial-link tests: answers the modem-line ioctls (TIOCMGET, TIOCMSET,
// TIOCMBIS, TIOCMBIC) for pseudo-terminal descriptors, which the kernel rejects but the
// serial-port library makes on every open. Every other call goes to the C library untouched.
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>

extern "C" {

// Looked up by the test harness to see that the shim is in place.
__attribute__((visibility("default"))) int rovelin_pty_shim_present = 1;

namespace {
using IoctlFn = int (*)(int, unsigned long, ...);

std::atomic<int> g_lines{TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR | TIOCM_CAR};

bool isPtySlave(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned int maj = major(st.st_rdev);
    return maj >= 136 && maj <= 143; // Unix98 pty slaves
}

bool isModemRequest(unsigned long request)
{
    return request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
}
} // namespace

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...)
{
    static IoctlFn real = reinterpret_cast<IoctlFn>(dlsym(RTLD_NEXT, "ioctl"));
    va_list args;
    va_start(args, request);
    void *arg = va_arg(args, void *);
    va_end(args);

    if (isModemRequest(request) && isPtySlave(fd)) {
        int *bits = static_cast<int *>(arg);
        if (!bits) {
            errno = EFAULT;
            return -1;
        }
        if (request == TIOCMGET)
            *bits = g_lines.load();
        else if (request == TIOCMSET)
            g_lines.store(*bits);
        else if (request == TIOCMBIS)
            g_lines.fetch_or(*bits);
        else
            g_lines.fetch_and(~*bits);
        return 0;
    }
    return real(fd, request, arg);
}
}
