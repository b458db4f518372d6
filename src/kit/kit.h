// The door kit's state: one Kit per program run (tests make their own). Every
// kit operation takes it as its first argument.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kit/session.h"
#include "kit/terminal.h"
#include "platform/files.h"

namespace kit {

// Console state of the output and key paths.
struct ConsoleState {
    std::uint8_t curattr = 0;
    char linebuf[512] = {};
    std::uint16_t linelen = 0;
    std::uint8_t linestartattr = 7;
    std::int8_t linecount = 0;
    std::uint8_t hotkeyattr = 15;
    std::uint8_t hotkeytextattr = 2;
    volatile std::uint8_t abortflag = 0;
    std::uint8_t keyring[256] = {};
    std::uint16_t keyread = 0;
    std::uint16_t keywrite = 0;
    std::uint16_t warnsecs = 180;
    std::uint16_t hangupsecs = 300;
    // How long a key wait waits for the byte after an escape before taking
    // it as the ESC key: the bytes of a terminal's key sequence arrive
    // together, so a lone ESC is known by the pause after it.
    std::uint16_t escapems = 500;
    std::uint16_t msgbusy = 0;
    // DESQview version; there is no multitasker to give time to on Linux.
    std::uint16_t desqview = 0;
    // Lines put aside while a pop-up runs.
    struct SavedLine {
        std::uint8_t attr = 7;
        std::string text;
    };
    std::uint8_t savedepth = 0;
    SavedLine saved[4];

    // The door is saying its last words (idle or time limit): no page pause
    // may wait for a key now.
    bool ending = false;

    // Bytes of a text being shown, collected so that a long text reaches the
    // terminal in a few large pieces. Empty whenever no text is being shown
    // and before every key read.
    char outbuf[2048] = {};
    std::uint16_t outlen = 0;
    std::uint8_t batching = 0;
};

// The colour letters' state on the local screen: the last colour letter
// applied and whether colours are bright. Every coloured output goes through
// it, so a text continues in the colour the one before it left.
struct ColourState {
    std::uint8_t last = 'Y';
    bool bright = true;
};

// The kit on the sysop's own screen (vsysop) rather than a caller's line:
// its state, and the sign for every operation to take the local form (direct
// screen output, form-feed paging, extended keys, colour letters).
struct LocalConsole {
    std::uint8_t pagelength = 15;   // the page pause comes after pagelength - 1 line feeds
    std::uint8_t screencleared = 0; // set by a form feed, cleared by a line feed
    std::uint16_t extkey = 0;       // 1: the last key read was an extended key (its scan code)
    ColourState colour;
};

struct Kit {
    Terminal* term = nullptr;
    Clock* clock = nullptr;
    SessionData session;
    ConsoleState con;

    // Line editor: the word carried over by word wrap.
    std::string wrapcarry;

    // Host files.
    platform::File nodefile;       // NODE.DAB, open for the whole run
    std::uint8_t lastnodemsg = 0;  // default node of the send-message prompt
    int namewidth = 25;            // 25 or 30: USER\NAME.DAT record width

    // Set on the local screen (startkit); empty on a caller's line.
    std::optional<LocalConsole> local;

    // Translate output from code page 437 to UTF-8 (option /UTF8); the
    // caller's Backspace key then sends 127.
    bool utf8 = false;

    // The program's name in the lines it leaves in the sysop's log.
    std::string_view program = "vbooth";

    // Pop-ups of pollkey. The node functions fill these in; empty hooks do nothing.
    std::function<void(Kit&)> messagedialog;  // Ctrl-P, Ctrl-^
    std::function<void(Kit&)> onlinelist;     // Ctrl-U

    // How the program ends (exit code). The default flushes the terminal and
    // exits the process; tests replace it with one that throws.
    std::function<void(int)> onexit;
};

// Ends the program with the exit code through kit.onexit (or, without one,
// like defaultexit).
[[noreturn]] void endprogram(Kit& kit, int code);

// The usual end: flush and restore the terminal, then leave the process.
[[noreturn]] void defaultexit(Kit& kit, int code);
// Sets kit.onexit to defaultexit. The kit must stay where it is from then on.
void usedefaultexit(Kit& kit);

}  // namespace kit
