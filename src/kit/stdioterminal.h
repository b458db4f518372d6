// The door's terminal: the caller's line on standard input and output, as the
// host BBS hands it to the door.
#pragma once

#include <string>
#include <string_view>

#include "kit/kit.h"
#include "kit/terminal.h"
#include "platform/console.h"

namespace kit {

class StdioTerminal : public Terminal {
public:
    // Standard input and output by default; tests may hand in other ends.
    explicit StdioTerminal(int infd = 0, int outfd = 1) : console_(infd, outfd) {}

    // Raw mode and signal handlers; call once before the first output.
    void open() { console_.open(); }

    // Callers on UTF-8 terminals get the PC character set translated.
    bool utf8 = false;

    void put(std::string_view bytes) override;
    int readkey() override;
    void waitinput(int ms) override;
    bool gone() override { return console_.gone(); }
    bool takebreak() override { return console_.takebreak(); }
    void flush() override { console_.flush(); }
    void restore() override { console_.restore(); }
    void setidlelimit(int seconds) override { console_.setstalllimit(seconds); }

    platform::StdioConsole& console() { return console_; }

private:
    platform::StdioConsole console_;
};

// Wires a kit to the caller's line and the real clock, ending the program the
// usual way (flush, restore the terminal, exit). Takes kit.utf8 as it is now.
void usestdio(Kit& kit, StdioTerminal& term);

}  // namespace kit
