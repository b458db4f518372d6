// Running real programs for the benchmarks: the door in a pseudo-terminal as
// a host starts it (the tests' driver), and reading a file through in this
// process as the yardstick.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "support/pty.h"

namespace bench {

// How long a benchmark waits for the door's screens or its end, in ms.
constexpr int kWaitMs = 10000;

// Processor seconds (user + system) a running process has used, from /proc.
double cpuseconds(pid_t pid);
double cpuseconds(const rusage& usage);

// Seconds to read the whole file in 64 KiB reads in this process, doing
// nothing with the bytes: the least any reader of the file can take, without
// a program's start (cat takes this and about a millisecond of its own start).
// With `limit`, only the first `limit` bytes (in the same reads).
double timeread(const std::string& path, std::size_t limit = SIZE_MAX);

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
    std::unique_ptr<testing_support::PtyProgram> start() const;
};

// How vsysop is started in `doordir`: a pseudo-terminal of 80x25 as an
// xterm in a UTF-8 locale, as a sysop's terminal is today.
testing_support::PtyOptions sysopoptions(const std::string& doordir);

// Best (lowest) of several measurements.
struct Best {
    double value = 1e300;
    void add(double v) { if (v < value) value = v; }
};

}  // namespace bench
