/** @file xvfb_start.cpp Starts an X server of its own for a whole-program script (tests/support/x_server.h), prints "<display number> <server process id>" once it is ready, and stays until it is ended, ending the server with it. */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/x_server.h"

// xvfb_start [screen]: exit 1, saying why, when no server could be started; otherwise runs
// until a terminate, interrupt or hang-up signal (the server is then ended) or until the
// server ends by itself (killed under a test, say).
int main(int argc, char** argv) {
    sigset_t waited;
    sigemptyset(&waited);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&waited, s);
    // Blocked before the server starts, so that no signal comes between the two.
    ::sigprocmask(SIG_BLOCK, &waited, nullptr);
    xtest::x_server server;
    if (!server.start(argc > 1 ? argv[1] : "1024x768x24")) {
        std::fprintf(stderr, "xvfb_start: Xvfb did not start: %s\n", server.why().c_str());
        return 1;
    }
    std::printf("%d %d\n", server.number(), static_cast<int>(server.pid()));
    std::fflush(stdout);
    std::fclose(stdout);
    for (;;) {
        int signal = 0;
        if (::sigwait(&waited, &signal) != 0) continue;
        if (signal != SIGCHLD) break;
        if (server.reaped()) return 0;
    }
    server.stop();
    return 0;
}
