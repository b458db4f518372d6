// Time, the environment and starting other programs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/files.h"
#include "platform/signals.h"
#include "platform/system.h"

extern char** environ;

namespace platform {

namespace {

std::string withslash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool isexecutablefile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::int64_t nowseconds() { return std::int64_t(std::time(nullptr)); }

std::tm localtimeof(std::int64_t seconds) {
    // Read TZ afresh: localtime_r alone may keep the zone it saw first.
    tzset();
    std::time_t t = std::time_t(seconds);
    std::tm out = {};
    localtime_r(&t, &out);
    return out;
}

bool sleepms(unsigned ms) {
    struct timespec left = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
        if (errno != EINTR) return true;
        if (signalpending()) return false;
    }
    return true;
}

std::optional<std::string> getenvvar(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string programdir(const char* argv0) {
    std::string name = argv0 ? argv0 : "";
    std::string dir;
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        dir = name.substr(0, slash + 1);
    } else if (!name.empty()) {
        // Found on the PATH the way the shell that started us found it.
        std::string path = getenvvar("PATH").value_or("");
        std::size_t pos = 0;
        while (dir.empty() && pos <= path.size()) {
            std::size_t end = path.find(':', pos);
            if (end == std::string::npos) end = path.size();
            std::string entry = withslash(end == pos ? "." : path.substr(pos, end - pos));
            if (isexecutablefile(entry + name)) dir = entry;
            pos = end + 1;
        }
    }
    if (dir.empty()) {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            std::string self(exe, std::size_t(n));
            dir = self.substr(0, self.rfind('/') + 1);
        }
    }
    if (dir.empty()) dir = "./";
    // Absolute, so it stays right after a change of directory.
    if (char* real = realpath(dir.c_str(), nullptr)) {
        dir = real;
        std::free(real);
    }
    return withslash(dir);
}

bool changedir(std::string_view dir) { return chdir(resolvepath(dir).c_str()) == 0; }

