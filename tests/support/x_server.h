/** @file x_server.h An X server (Xvfb) of a test's own: a display number no other server holds, taken by trying it, and the server's readiness waited for as long as it works at starting. Tests in C++ hold one; the whole-program scripts start theirs through tests/program/xvfb_start.cpp. */
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace xtest {

/// The path of a program on PATH (empty when there is none).
inline std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path || name.empty()) return {};
    const std::string all = path;
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        const std::string dir = all.substr(start, end - start);
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

/// Xvfb with one screen and no window manager on a display of its own, ended (by its process
/// id) with this object, or with the thread that started it should the test die first.
///
/// Why it starts this way: servers that each search for a free display from 0 contend for the
/// same numbers, and a loaded machine may take a minute to bring one up. So each test starts
/// its search at a number of its own process, the server itself takes the number atomically
/// (its listening socket; a number somebody holds makes it end at once, and the next is
/// tried), and it is waited for until it says it is ready (-displayfd) or ends, not for a
/// fixed time.
class x_server {
public:
    /// Displays tried from a test's own first one before giving up.
    static constexpr int TRIES = 64;
    /// Only against a server that hangs outright: a slow start on a loaded machine is waited
    /// for, however long, while the server runs.
    static constexpr int HANG_GUARD_S = 900;

    x_server() = default;
    x_server(const x_server&) = delete;
    x_server& operator=(const x_server&) = delete;
    ~x_server() { stop(); }

    /// Starts the server with one screen of `screen` ("1024x768x24"); false, with the reason
    /// in why(), when Xvfb is missing or no display could be had.
    bool start(const std::string& screen = "1024x768x24") {
        stop();
        why_.clear();
        const std::string program = find_program("Xvfb");
        if (program.empty()) return fail("Xvfb is not on PATH");
        const int first = FIRST + static_cast<int>(static_cast<unsigned>(::getpid()) * 7u % SPAN);
        int tried = 0;
        for (int k = 0; k < SPAN && tried < TRIES; ++k) {
            const int n = FIRST + (first - FIRST + k) % SPAN;
            // Somebody's server (or what a dead one left): passed over without a try.
            if (exists("/tmp/.X11-unix/X" + std::to_string(n)) || exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            ++tried;
            if (try_display(program, n, screen)) return true;
            if (hung_) return false;
        }
        return fail("no display of " + std::to_string(tried) + " tried could be had; the last said: " + last_words_);
    }

    /// Ends the server and waits for it.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        // A server ends at once on the signal; a stuck one is ended harder after a while.
        for (int i = 0; i < 3000; ++i) {
            if (reaped()) return;
            ::usleep(10000);
        }
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    /// Whether the server has ended by itself (it is then reaped, and stop() does nothing).
    bool reaped() {
        if (pid_ <= 0) return true;
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == 0) return false;
        pid_ = -1;
        return true;
    }

    const std::string& display() const { return display_; }
    int number() const { return number_; }
    pid_t pid() const { return pid_; }
    const std::string& why() const { return why_; }

private:
    static constexpr int FIRST = 100, SPAN = 800;

    static bool exists(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
    bool fail(const std::string& why) {
        why_ = why;
        return false;
    }

    /// One server on display `n`: true once it is ready there; false when it ended (the
    /// number was somebody's) or hung (hung_ set, why() says so).
    bool try_display(const std::string& program, int n, const std::string& screen) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return fail("no pipe");
        // What the server says goes to a file nobody else sees: a pipe could fill up, or
        // end the server with a broken pipe once nobody reads it.
        char log_path[] = "/tmp/marro-xvfb-log-XXXXXX";
        const int log = ::mkostemp(log_path, O_CLOEXEC);
        if (log >= 0) ::unlink(log_path);
        const std::string number = ":" + std::to_string(n), fd = std::to_string(ready[1]);
        std::vector<std::string> words = {program, number, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child == 0) {
            // Only calls safe between fork and exec from here on.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
            }
            if (log >= 0) ::dup2(log, 2);
            ::fcntl(ready[1], F_SETFD, 0);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(ready[1]);
        if (child < 0) {
            ::close(ready[0]);
            if (log >= 0) ::close(log);
            return fail("fork failed");
        }
        pid_ = child;
        std::string said;
        bool done = false;
        const auto begun = std::chrono::steady_clock::now();
        while (!done) {
            pollfd p{ready[0], POLLIN, 0};
            const int r = ::poll(&p, 1, 1000);
            if (r < 0 && errno == EINTR) continue;
            if (r == 0) {
                if (std::chrono::steady_clock::now() - begun > std::chrono::seconds(HANG_GUARD_S)) {
                    hung_ = true;
                    break;
                }
                continue;
            }
            char c = 0;
            const ssize_t got = ::read(ready[0], &c, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // it ended without saying it was ready
            if (c == '\n') done = true;
            else said += c;
        }
        ::close(ready[0]);
        last_words_ = tail_of(log);
        if (log >= 0) ::close(log);
        if (done && said == std::to_string(n)) {
            number_ = n;
            display_ = number;
            return true;
        }
        stop();
        if (hung_) return fail("Xvfb on " + number + " was not ready after " + std::to_string(HANG_GUARD_S) + " s: " + last_words_);
        return false;
    }

    /// The last words of a server's log (its reason to end, when it ended).
    static std::string tail_of(int log) {
        if (log < 0) return {};
        struct stat st {};
        if (::fstat(log, &st) != 0) return {};
        const off_t size = st.st_size;
        const off_t from = size > 600 ? size - 600 : 0;
        std::string out(static_cast<size_t>(size - from), '\0');
        const ssize_t got = ::pread(log, out.data(), out.size(), from);
        out.resize(got > 0 ? static_cast<size_t>(got) : 0);
        for (char& c : out)
            if (c == '\n') c = ' ';
        return out;
    }

    pid_t pid_ = -1;
    int number_ = -1;
    bool hung_ = false;
    std::string display_, why_, last_words_;
};

}  // namespace xtest
