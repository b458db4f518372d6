// What the terminal gets for a highlight-bar move on the door set-up screen:
// the real vsysop in a pseudo-terminal of 80x25, the bytes it writes after
// each DOWN until it is quiet again, against the bytes of the screen's
// paint: the first one after T (curses sends only what differs from the
// main menu) and a whole one on a cleared terminal (after the terminal is
// made larger, which repaints it all). Only what changed since the last key
// wait goes out, so a bar move should cost a small part of a paint.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "records/doorconfig.h"
#include "support/benchrun.h"
#include "support/doortree.h"
#include "support/pty.h"

namespace {

constexpr int kMoves = 16;  // DOWN from item 1 to item 17
constexpr int kRuns = 3;
// How long the program must stay silent for a paint to count as finished.
constexpr int kQuietMs = 300;

// Reads until the program has written nothing for kQuietMs; the bytes it
// wrote meanwhile.
std::size_t quiet(testing_support::PtyProgram& p, std::size_t from)
{
    std::size_t before;
    do {
        before = p.output().size();
        // Never shows: this only takes the output for kQuietMs.
        (void)p.waitfor("\x01\x02 no such text \x02\x01", kQuietMs);
    } while (p.output().size() != before);
    return p.output().size() - from;
}

struct Figures {
    std::size_t paint = 0;  // the first, after T
    std::size_t whole = 0;  // on a cleared terminal
    std::vector<std::size_t> moves;
};

Figures run(const std::string& doordir)
{
    const testing_support::PtyOptions o = bench::sysopoptions(doordir);
    testing_support::PtyProgram p(o);
    if (!p.waitforplain("ESC Quit back to DOS", bench::kWaitMs)) throw std::runtime_error("no main menu");
    quiet(p, 0);
    Figures f;
    std::size_t at = p.output().size();
    p.send("t");
    if (!p.waitforplain("Edit Validation Sets", bench::kWaitMs)) throw std::runtime_error("no set-up screen");
    f.paint = quiet(p, at);
    at = p.output().size();
    p.resize(26, 80);  // a bigger terminal: cleared and painted whole
    f.whole = quiet(p, at);
    for (int i = 0; i < kMoves; ++i) {
        at = p.output().size();
        p.send("\x1bOB");  // DOWN in the keypad mode curses sets
        f.moves.push_back(quiet(p, at));
    }
    p.send("q");  // the set-up screen writes VBOOTH.CFG
    if (!p.waitforplain("ESC Quit back to DOS", bench::kWaitMs)) throw std::runtime_error("no way back");
    p.send("q");
    if (!p.exitcode(bench::kWaitMs)) throw std::runtime_error("vsysop did not end on Q");
    return f;
}

}  // namespace

int main()
{
    hostbbs::TempDir dir("dsbench");
    hostbbs::writefile(dir.path() + "VBOOTH.CFG", records::DoorConfig{}.format());
    std::size_t paint = SIZE_MAX, whole = SIZE_MAX;
    std::vector<std::size_t> moves;
    for (int r = 0; r < kRuns; ++r) {
        Figures f = run(dir.path());
        paint = std::min(paint, f.paint);
        whole = std::min(whole, f.whole);
        moves.insert(moves.end(), f.moves.begin(), f.moves.end());
    }
    std::sort(moves.begin(), moves.end());
    std::size_t median = moves[moves.size() / 2], most = moves.back();
    auto pct = [](std::size_t a, std::size_t b) { return 100.0 * double(a) / double(b); };
    std::printf("door set-up screen in a pseudo-terminal (xterm-256color, 80x25), %d runs\n", kRuns);
    std::printf("  first paint after T (from the menu) : %6zu bytes\n", paint);
    std::printf("  whole paint on a cleared terminal   : %6zu bytes\n", whole);
    std::printf("  one bar move (DOWN), median         : %6zu bytes (%zu moves)\n", median, moves.size());
    std::printf("  one bar move, most                  : %6zu bytes\n", most);
    std::printf("  median/first paint %5.1f %%, most/first paint %5.1f %%\n", pct(median, paint), pct(most, paint));
    std::printf("  median/whole paint %5.1f %%, most/whole paint %5.1f %%\n", pct(median, whole), pct(most, whole));
    std::printf("  aim: a bar move at most 10 %% of the paint: median against the first paint %s, "
                "every move against the whole paint %s\n",
                pct(median, paint) <= 10 ? "met" : "NOT met", pct(most, whole) <= 10 ? "met" : "NOT met");
    return 0;
}