namespace {

// Starts the program with default signal actions (we ignore SIGPIPE, and an
// ignored signal would otherwise stay ignored across exec); the pid, or -1
// with errno set.
pid_t spawnprogram(const std::string& path, const std::vector<std::string>& argv, bool searchpath,
                   const posix_spawn_file_actions_t* actions, bool owngroup = false) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    if (args.empty()) args.push_back(const_cast<char*>(path.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    short spawnflags = POSIX_SPAWN_SETSIGDEF;
    if (owngroup) {
        // Its own process group, so that whatever it starts can be stopped with it.
        spawnflags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, spawnflags);
    pid_t pid;
    int rc = searchpath ? posix_spawnp(&pid, path.c_str(), actions, &attr, args.data(), environ)
                        : posix_spawn(&pid, path.c_str(), actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return pid;
}

// Waits for the program's end: its exit status, 128 + the signal number,
// or -1.
int waitprogram(pid_t pid) {
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

namespace {

// The exit status as waitprogram gives it; -1 while it still runs.
int statusof(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Waits for the program's end for at most ms milliseconds: true when it has
// ended (its status in `code`). The wait sleeps on a descriptor of the
// process, so it returns the moment the program ends; where the kernel has
// none, it looks again after growing naps.
bool waitfor(pid_t pid, long ms, int& code) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    int fd = int(syscall(SYS_pidfd_open, pid, 0));
    long nap = 1;
    bool ended = false;
    for (;;) {
        int status;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) {
            code = r == pid ? statusof(status) : -1;
            ended = true;
            break;
        }
        long left = long(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) break;
        if (fd >= 0) {
            struct pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, int(std::min(left, long(INT_MAX))));
        } else {
            struct timespec t = {0, std::min(nap, left) * 1000000L};
            nanosleep(&t, nullptr);
            nap = std::min(nap * 2, 50L);
        }
    }
    if (fd >= 0) ::close(fd);
    return ended;
}

// Standard input when it is the terminal we run in the foreground of (the
// sysop started us by hand); -1 otherwise.
int foregroundterminal() { return isatty(0) && tcgetpgrp(0) == getpgrp() ? 0 : -1; }

// Hands the terminal to a process group. A process not in the foreground
// would be stopped for trying, so the stop signal is held meanwhile.
void giveterminal(int fd, pid_t group) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    tcsetpgrp(fd, group);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

int runprogram(const std::string& program, const std::vector<std::string>& argv, int limitsecs) {
    int terminal = limitsecs > 0 ? foregroundterminal() : -1;
    pid_t pid = spawnprogram(resolvepath(program), argv, false, nullptr, limitsecs > 0);
    if (pid < 0) return -1;
    if (limitsecs <= 0) return waitprogram(pid);
    // In a group of its own the program would be stopped the moment it
    // touched the sysop's terminal: it gets the terminal (and Ctrl-C) as a
    // shell's job does, and is woken should it have been stopped already.
    if (terminal >= 0) {
        giveterminal(terminal, pid);
        kill(-pid, SIGCONT);
    }
    int code;
    bool ended = waitfor(pid, long(limitsecs) * 1000, code);
    if (!ended) {
        // Past its time: the group is asked to end, then made to.
        kill(-pid, SIGTERM);
        if (!waitfor(pid, 3000, code)) {
            kill(-pid, SIGKILL);
            waitprogram(pid);
        }
        // What the program started and left in its group goes too.
        kill(-pid, SIGKILL);
    }
    if (terminal >= 0) giveterminal(terminal, getpgrp());
    return ended ? code : RUN_TIMEDOUT;
}

int runquiet(const std::string& program, const std::vector<std::string>& argv, std::string_view input,
             std::string& errors) {
    constexpr std::size_t keep = 4096;
    errors.clear();
    int in[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return -1;
    if (pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    bool bare = program.find('/') == std::string::npos;
    pid_t pid = spawnprogram(bare ? program : resolvepath(program), argv, bare, &actions);
    int saved = errno;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(in[1]);
        ::close(err[0]);
        errno = saved;
        return -1;
    }

    // The input goes in while standard error is read, so that neither side
    // waits for the other; a program that stops reading early only ends the
    // input (no SIGPIPE: the write fails with EPIPE).
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    std::size_t sent = 0;
    int tochild = in[1];
    if (input.empty()) {
        ::close(tochild);
        tochild = -1;
    } else {
        fcntl(tochild, F_SETFL, fcntl(tochild, F_GETFL) | O_NONBLOCK);
    }
    int fromchild = err[0];
    while (tochild >= 0 || fromchild >= 0) {
        struct pollfd fds[2] = {{tochild, POLLOUT, 0}, {fromchild, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (tochild >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = ::write(tochild, input.data() + sent, input.size() - sent);
            if (w > 0) sent += std::size_t(w);
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size()) {
                ::close(tochild);
                tochild = -1;
            }
        }
        if (fromchild >= 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP))) {
            char buf[512];
            ssize_t r = ::read(fromchild, buf, sizeof buf);
            if (r > 0) {
                errors.append(buf, std::min(std::size_t(r), keep - std::min(keep, errors.size())));
            } else if (r == 0 || errno != EINTR) {
                ::close(fromchild);
                fromchild = -1;
            }
        }
    }
    if (tochild >= 0) ::close(tochild);
    if (fromchild >= 0) ::close(fromchild);
    sigaction(SIGPIPE, &old, nullptr);
    return waitprogram(pid);
}

std::optional<std::int64_t> localmidnight(int year, int month, int day) {
    tzset();
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    std::time_t at = mktime(&t);
    // mktime carries a day 31 of a 30-day month into the next: such a date
    // comes back as another one.
    if (t.tm_year != year - 1900 || t.tm_mon != month - 1 || t.tm_mday != day) return std::nullopt;
    return std::int64_t(at);
}

long processid() { return long(getpid()); }

}  // namespace platform
