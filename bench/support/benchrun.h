// Running real programs for the benchmarks: the door in a pseudo-terminal as
// a host starts it, and cat to a drained pipe as the yardstick.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostbbs/hostbbs.h"

namespace bench {

// Path of a program built next to the benchmarks (vbooth, vdialer...).
std::string programpath(const std::string& name);

// A program in a pseudo-terminal. Output is read as it comes so the program
// never blocks on a full terminal; every wait is bounded.
class PtyRun {
public:
    // argv[0] is the program's path (no shell, no PATH search); env entries
    // ("NAME=value") are added to ours; cwd is the working directory.
    PtyRun(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd);
    ~PtyRun();  // kills the program if it still runs
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    // Waits until `text` has appeared in the output after the last match.
    bool waitfor(std::string_view text, int timeout_ms = 10000);
    void send(std::string_view keys);
    // Waits for the end; fills the child's resource use. False on time-out.
    bool finish(rusage* usage = nullptr, int timeout_ms = 10000);

    pid_t pid() const { return pid_; }
    const std::string& output() const { return out_; }

private:
    bool pump(int ms);

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    std::string out_;
    std::size_t matched_ = 0;
};

// Processor seconds (user + system) a running process has used, from /proc.
double cpuseconds(pid_t pid);
double cpuseconds(const rusage& usage);

// Seconds for /bin/cat of the file to a pipe that is drained until its end,
// including cat's own start.
double timecat(const std::string& path);

// Seconds for a program run to its end (argv[0] its path, no shell), with
// its output thrown away; the exit code goes to *code.
// With usage, also the processor time of the program and the children it
// waited for.
double timeprogram(const std::vector<std::string>& argv, int* code = nullptr, rusage* usage = nullptr);

// A host tree with one node and a door directory that starts the door: the
// caller on node 1 (in use), a door configuration, and a user file holding
// the sysop and the caller.
struct DoorBench {
    explicit DoorBench(const std::string& root, const hostbbs::Caller& caller);
    hostbbs::HostBbs bbs;
    hostbbs::Caller caller;
    // Starts vbooth for node 1 the way the host does.
    std::unique_ptr<PtyRun> start() const;
};

// Best (lowest) of several measurements.
struct Best {
    double value = 1e300;
    void add(double v) { if (v < value) value = v; }
};

}  // namespace bench
