/* Preloaded into the installer by the desktop tests: the process stops
 * itself right after its first member is written (when it sets the file's
 * time), so a test can act on the dialog at a known point and continue it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

/* Only the installer itself stops, not the programs it starts. */
__attribute__((constructor)) static void ForgetPreload(void) { unsetenv("LD_PRELOAD"); }

int futimens(int fd, const struct timespec times[2]) {
    static int (*real)(int, const struct timespec[2]);
    static int stopped;
    if (real == 0) real = (int (*)(int, const struct timespec[2]))dlsym(RTLD_NEXT, "futimens");
    if (!stopped) {
        stopped = 1;
        raise(SIGSTOP);
    }
    return real(fd, times);
}
