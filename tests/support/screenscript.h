// The sysop's screen and keyboard in a test: keys come from a script, the
// text screen model is read cell by cell, and a program that waits for a key
// when the script has none left stops there (WaitingForKey), so the test can
// look at the screen as the sysop would see it at that wait.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"
#include "kit/localconsole.h"
#include "kit/localterminal.h"
#include "kit/screen.h"
#include "support/scriptterminal.h"

namespace testing_support {

// Thrown from a key wait when the script has no key left.
struct WaitingForKey {};

// Keys as the local keyboard gives them.
namespace keys {
constexpr int ENTER = 13;
constexpr int ESC = 27;
constexpr int BACKSPACE = 8;
constexpr int TAB = 9;
constexpr int CTRL_C = 3;
constexpr int HOME = kit::KEY_EXTENDED | 71;
constexpr int UP = kit::KEY_EXTENDED | 72;
constexpr int PGUP = kit::KEY_EXTENDED | 73;
constexpr int LEFT = kit::KEY_EXTENDED | 75;
constexpr int RIGHT = kit::KEY_EXTENDED | 77;
constexpr int END = kit::KEY_EXTENDED | 79;
constexpr int DOWN = kit::KEY_EXTENDED | 80;
constexpr int PGDN = kit::KEY_EXTENDED | 81;
constexpr int INS = kit::KEY_EXTENDED | 82;
constexpr int DEL = kit::KEY_EXTENDED | 83;
constexpr int F1 = kit::KEY_EXTENDED | 59;
}  // namespace keys

class ScriptDevice : public kit::ScreenDevice {
public:
    std::deque<int> keys;
    int shows = 0;           // times the screen was shown (before key reads)
    bool restored = false;
    std::string lastwords;   // what the program left for the real terminal
    // Steps of the test between two keys (another program writing a file
    // while the screen waits): keys at or below ACTION stand for them.
    static constexpr int ACTION = -1000;
    std::vector<std::function<void()>> actions;

    void show(kit::TextScreen&) override { ++shows; }
    int readkey(int timeout_ms) override
    {
        while (!keys.empty() && keys.front() <= ACTION) {
            int n = ACTION - keys.front();
            keys.pop_front();
            actions[std::size_t(n)]();
        }
        if (keys.empty()) {
            if (timeout_ms == 0) return -1;
            throw WaitingForKey{};
        }
        int k = keys.front();
        keys.pop_front();
        return k;
    }
    void restore(std::string_view words) override
    {
        restored = true;
        lastwords.assign(words);
    }
};

// A scripted keyboard, a clock and the local terminal with its screen model.
struct ScriptScreen {
    ScriptClock clock;
    ScriptDevice device;
    kit::LocalTerminal term{device};

    // Keys to come: text byte by byte, or one key (keys::UP, 'q') n times.
    void type(std::string_view text)
    {
        for (unsigned char c : text) device.keys.push_back(c);
    }
    void press(int key, int times = 1)
    {
        for (int i = 0; i < times; ++i) device.keys.push_back(key);
    }
    // A step of the test, run when the program waits for the key after the
    // ones given so far (the screen then is what the sysop sees there).
    void then(std::function<void()> step)
    {
        device.keys.push_back(ScriptDevice::ACTION - int(device.actions.size()));
        device.actions.push_back(std::move(step));
    }

    kit::TextScreen& screen() { return term.textscreen(); }
    const kit::Cell& cell(int col, int row) { return screen().at(col, row); }
    std::uint8_t attr(int col, int row) { return cell(col, row).attr; }
    // The character bytes (code page 437) of n cells from (col, row) on.
    std::string text(int col, int row, int n)
    {
        std::string s;
        for (int c = col; c < col + n && c <= kit::TextScreen::cols; ++c) s.push_back(char(cell(c, row).ch));
        return s;
    }
    // All 80 characters of a row, and the same without trailing blanks.
    std::string row(int r) { return text(1, r, kit::TextScreen::cols); }
    std::string trimmedrow(int r)
    {
        std::string s = row(r);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // The cursor in window coordinates, as the program sees it.
    int cursorcol() { return screen().col; }
    int cursorrow() { return screen().row; }
};

// Runs f until it returns (false) or waits for a key the script does not
// have (true).
template <class F>
bool rununtilkey(F&& f)
{
    try {
        f();
    } catch (const WaitingForKey&) {
        return true;
    }
    return false;
}

// The console kit started on a script screen; the program's end throws
// ProgramEnded.
struct LocalKit : ScriptScreen {
    kit::Kit kit;
    LocalKit()
    {
        kit::startkit(kit, term, clock);
        kit.onexit = [](int code) { throw ProgramEnded{code}; };
    }
};

}  // namespace testing_support
