// A terminal and clock for unit tests: keys come from a script, output is
// captured, time is a number the test moves, and the program's end throws.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "kit/kit.h"
#include "kit/terminal.h"

namespace testing_support {

// Thrown by the kit's onexit in tests.
struct ProgramEnded {
    int code;
};

class ScriptClock : public kit::Clock {
public:
    std::int64_t t = 1'700'000'000;
    std::int64_t now() override { return t; }
    void sleepms(unsigned ms) override { slept += ms; }
    unsigned long slept = 0;
};

// Every wait without a key advances the clock by the waited time, so limits
// of minutes run out at once in a test.
class ScriptTerminal : public kit::Terminal {
public:
    explicit ScriptTerminal(ScriptClock& clock) : clock_(clock) {}
    std::string out;
    std::deque<int> keys;
    bool hungup = false;
    bool breakpending = false;

    void type(std::string_view s) {
        for (unsigned char c : s) keys.push_back(c);
    }
    // The caller stops typing for a while: the program's next wait for
    // input passes without a key, and the keys typed after come later.
    void pause() { keys.push_back(PAUSE); }
    void put(std::string_view bytes) override { out.append(bytes); }
    int readkey() override {
        if (keys.empty()) return -1;
        if (keys.front() == PAUSE) {
            // Over once a wait has run out in it.
            if (waited_) keys.pop_front();
            waited_ = false;
            return -1;
        }
        int k = keys.front();
        keys.pop_front();
        return k;
    }
    void waitinput(int ms) override {
        waited_ = !keys.empty() && keys.front() == PAUSE;
        if (waited_ || keys.empty()) clock_.t += (ms + 999) / 1000;
    }
    bool gone() override { return hungup && keys.empty(); }
    bool takebreak() override {
        bool b = breakpending;
        breakpending = false;
        return b;
    }
    std::string take() {
        std::string s;
        s.swap(out);
        return s;
    }

private:
    static constexpr int PAUSE = -1;
    ScriptClock& clock_;
    bool waited_ = false;
};

// A kit wired to a script terminal and clock; the program's end throws
// ProgramEnded.
struct ScriptKit {
    ScriptClock clock;
    ScriptTerminal term{clock};
    kit::Kit kit;
    ScriptKit() {
        kit.term = &term;
        kit.clock = &clock;
        kit.session.screenmode = 3;
        kit.session.screenrows = 24;
        kit.session.timeleft = 3600;
        kit.session.starttime = clock.t;
        kit.onexit = [](int code) { throw ProgramEnded{code}; };
    }
};

}  // namespace testing_support
