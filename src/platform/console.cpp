// The caller's line: raw mode on the terminal, signals for break and hang-up,
// output collected and written in large pieces, keys one byte at a time.
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/signals.h"

namespace platform {

namespace {

// Set from signal handlers, so plain flags of the one console there is.
volatile sig_atomic_t hangups = 0;
volatile sig_atomic_t breaks = 0;
sig_atomic_t breakstaken = 0;

// The terminal in raw mode (-1: none) and how it was before.
volatile sig_atomic_t rawfd = -1;
struct termios saved;

StdioConsole* active = nullptr;

void restoreterminal() {
    int fd = rawfd;
    if (fd >= 0) {
        tcsetattr(fd, TCSANOW, &saved);
        rawfd = -1;
    }
}

void onhangup(int) { hangups = 1; }
void onbreak(int) { breaks = breaks + 1; }
// The tick of a stalled write: it only has to cut the blocking write short.
void ontick(int) {}
bool tickinstalled = false;

// While a write to the caller waits, a timer interrupts it every quarter of a
// second (again and again, so a tick that came just before the write began
// is never the only one), without touching the descriptor's flags, which
// the host shares with us.
constexpr long TICK_US = 250000;

void armtick(bool on) {
    struct itimerval t = {};
    if (on) t.it_value.tv_usec = t.it_interval.tv_usec = TICK_US;
    setitimer(ITIMER_REAL, &t, nullptr);
}

std::int64_t monotonicms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Ending signals: leave the terminal as it was found, then die of the signal
// as if no handler had been there, so whoever sent it sees why we ended.
void onterminate(int sig) {
    restoreterminal();
    signal(sig, SIG_DFL);
    raise(sig);  // delivered as soon as the handler returns
}

void atexitflush() {
    if (active) active->restore();
    restoreterminal();
}

void handle(int sig, void (*fn)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a signal must end a poll or sleep
    sigaction(sig, &sa, nullptr);
}

}  // namespace

bool signalpending() { return hangups || breaks != breakstaken; }

StdioConsole::~StdioConsole() {
    restore();
    if (active == this) active = nullptr;
}

void StdioConsole::open() {
    if (isatty(infd_) && rawfd < 0) {
        struct termios t;
        if (tcgetattr(infd_, &t) == 0) {
            saved = t;
            t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
            t.c_oflag &= ~tcflag_t(OPOST);
            t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
            t.c_cflag &= ~tcflag_t(CSIZE | PARENB);
            t.c_cflag |= CS8;
            t.c_cc[VMIN] = 1;
            t.c_cc[VTIME] = 0;
            rawfd = infd_;
            if (tcsetattr(infd_, TCSANOW, &t) != 0) rawfd = -1;
        }
    }
    handle(SIGHUP, onhangup);
    handle(SIGINT, onbreak);
    handle(SIGTERM, onterminate);
    handle(SIGQUIT, onterminate);
    handle(SIGALRM, ontick);
    tickinstalled = true;
    // A caller gone from the pipe shows as EPIPE on the next write.
    signal(SIGPIPE, SIG_IGN);
    breakstaken = breaks;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(atexitflush);
    }
    active = this;
}

void StdioConsole::restore() {
    flush();
    if (active == this) restoreterminal();
}

void StdioConsole::write(const char* bytes, std::size_t n) {
    if (gone_) return;
    if (n > bufsize - used_) {
        flush();
        if (n >= bufsize) {
            send(bytes, n);
            return;
        }
    }
    std::memcpy(buf_ + used_, bytes, n);
    used_ += n;
}

void StdioConsole::flush() {
    std::size_t n = used_;
    used_ = 0;
    send(buf_, n);
}

void StdioConsole::send(const char* bytes, std::size_t n) {
    if (n == 0 || gone_) return;
    const bool timed = stallsecs_ > 0 && tickinstalled;
    const std::int64_t limitms = std::int64_t(stallsecs_) * 1000;
    std::int64_t progress = timed ? monotonicms() : 0;
    if (timed) armtick(true);
    std::size_t done = 0;
    while (done < n && !gone_) {
        ssize_t w = ::write(outfd_, bytes + done, n - done);
        if (w > 0) {
            done += std::size_t(w);
            ++writecalls_;
            byteswritten_ += std::size_t(w);
            if (timed) progress = monotonicms();
        } else if (w < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (hangups) gone_ = true;
            // An output that was handed to us non-blocking: wait until it
            // drains, a tick at a time.
            if (errno == EAGAIN && !gone_) {
                struct pollfd p = {outfd_, POLLOUT, 0};
                if (poll(&p, 1, timed ? int(TICK_US / 1000) : -1) < 0 && errno == EINTR && hangups) gone_ = true;
            }
            // Nobody has taken a byte for the whole limit: the caller is
            // treated as gone, as after a hang-up.
            if (timed && monotonicms() - progress >= limitms) gone_ = true;
        } else {
            // Broken pipe, or the terminal hung up under us.
            gone_ = true;
        }
    }
    if (timed) armtick(false);
}

int StdioConsole::readkey(int timeout_ms) {
    flush();
    if (gone()) return -2;
    struct pollfd p = {infd_, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
    if (r <= 0) return gone() ? -2 : -1;
    if (p.revents & POLLNVAL) {
        gone_ = true;
        return -2;
    }
    unsigned char c;
    ssize_t n = ::read(infd_, &c, 1);
    if (n == 1) return c;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return gone() ? -2 : -1;
    // End of input, or the line dropped (EIO on a hung-up terminal).
    gone_ = true;
    return -2;
}

bool StdioConsole::waitinput(int timeout_ms) {
    flush();
    if (gone()) return false;
    struct pollfd p = {infd_, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
    if (r > 0 && (p.revents & POLLNVAL)) gone_ = true;
    // A hang-up with nothing left to read is the end; with bytes left, they
    // are keys still to be read.
    if (r > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) gone_ = true;
    return !gone();
}

bool StdioConsole::gone() const { return gone_ || hangups; }

bool StdioConsole::outputisterminal() const { return isatty(outfd_) == 1; }

bool StdioConsole::takebreak() {
    if (breaks == breakstaken) return false;
    breakstaken = breakstaken + 1;
    return true;
}

}  // namespace platform
