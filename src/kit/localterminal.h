// The sysop's own screen and keyboard as a kit terminal: bytes written by the
// kit go to the text screen model at the cursor, and a device puts the model
// on a real terminal and reads the keys (curses for vsysop, a script in tests).
#pragma once

#include <string>
#include <string_view>

#include "kit/screen.h"
#include "kit/terminal.h"

namespace kit {

class ScreenDevice {
public:
    virtual ~ScreenDevice() = default;
    // Makes the terminal show the screen as it is now (and rings its bells).
    virtual void show(TextScreen& screen) = 0;
    // The next key: its byte, KEY_EXTENDED | scan code for a key without a
    // character, or -1 when none came within timeout_ms (-1: wait for one).
    virtual int readkey(int timeout_ms) = 0;
    // Gives the terminal back as it was found, then writes `lastwords` to it.
    virtual void restore(std::string_view lastwords) { (void)lastwords; }
};

class LocalTerminal : public Terminal {
public:
    explicit LocalTerminal(ScreenDevice& device) : device_(device) {}

    TextScreen* screen() override { return &screen_; }
    TextScreen& textscreen() { return screen_; }

    // Text for the real terminal once the screen is gone: a message printed
    // "to standard output" by a program that ends.
    std::string lastwords;

    void put(std::string_view bytes) override;
    int readkey() override;
    void waitinput(int ms) override;
    bool gone() override { return false; }
    void flush() override { device_.show(screen_); }
    void restore() override;

private:
    ScreenDevice& device_;
    TextScreen screen_;
    int pending_ = -1;  // a key read by waitinput, not yet taken
    bool restored_ = false;
};

}  // namespace kit
