// Runs a program in a pseudo-terminal: forkpty, raw mode, keys in, output
// collected, hang-up and exit code, every wait bounded.
#include "support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "support/ansi.h"

// The process environment that buildenv copies from.
extern char** environ;

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Clamping at zero matters because poll treats a negative timeout as waiting forever.
int msleft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

// An entry without '=' is its own name.
std::string nameof(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The environment the program gets: ours, without the names unset or given anew.
std::vector<std::string> buildenv(const PtyOptions& o) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e, name = nameof(entry);
        bool drop = false;
        // A variable is dropped when it is unset or given anew, so a given value appears once,
        // after the inherited ones.
        for (const auto& u : o.unsetenv) drop |= (u == name);
        for (const auto& g : o.env) drop |= (nameof(g) == name);
        if (!drop) env.push_back(entry);
    }
    for (const auto& g : o.env) env.push_back(g);
    return env;
}

// The pointers point into v's strings. They stay valid only while v lives unchanged. The null
// terminator is what execve expects.
std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

PtyProgram::PtyProgram(const PtyOptions& o) {
    if (o.argv.empty()) throw std::invalid_argument("PtyProgram needs a program");
    // Everything the child needs is prepared before the fork.
    std::vector<std::string> argv = o.argv, env = buildenv(o);
    std::vector<char*> argp = pointers(argv), envp = pointers(env);
    std::string cwd = o.cwd;

    int errfd = -1;
    if (!o.errfile.empty()) {
        // O_CLOEXEC keeps this descriptor out of the program. dup2 in the child makes a descriptor
        // 2 that does not carry the flag.
        errfd = ::open(o.errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (errfd < 0) throw std::runtime_error(o.errfile + ": " + std::strerror(errno));
        errfile_ = o.errfile;
    }

    winsize ws{};
    ws.ws_row = o.rows;
    ws.ws_col = o.cols;
    int master = -1;
    // The child gets the terminal's other side as its standard input, output and error, with the
    // window size ws.
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        if (errfd >= 0) close(errfd);
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // Standard error goes to the file, so the door's log does not mix into the terminal output
        // the tests match.
        if (errfd >= 0) dup2(errfd, 2);
        termios t;
        // Raw mode stops echo and line translation, so keys reach the program as typed and the
        // output arrives as written.
        if (tcgetattr(0, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(0, TCSANOW, &t);
        }
        // Exit code 126 means chdir failed and 127 means execve failed. execve does no PATH
        // search, so argv[0] must be a path.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    if (errfd >= 0) close(errfd);
    pid_ = pid;
    master_ = master;
    // Later children must not inherit this master, or closing it here would
    // not hang the terminal up.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // The master is non-blocking, so pump reads until EAGAIN and write in send returns at once
    // when the terminal is full.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
    // A program not yet reaped is killed and waited for, so none outlives the object or stays a
    // zombie.
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
}

void PtyProgram::send(std::string_view keys) {
    if (master_ < 0) return;
    // Keys not written within kWaitMs are dropped without notice.
    auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!keys.empty() && Clock::now() < deadline) {
        ssize_t n = ::write(master_, keys.data(), keys.size());
        if (n > 0) {
            keys.remove_prefix(std::size_t(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pump(10);  // the program is behind: take its output meanwhile
        } else {
            return;  // the terminal is gone
        }
    }
}

bool PtyProgram::pump(int ms) {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    // pump returns true while the terminal is open, whether or not anything arrived. It returns
    // false once the other side is closed.
    int r = poll(&p, 1, ms);
    if (r < 0) return errno == EINTR;
    if (r == 0) return true;
    bool any = false;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out_.append(buf, std::size_t(n));
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        // EIO (or 0): every holder of the terminal's other side has closed it.
        return any;
    }
}

bool PtyProgram::reap(bool block) {
    if (status_) return true;
    int st = 0;
    // wait4 also records the child's resource usage in usage_.
    pid_t r = wait4(pid_, &st, block ? 0 : WNOHANG, &usage_);
    if (r != pid_) return false;
    // A death by signal is 128 plus the signal, so SIGKILL (9) gives 137.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
    return true;
}

::testing::AssertionResult PtyProgram::waitmatch(std::string_view text, int timeout_ms, bool plainmode) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // The plain text is stripped again from all output on each pass. It has its own position,
        // so matches in one mode do not move the other.
        std::string hay = plainmode ? plain() : out_;
        std::size_t& pos = plainmode ? plainpos_ : rawpos_;
        std::size_t at = hay.find(text, pos);
        if (at != std::string::npos) {
            pos = at + text.size();
            return ::testing::AssertionSuccess();
        }
        int left = msleft(deadline);
        // Waiting in slices of at most 50 ms lets an exited or hung-up program be noticed early.
        bool more = left > 0 && pump(left < 50 ? left : 50);
        // The loop goes on while pump reports the terminal open. When it closes, the search stops
        // only once time is up, the child is reaped or the terminal was hung up.
        if (!more && (left == 0 || reap(false) || master_ < 0)) {
            // One last read for output that came with the end.
            pump(0);
            hay = plainmode ? plain() : out_;
            at = hay.find(text, pos);
            if (at != std::string::npos) {
                pos = at + text.size();
                return ::testing::AssertionSuccess();
            }
            std::string tail = hay.substr(pos);
            return ::testing::AssertionFailure()
                   << (left == 0 ? "timed out after " + std::to_string(timeout_ms) + " ms" : std::string("the program ended"))
                   << " waiting for \"" << visible(text) << "\"; output since the last match:\n"
                   << visible(tail) << "\n";
        }
    }
}

::testing::AssertionResult PtyProgram::waitfor(std::string_view text, int timeout_ms) {
    return waitmatch(text, timeout_ms, false);
}

::testing::AssertionResult PtyProgram::waitforplain(std::string_view text, int timeout_ms) {
    return waitmatch(text, timeout_ms, true);
}

std::string PtyProgram::plain() const { return stripansi(out_); }

std::string PtyProgram::errors() const {
    std::string text;
    // Without an error file, or when it cannot be opened, the result is empty.
    int fd = errfile_.empty() ? -1 : ::open(errfile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(fd);
    return text;
}

void PtyProgram::resize(unsigned short rows, unsigned short cols) {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    // Setting the size also sends SIGWINCH to the terminal's foreground process group.
    if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyProgram::hangup() {
    if (master_ >= 0) {
        // After the hang-up, send, pump and resize do nothing, because master_ is -1.
        close(master_);
        master_ = -1;
    }
}

std::optional<int> PtyProgram::exitcode(int timeout_ms) { return waitexit(timeout_ms, true); }

std::optional<int> PtyProgram::exitcodeunread(int timeout_ms) { return waitexit(timeout_ms, false); }

std::optional<int> PtyProgram::waitexit(int timeout_ms, bool reading) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!reap(false)) {
        int left = msleft(deadline);
        // The blocking reap sets status_, so the destructor does not kill the program again.
        if (left == 0) {
            kill(pid_, SIGKILL);
            reap(true);
            return std::nullopt;
        }
        // Keep reading, so a program with output still to write is not stuck.
        if (reading && master_ >= 0) {
            pump(left < 20 ? left : 20);
        } else {
            pollfd none{-1, 0, 0};
            // A poll with no descriptors is a sleep of at most 20 ms.
            poll(&none, 0, left < 20 ? left : 20);
        }
    }
    // One final read collects any output written just before the exit.
    if (reading) pump(0);
    return status_;
}

}  // namespace testing_support
