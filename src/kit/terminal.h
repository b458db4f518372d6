// The two seams under the kit: where bytes and keys go (the caller's line for
// the door, the local screen for the sysop utility, a script in tests) and
// where the time comes from.
#pragma once

#include <cstdint>
#include <string_view>

namespace kit {

struct TextScreen;

// Extended keys (no character code) arrive as KEY_EXTENDED | scan code.
constexpr int KEY_EXTENDED = 0x100;

class Terminal {
public:
    virtual ~Terminal() = default;
    // Bytes for the caller, in order. The back end may collect them but must
    // have written them all before the next key wait returns to waiting.
    virtual void put(std::string_view bytes) = 0;
    // A waiting key without blocking: the byte, KEY_EXTENDED | scan code, or
    // -1 when none is waiting. Flushes output first.
    virtual int readkey() = 0;
    // Blocks until a key is waiting or ms milliseconds have passed (flushing
    // output first). Never spins.
    virtual void waitinput(int ms) = 0;
    // The caller is gone (end of input, hang-up, broken pipe).
    virtual bool gone() = 0;
    // A Ctrl-Break arrived since the last call.
    virtual bool takebreak() { return false; }
    // Clears "the local text screen" (nothing for the door on Linux).
    virtual void clearlocal() {}
    // Writes out whatever put has collected.
    virtual void flush() {}
    // The inactivity limit in seconds: output nobody takes for that long
    // counts as the caller gone, as a key wait that long ends the door.
    virtual void setidlelimit(int) {}
    // Gives the terminal back as it was found (the program is ending).
    virtual void restore() {}
    // The text screen behind a local terminal (the sysop's own screen, where
    // the kit positions the cursor and sets attributes directly); nullptr
    // for a byte stream such as the caller's line.
    virtual TextScreen* screen() { return nullptr; }
};

// A terminal with nobody on it: shows nothing, never has a key. For kit
// lookups made outside a caller's session.
class NullTerminal : public Terminal {
public:
    void put(std::string_view) override {}
    int readkey() override { return -1; }
    void waitinput(int) override {}
    bool gone() override { return false; }
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970 (UTC).
    virtual std::int64_t now() = 0;
    // Sleeps about ms milliseconds.
    virtual void sleepms(unsigned ms) = 0;
};

// The real clock.
class SystemClock : public Clock {
public:
    std::int64_t now() override;
    void sleepms(unsigned ms) override;
};

// One real clock for the whole program.
SystemClock& systemclock();

}  // namespace kit
