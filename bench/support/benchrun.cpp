// Running real programs for the benchmarks: the door started as the tests
// start it, a file read through, any program timed to its end.
#include "support/benchrun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "support/doortree.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Builds the null-terminated array execv needs; the pointers point into v's strings, so v must
// outlive the result and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

// Returns -1 when the process's stat file cannot be opened or parsed, for example once the process
// has been reaped.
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
    // The counts are clock ticks, so 250 ticks at 100 ticks a second give 2.5 seconds.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double cpuseconds(const rusage& u) {
    // Seconds and microseconds are summed apart, so 1.6 s of user time and 0.5 s of system time
    // give 1 + 1.1 = 2.1.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double timeread(const std::string& path, std::size_t limit) {
    auto t0 = Clock::now();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    static char buf[1 << 16];
    // Whole 64 KiB reads run until the total reaches limit, so the last block is read in full: a
    // limit of 65,535 × 27 bytes takes 27 reads.
    std::size_t total = 0;
    ssize_t n;
    while (total < limit && (n = ::read(fd, buf, sizeof buf)) > 0) total += std::size_t(n);
    close(fd);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double timeprogram(const std::vector<std::string>& argvin, int* code, rusage* usage) {
    // The copy gives pointers() strings it can point into with non-const char*.
    std::vector<std::string> argv = argvin;
    std::vector<char*> argp = pointers(argv);
    // Opened before the clock starts, so its cost is not timed; O_CLOEXEC shuts this descriptor in
    // the child at exec, while the dup2 copies stay open.
    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        execv(argp[0], argp.data());
        // Reached only if execv fails; _exit leaves the parent's buffers and destructors alone.
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    close(devnull);
    if (usage) *usage = ru;
    // A program killed by a signal reports 128 plus its number, so SIGKILL gives 137.
    if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return s;
}

DoorBench::DoorBench(const std::string& root, const hostbbs::Caller& c) : bbs(root, 1), caller(c) {
    if (caller.programs.empty()) caller.programs = {"CreditBooth"};
    testing_support::seatcaller(bbs, caller);
    bbs.writedropfile(1, caller);
    bbs.writeconfig(records::DoorConfig{});
}

std::unique_ptr<testing_support::PtyProgram> DoorBench::start() const { return testing_support::startdoor(bbs, 1); }

testing_support::PtyOptions sysopoptions(const std::string& doordir) {
    testing_support::PtyOptions o;
    o.argv = {testing_support::programpath("vsysop")};
    o.env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8"};
    o.cwd = doordir;
    o.rows = 25;
    o.cols = 80;
    return o;
}

}  // namespace bench
