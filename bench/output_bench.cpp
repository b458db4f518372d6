// How the door's output path does on bulk text: a 1 MiB text full of
// attribute codes shown by the kit to an ANSI caller on a pipe, against cat
// of the same bytes to a pipe, in the same run. Reports bytes per write
// system call and the time ratio.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "hostbbs/hostbbs.h"
#include "support/benchrun.h"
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

// /bin/cat of the same bytes from the file to a drained pipe.
Result runcat(const std::string& path) {
    return Result{bench::timecat(path), std::size_t(hostbbs::readfile(path).size()), 0};
}

}  // namespace

int main() {
    std::string text = makeText();
    hostbbs::TempDir tmp("obench");
    std::string path = tmp.path() + "TEXT.ANS";
    hostbbs::writefile(path, text);

    Result kitbest{1e9, 0, 0}, catbest{1e9, 0, 0};
    for (int i = 0; i < kRuns; ++i) {
        Result a = runkit(text);
        Result b = runcat(path);
        if (a.seconds < kitbest.seconds) kitbest = a;
        if (b.seconds < catbest.seconds) catbest = b;
    }

    double perwrite = kitbest.writecalls ? double(kitbest.outbytes) / double(kitbest.writecalls) : 0;
    double ratio = kitbest.seconds / catbest.seconds;
    std::printf("output benchmark: %zu bytes of text with attribute codes, best of %d runs\n", text.size(), kRuns);
    std::printf("  door kit : %9.3f ms  %8zu bytes out  %6zu writes  %8.0f bytes/write\n", kitbest.seconds * 1e3,
                kitbest.outbytes, kitbest.writecalls, perwrite);
    std::printf("  cat      : %9.3f ms  %8zu bytes out\n", catbest.seconds * 1e3, catbest.outbytes);
    std::printf("  kit/cat  : %9.2fx\n", ratio);
    std::printf("  aim      : >= 4096 bytes/write: %s; within 3x of cat: %s\n", perwrite >= 4096 ? "met" : "NOT met",
                ratio <= 3.0 ? "met" : "NOT met");
    return 0;
}
