// Runs a program in a pseudo-terminal the way a host BBS runs a door for a
// caller: the test types keys, waits for what the caller would see, hangs up
// and collects the exit code. Every wait has a time-out; none blocks forever.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// Default time-out of a wait, in milliseconds: generous, so a loaded machine
// running the sanitizer build never trips it; a passing wait returns at once.
constexpr int kWaitMs = 15000;

struct PtyOptions {
    std::vector<std::string> argv;       // argv[0] is the program's path; no shell
    std::vector<std::string> env;        // "NAME=value": added to or replacing the inherited environment
    std::vector<std::string> unsetenv;   // names dropped from the inherited environment
    std::string cwd;                     // working directory ("" keeps the test's)
    // Standard error goes to this file (made anew) instead of the terminal,
    // so a test reads the sysop's log apart from what the caller sees.
    std::string errfile;
    unsigned short rows = 24, cols = 80;
};

class PtyProgram {
public:
    // Starts the program with the terminal in raw mode, so the bytes the
    // program writes arrive unchanged. Throws when the pty cannot be made.
    explicit PtyProgram(const PtyOptions& options);
    ~PtyProgram();  // kills the program if it still runs
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Types keys (bytes as given; "\r" is Enter).
    void send(std::string_view keys);

    // Waits until `text` appears in the output after the previous match, and
    // moves past it. On time-out or the program's end the result is false and
    // carries the output so far. waitforplain matches the output with ANSI
    // escape sequences removed (separate position).
    ::testing::AssertionResult waitfor(std::string_view text, int timeout_ms = kWaitMs);
    ::testing::AssertionResult waitforplain(std::string_view text, int timeout_ms = kWaitMs);

    // Every byte the program wrote so far, raw, and without ANSI escapes.
    const std::string& output() const { return out_; }
    std::string plain() const;
    // What the program wrote to standard error so far (with an errfile).
    std::string errors() const;

    // Closes the master side: the program's terminal hangs up.
    void hangup();

    // Gives the terminal a new size; the program gets SIGWINCH.
    void resize(unsigned short rows, unsigned short cols);

    // Waits for the program to end (reading what it still writes) and
    // returns its exit code (128 + signal when killed). On time-out the
    // program is killed and the result is empty.
    std::optional<int> exitcode(int timeout_ms = kWaitMs);

    // Waits for the program to end without reading any more of its output,
    // as a caller who stopped reading would; as exitcode otherwise.
    std::optional<int> exitcodeunread(int timeout_ms = kWaitMs);

    pid_t pid() const { return pid_; }
    // Processor time and other resources the program and the children it
    // waited for used; zero until exitcode() has seen it end.
    const rusage& usage() const { return usage_; }

private:
    // Reads what is waiting, blocking at most ms. False once nothing more can come.
    bool pump(int ms);
    // Waits for the program's end, reading its output meanwhile or not.
    std::optional<int> waitexit(int timeout_ms, bool reading);
    ::testing::AssertionResult waitmatch(std::string_view text, int timeout_ms, bool plain);
    bool reap(bool block);

    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    rusage usage_{};
    std::string out_;
    std::string errfile_;
    std::size_t rawpos_ = 0;
    std::size_t plainpos_ = 0;
};

}  // namespace testing_support
