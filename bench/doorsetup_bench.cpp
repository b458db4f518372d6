// What the terminal gets for a highlight-bar move on the door set-up screen:
// the real vsysop in a pseudo-terminal of 80x25, the bytes it writes after
// T until the screen is whole (its first full paint), and after each DOWN
// until it is quiet again. Only what changed since the last key wait goes
// out, so a bar move should cost a small part of the paint.
#include <algorithm>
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
    std::size_t paint = 0;
    std::vector<std::size_t> moves;
};

Figures run(const std::string& doordir)
{
    testing_support::PtyOptions o;
    o.argv = {testing_support::programpath("vsysop")};
    o.env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8"};
    o.cwd = doordir;
    o.rows = 25;
    o.cols = 80;
    testing_support::PtyProgram p(o);
    if (!p.waitforplain("ESC Quit back to DOS", bench::kWaitMs)) throw std::runtime_error("no main menu");
    quiet(p, 0);
    Figures f;
    std::size_t at = p.output().size();
    p.send("t");
    if (!p.waitforplain("Edit Validation Sets", bench::kWaitMs)) throw std::runtime_error("no set-up screen");
    f.paint = quiet(p, at);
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
    std::size_t paint = 0;
    std::vector<std::size_t> moves;
    for (int r = 0; r < kRuns; ++r) {
        Figures f = run(dir.path());
        paint = std::max(paint, f.paint);
        moves.insert(moves.end(), f.moves.begin(), f.moves.end());
    }
    std::sort(moves.begin(), moves.end());
    std::size_t median = moves[moves.size() / 2], most = moves.back();
    double share = double(most) / double(paint);
    std::printf("door set-up screen in a pseudo-terminal (xterm-256color, 80x25), %d runs\n", kRuns);
    std::printf("  first full paint after T      : %6zu bytes\n", paint);
    std::printf("  one bar move (DOWN), median   : %6zu bytes\n", median);
    std::printf("  one bar move, most            : %6zu bytes (%zu moves)\n", most, moves.size());
    std::printf("  most/paint                    : %6.1f %%   aim: at most 10 %%: %s\n", share * 100,
                share <= 0.10 ? "met" : "NOT met");
    return 0;
}
