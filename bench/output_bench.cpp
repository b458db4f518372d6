// How the door's output path does on bulk text: a 1 MiB text full of
// attribute codes shown by the kit to an ANSI caller on a pipe, and, in the
// same run, the bare transfer of as many bytes through the same kind of pipe
// in 64 KiB writes, which is the most this machine can carry to a caller.
// Reports bytes per write system call and the caller's output per second.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "kit/kit.h"
#include "kit/output.h"
#include "kit/stdioterminal.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kTextSize = 1 << 20;
constexpr int kRuns = 15;

// Lines as sysops write them: colour changes every few words, CR LF ends.
std::string makeText() {
    std::string text;
    char line[160];
    for (int n = 1; text.size() < kTextSize; ++n) {
        int len = std::snprintf(line, sizeof line,
                                "\x01n\x01h\x01" "cNode %3d\x01n\x01g: upgrade your account \x01y\x01h%6d\x01n\x01g "
                                "credits for \x01w\x01h$%d.%02d\x01n \x01" "4\x01r\x01hnow!\x01n\r\n",
                                n % 250, n * 37 % 100000, n % 90, n % 100);
        text.append(line, std::size_t(len));
    }
    text.resize(kTextSize);
    // A code cut in half at the end would eat nothing but be odd; end cleanly.
    if (text.back() == '\x01') text.back() = ' ';
    return text;
}

// Drains a pipe until end of file on a thread of its own; returns the bytes read.
class Drain {
public:
    explicit Drain(int fd) : thread_([this, fd] {
        char buf[65536];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            bytes_ += std::size_t(n);
        }
    }) {}
    std::size_t finish() {
        thread_.join();
        return bytes_;
    }

private:
    std::size_t bytes_ = 0;
    std::thread thread_;
};

struct Result {
    double seconds;
    std::size_t outbytes;
    std::size_t writecalls;
};

// The kit shows the text through showtext, as printfile does with a file's
// contents, to an ANSI colour caller whose line is a pipe.
Result runkit(const std::string& text) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    int devnull = open("/dev/null", O_RDONLY);
    kit::Kit k;
    Result r{};
    {
        kit::StdioTerminal term(devnull, fds[1]);
        k.term = &term;
        k.clock = &kit::systemclock();
        k.onexit = [](int code) { std::fprintf(stderr, "the kit ended the run (%d)\n", code); std::exit(1); };
        k.session.screenmode = 3;   // ANSI colour
        k.session.screenrows = 0;   // no page pause for a pipe
        k.session.level = 100;      // no time limit
        kit::setattr(k, 7);

        auto t0 = Clock::now();
        Drain drain(fds[0]);
        kit::showtext(k, text);
        term.flush();
        close(fds[1]);
        r.outbytes = drain.finish();
        r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        r.writecalls = term.console().writecalls();
    }
    close(fds[0]);
    close(devnull);
    return r;
}

// `bytes` written in 64 KiB writes to a pipe drained by another thread.
double runtransfer(const std::string& bytes) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    auto t0 = Clock::now();
    Drain drain(fds[0]);
    for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = write(fds[1], bytes.data() + at, std::min<std::size_t>(bytes.size() - at, 65536));
        if (n <= 0) throw std::runtime_error("write");
        at += std::size_t(n);
    }
    close(fds[1]);
    drain.finish();
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    close(fds[0]);
    return s;
}

double mbps(std::size_t bytes, double seconds) { return double(bytes) / seconds / 1e6; }

}  // namespace

int main() {
    std::string text = makeText();

    Result kitbest{1e9, 0, 0};
    double transferbest = 1e9;
    std::string out;
    for (int i = 0; i < kRuns; ++i) {
        Result a = runkit(text);
        if (out.size() != a.outbytes) out.assign(a.outbytes, 'x');
        double b = runtransfer(out);
        if (a.seconds < kitbest.seconds) kitbest = a;
        transferbest = std::min(transferbest, b);
    }

    double perwrite = kitbest.writecalls ? double(kitbest.outbytes) / double(kitbest.writecalls) : 0;
    double kitrate = mbps(kitbest.outbytes, kitbest.seconds);
    double limit = mbps(kitbest.outbytes, transferbest);
    std::printf("output benchmark: %zu bytes of text with attribute codes, best of %d runs\n", text.size(), kRuns);
    std::printf("  door kit      : %8.3f ms  %8zu bytes out  %5zu writes  %6.0f bytes/write  %7.0f MB/s\n",
                kitbest.seconds * 1e3, kitbest.outbytes, kitbest.writecalls, perwrite, kitrate);
    std::printf("  bare transfer : %8.3f ms  %8zu bytes in 64 KiB writes                   %7.0f MB/s\n",
                transferbest * 1e3, kitbest.outbytes, limit);
    std::printf("  kit/transfer  : %8.2fx\n", kitbest.seconds / transferbest);
    std::printf("  aim           : >= 4096 bytes/write: %s; >= 100 MB/s of caller output: %s"
                " (the pipe itself carries %.0f MB/s here)\n",
                perwrite >= 4096 ? "met" : "NOT met", kitrate >= 100 ? "met" : "NOT met", limit);
    return 0;
}
