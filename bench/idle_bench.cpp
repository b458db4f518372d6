// How much processor a door takes while its caller sits at the main menu: the
// real vbooth in a pseudo-terminal, left waiting for a key for 10 seconds.
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "hostbbs/hostbbs.h"
#include "support/benchrun.h"

namespace {

constexpr int kWaitSeconds = 10;

// Processor seconds of a whole door run that waits `wait` at the menu, then
// quits; with procdelta, also what /proc saw it use during the wait.
double doorrun(const bench::DoorBench& tree, std::chrono::seconds wait, double* procdelta = nullptr) {
    auto door = tree.start();
    if (!door->waitfor("Command:", bench::kWaitMs)) throw std::runtime_error("no main menu:\n" + door->output());
    double before = bench::cpuseconds(door->pid());
    std::this_thread::sleep_for(wait);
    double after = bench::cpuseconds(door->pid());
    if (procdelta) *procdelta = after - before;
    door->send("Q");
    if (!door->exitcode(bench::kWaitMs)) throw std::runtime_error("the door did not end on Q");
    return bench::cpuseconds(door->usage());
}

}  // namespace

int main() {
    hostbbs::TempDir tmp("ibench");
    bench::DoorBench tree(tmp.path() + "bbs", hostbbs::Caller{});
    // The same run without the wait gives the processor time of start-up and
    // quitting, which is taken off.
    bench::Best quick;
    for (int i = 0; i < 5; ++i) quick.add(doorrun(tree, std::chrono::seconds(0)));
    double procdelta = 0;
    auto t0 = std::chrono::steady_clock::now();
    double waited = doorrun(tree, std::chrono::seconds(kWaitSeconds), &procdelta);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double idle = waited - quick.value;
    if (idle < 0) idle = 0;
    double percent = 100.0 * idle / kWaitSeconds;
    std::printf("door idle at the main menu for %d s\n", kWaitSeconds);
    std::printf("  processor time, run with the wait   : %8.3f ms (whole run, %.1f s wall)\n", waited * 1e3, wall);
    std::printf("  processor time, run without the wait: %8.3f ms (best of 5)\n", quick.value * 1e3);
    std::printf("  processor time of the wait          : %8.3f ms  (/proc during the wait: %.0f ms)\n", idle * 1e3,
                procdelta * 1e3);
    std::printf("  processor use while idle            : %8.4f %%   aim below 1 %%: %s\n", percent,
                percent < 1.0 ? "met" : "NOT met");
    return 0;
}
