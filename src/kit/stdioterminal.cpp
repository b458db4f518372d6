// The door's terminal over the platform console: bytes are collected there
// and written in large pieces, always before the door waits for a key.
#include "kit/stdioterminal.h"

#include "kit/cp437.h"

namespace kit {

void StdioTerminal::put(std::string_view bytes)
{
    if (!utf8) {
        console_.write(bytes);
        return;
    }
    // Plain ASCII runs pass straight through; only high bytes grow.
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) continue;
        if (i > start) console_.write(bytes.substr(start, i - start));
        console_.write(cp437char(b));
        start = i + 1;
    }
    if (bytes.size() > start) console_.write(bytes.substr(start));
}

int StdioTerminal::readkey()
{
    // The console reports a lost caller as -2; gone() tells the kit.
    int key = console_.readkey(0);
    return key < 0 ? -1 : key;
}

void StdioTerminal::waitinput(int ms) { console_.waitinput(ms); }

void usestdio(Kit& kit, StdioTerminal& term)
{
    term.utf8 = kit.utf8;
    term.open();
    term.setidlelimit(kit.con.hangupsecs);
    kit.term = &term;
    kit.clock = &systemclock();
    usedefaultexit(kit);
}

}  // namespace kit
