/** @file process.cpp Starting a detached program: two forks, so that the program is nobody's
 *  child here, and a pipe that closes on exec to learn whether the exec worked. */
#include "plat/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

/// Only calls that are safe after fork in a threaded process happen between fork and exec.
[[noreturn]] void fail_to(int fd, int error) {
    ssize_t ignored = write(fd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

}  // namespace

int32_t start_program(const char* path) {
    if (path == nullptr || *path == '\0') return ENOENT;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return errno;
    char* const argv[] = {const_cast<char*>(path), nullptr};
    sigset_t none;
    sigemptyset(&none);
    const pid_t child = fork();
    if (child < 0) {
        const int e = errno;
        close(fds[0]);
        close(fds[1]);
        return e;
    }
    if (child == 0) {
        close(fds[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild < 0) fail_to(fds[1], errno);
        if (grandchild > 0) _exit(0);
        // Our sockets and files are not the program's business: all but 0-2 close on exec.
#ifdef SYS_close_range
        syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
#endif
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(path, argv);
        fail_to(fds[1], errno);
    }
    close(fds[1]);
    int error = 0;
    ssize_t n;
    do {
        n = read(fds[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof error)) return error != 0 ? error : EIO;
    return 0;
}

}  // namespace plat
