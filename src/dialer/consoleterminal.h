// The callout utility's console: plain output on standard output for the
// sysop or the batch job's log. It never reads keys.
#pragma once

#include <string_view>

#include "kit/terminal.h"
#include "platform/console.h"

namespace dialer {

class ConsoleTerminal : public kit::Terminal {
public:
    explicit ConsoleTerminal(platform::StdioConsole& console) : console_(console) {}
    void put(std::string_view bytes) override { console_.write(bytes); }
    int readkey() override { return -1; }
    void waitinput(int) override {}
    bool gone() override { return false; }
    void flush() override { console_.flush(); }
    // The sysop's screen is cleared; a log the output is redirected to gets
    // nothing.
    void clearlocal() override {
        if (console_.outputisterminal()) console_.write("\x1b[2J\x1b[H");
    }

private:
    platform::StdioConsole& console_;
};

}  // namespace dialer
