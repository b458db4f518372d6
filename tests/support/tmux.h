// Runs a full-screen program in a real terminal emulator: a tmux server of
// its own (its socket in a temporary directory), one window of exactly
// 80x25, keys sent by name or as text, the screen captured as text or with
// its colours. The program runs under a small shell that reports its exit
// code and whether it gave the terminal back as it found it, and keeps the
// window open afterwards so the test can look at it. The server is killed
// and the directory removed on every way out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/pty.h"

namespace testing_support {

struct TmuxOptions {
    std::vector<std::string> argv;  // argv[0] is the program's path; no shell sees them
    std::vector<std::string> env;   // "NAME=value" for the program
    std::string cwd;                // working directory ("" keeps the test's)
    int cols = 80, rows = 25;
    std::string term = "tmux-256color";  // TERM inside the window
};

// How the program ended, as the shell around it saw it.
struct TmuxEnd {
    int code = -1;                  // exit code, 128 + n when signal n ended it
    bool terminalrestored = false;  // the terminal's modes are as before the program
};

class TmuxTerminal {
public:
    // Starts the server and the program. Throws when tmux cannot be run.
    explicit TmuxTerminal(const TmuxOptions& options);
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    // Keys by tmux's names ("Enter", "Escape", "Down", "C-c", "F1", "q").
    void keys(const std::vector<std::string>& names);
    // Text typed as it stands.
    void type(std::string_view text);

    // The screen as UTF-8 text, one line per row (trailing blanks dropped);
    // with colours, the same with SGR sequences for every change.
    std::string screen();
    std::string screenwithcolours();
    std::vector<std::string> rows();

    // Waits until `text` shows on the screen (or, with gone, no longer does).
    ::testing::AssertionResult waitfor(std::string_view text, int timeout_ms = kWaitMs);
    ::testing::AssertionResult waitforgone(std::string_view text, int timeout_ms = kWaitMs);

    // Waits for the program to end; empty on time-out.
    std::optional<TmuxEnd> waitforend(int timeout_ms = kWaitMs);

    // A tmux format for the window's pane ("#{alternate_on}", "#{cursor_flag}").
    std::string query(const std::string& format);
    // The program's process id (0 until it is known).
    int programpid();
    // Resizes the window.
    void resize(int cols, int rows);

private:
    std::string run(std::vector<std::string> args, int* status = nullptr, bool output = true);

    std::string dir_;
    std::string socket_;
    bool started_ = false;
};

// Whether tmux can be run here at all.
bool havetmux();

}  // namespace testing_support
