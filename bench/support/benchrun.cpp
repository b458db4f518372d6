// Running real programs for the benchmarks: forkpty with an argument vector,
// output read as it comes, exit with resource use; cat drained from a pipe.
#include "support/benchrun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

int msleft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

std::string programpath(const std::string& name) { return std::string(BOOTH_BIN_DIR) + "/" + name; }

PtyRun::PtyRun(const std::vector<std::string>& argvin, const std::vector<std::string>& envin, const std::string& cwd) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> argv = argvin, env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry = *e, name = entry.substr(0, entry.find('='));
        bool given = false;
        for (const auto& g : envin) given |= g.compare(0, name.size() + 1, std::string(name) + "=") == 0;
        if (!given) env.emplace_back(entry);
    }
    env.insert(env.end(), envin.begin(), envin.end());
    std::vector<char*> argp = pointers(argv), envp = pointers(env);
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 80;
    pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    if (pid == 0) {
        termios t;
        if (tcgetattr(0, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(0, TCSANOW, &t);
        }
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    pid_ = pid;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyRun::~PtyRun() {
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

bool PtyRun::pump(int ms) {
    pollfd p{master_, POLLIN, 0};
    int r = poll(&p, 1, ms);
    if (r < 0) return errno == EINTR;
    if (r == 0) return true;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out_.append(buf, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN: all read for now; EIO or 0: the program's side is closed.
        return n < 0 && errno == EAGAIN;
    }
}

bool PtyRun::waitfor(std::string_view text, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::size_t at = out_.find(text, matched_);
        if (at != std::string::npos) {
            matched_ = at + text.size();
            return true;
        }
        if (msleft(deadline) == 0 || !pump(msleft(deadline))) return false;
    }
}

void PtyRun::send(std::string_view keys) {
    while (!keys.empty()) {
        ssize_t n = ::write(master_, keys.data(), keys.size());
        if (n > 0)
            keys.remove_prefix(std::size_t(n));
        else if (n < 0 && (errno == EAGAIN || errno == EINTR))
            pump(10);
        else
            return;
    }
}

bool PtyRun::finish(rusage* usage, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    rusage ru{};
    while (!reaped_) {
        int st = 0;
        pid_t r = wait4(pid_, &st, WNOHANG, &ru);
        if (r == pid_) {
            reaped_ = true;
            break;
        }
        if (msleft(deadline) == 0) return false;
        pump(10);
    }
    if (usage) *usage = ru;
    return true;
}

double cpuseconds(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char buf[1024];
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // Fields after the command name, which is in parentheses and may hold blanks.
    const char* p = std::strrchr(buf, ')');
    if (!p) return -1;
    unsigned long utime = 0, stime = 0;
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double cpuseconds(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double timecat(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    std::string file = path;
    char* const argv[] = {const_cast<char*>("cat"), file.data(), nullptr};
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execv("/bin/cat", argv);
        _exit(127);
    }
    close(fds[1]);
    static char buf[1 << 16];
    while (::read(fds[0], buf, sizeof buf) > 0) {
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    close(fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("cat failed");
    return s;
}

double timeprogram(const std::vector<std::string>& argvin, int* code, rusage* usage) {
    std::vector<std::string> argv = argvin;
    std::vector<char*> argp = pointers(argv);
    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        execv(argp[0], argp.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    close(devnull);
    if (usage) *usage = ru;
    if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return s;
}

DoorBench::DoorBench(const std::string& root, const hostbbs::Caller& c) : bbs(root, 1), caller(c) {
    if (caller.programs.empty()) caller.programs = {"CreditBooth"};
    bbs.writeusers({"The Sysop", caller.name});
    records::NodeRecord self;
    self.status = records::NODE_INUSE;
    self.action = 8;  // running an external program
    self.aux = 1;
    self.user = std::uint16_t(caller.number);
    self.rate = 28800;
    bbs.writenodes({self});
    bbs.writedropfile(1, caller);
    bbs.writeconfig(records::DoorConfig{});
}

std::unique_ptr<PtyRun> DoorBench::start() const {
    return std::make_unique<PtyRun>(std::vector<std::string>{programpath("vbooth")},
                                    std::vector<std::string>{"SBBSNODE=" + bbs.nodedir(1)}, bbs.doordir());
}

}  // namespace bench
