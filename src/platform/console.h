// The caller's line on Linux: bytes out on standard output, keys in on
// standard input. Output is collected and written in large pieces; it is
// always flushed before a key wait, a sleep and the exit.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// One per program: the signal handlers it installs are process-wide.
class StdioConsole {
public:
    // Standard input and output by default; tests hand in pipes or a
    // pseudo-terminal.
    explicit StdioConsole(int infd = 0, int outfd = 1) : infd_(infd), outfd_(outfd) {}
    ~StdioConsole();
    StdioConsole(const StdioConsole&) = delete;
    StdioConsole& operator=(const StdioConsole&) = delete;

    // Puts standard input into raw mode when it is a terminal and installs the
    // signal handlers (hang-up: caller gone; interrupt: break; terminate:
    // restore and end). The terminal is restored on every way out.
    void open();
    // Flushes and restores the terminal; safe to call more than once.
    void restore();

    // Queues bytes; writes when the buffer fills.
    void write(const char* bytes, std::size_t n);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
    // Writes everything queued. A broken pipe marks the caller gone, and so
    // does a write that has made no progress for the stall limit: a caller
    // who stops reading would otherwise hold the door in a write for ever.
    void flush();
    // The stall limit in seconds (0: none, a write waits as long as it
    // takes). It works once open() has installed the signal handlers.
    void setstalllimit(int seconds) { stallsecs_ = seconds; }

    // Flushes, then waits up to timeout_ms (0: just look) for a key.
    // Returns the byte 0-255, -1 when none came, -2 when the caller is gone
    // (end of input, hang-up).
    int readkey(int timeout_ms);
    // Flushes, then blocks until input is waiting or timeout_ms has passed.
    // Returns false when the caller is gone.
    bool waitinput(int timeout_ms);

    bool gone() const;
    // Standard output is a terminal (not a file or a pipe).
    bool outputisterminal() const;
    // True once per interrupt signal (Ctrl-Break) since the last call.
    bool takebreak();

    // Number of write system calls and bytes written so far (for measurements).
    std::size_t writecalls() const { return writecalls_; }
    std::size_t byteswritten() const { return byteswritten_; }

private:
    void send(const char* bytes, std::size_t n);

    static constexpr std::size_t bufsize = 16384;
    int infd_;
    int outfd_;
    bool gone_ = false;
    int stallsecs_ = 0;
    char buf_[bufsize];
    std::size_t used_ = 0;
    std::size_t writecalls_ = 0;
    std::size_t byteswritten_ = 0;
};

}  // namespace platform
