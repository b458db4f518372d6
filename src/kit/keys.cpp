// Key input: pushed keys before the terminal's, the Ctrl-C abort, the
// pop-ups on Ctrl-P and Ctrl-U, and the key wait that ends the door when the
// caller is idle too long, out of time or gone.
#include "kit/keys.h"

#include <string_view>

#include "kit/output.h"

namespace kit {

namespace {

// Runs a pop-up between the current line and its copy written again below
// it, so the caller sees the interrupted prompt once more. A pop-up nested
// deeper than the save slots allow is not opened.
bool popup(Kit& kit, const std::function<void(Kit&)>& dialog)
{
    if (!dialog) return false;
    if (!putlineaside(kit)) return false;
    emitchar(kit, '\n');
    dialog(kit);
    emitchar(kit, '\n');
    restoreline(kit);
    kit.con.linecount = 0;
    return true;
}

bool ringempty(const Kit& kit) { return kit.con.keyread == kit.con.keywrite; }

// The mode's filters of a key wait: a line feed never counts as a key, and
// the digit and letter modes drop the other printable keys.
bool passes(std::uint8_t key, std::uint16_t mode)
{
    bool printable = key >= 32 && key <= 126;
    bool digit = key >= '0' && key <= '9';
    bool letter = (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
    return !(key == 10 || ((mode & WK_DIGITS) && printable && !digit) || ((mode & WK_LETTERS) && printable && !letter));
}

std::uint8_t withcase(std::uint8_t key, std::uint16_t mode)
{
    if ((mode & WK_UPPER) && key >= 'a' && key <= 'z') return static_cast<std::uint8_t>(key - 32);
    return key;
}

// The local keyboard: a key's character code, or the scan code of a key
// without one, with extkey telling which. No ring, no pop-ups, no abort.
std::uint8_t pollkeylocal(Kit& kit)
{
    int k = kit.term->readkey();
    if (k < 0) return 0;
    kit.local->extkey = (k & KEY_EXTENDED) ? 1 : 0;
    return static_cast<std::uint8_t>(k & 0xFF);
}

// The local key wait: no idle or time limit and no host; the mode's filters
// and upper-casing apply to keys with a character code.
std::uint8_t waitkeylocal(Kit& kit, std::uint16_t mode)
{
    kit.con.linecount = 0;
    for (;;) {
        std::uint8_t key = pollkey(kit);
        if (key == 0) {
            kit.term->waitinput(-1);
            continue;
        }
        if (kit.local->extkey) return key;
        if (passes(key, mode)) return withcase(key, mode);
    }
}

// The next key of an escape sequence, waiting up to the escape pause for it;
// 0 when none came.
std::uint8_t sequencekey(Kit& kit)
{
    std::uint8_t key = pollkey(kit);
    if (key == 0 && ringempty(kit)) {
        kit.term->waitinput(kit.con.escapems);
        key = pollkey(kit);
    }
    return key;
}

// The key that ESC starts. Terminals send their editing and cursor keys as
// ESC [ parameters final, or ESC O final, the final byte being one from 64
// to 126. Every such sequence is read to its final byte, so none of it is
// typed as keys; the common ones become the editing keys the line editor
// knows, as the local keyboard's extended keys do, and the rest are dropped
// (0). An ESC with nothing after it is the ESC key; a key after it that
// starts no sequence goes back to the ring to be read next.
std::uint8_t escapekey(Kit& kit)
{
    std::uint8_t intro = sequencekey(kit);
    if (intro == 0) return 27;
    if (intro != '[' && intro != 'O') {
        stuffkey(kit, intro);
        return 27;
    }
    // The parameter bytes; only short ones name a key, longer ones are read
    // to their end all the same.
    char params[8];
    std::size_t count = 0;
    std::uint8_t final = 0;
    for (;;) {
        std::uint8_t b = sequencekey(kit);
        if (b >= 64 && b <= 126) {
            // The Linux console's function keys are ESC [ [ and a letter.
            if (intro == '[' && b == '[' && count == 0) {
                params[count++] = '[';
                continue;
            }
            final = b;
            break;
        }
        // Before the final byte, ESC [ takes only parameter and intermediate
        // bytes (32-63), and ESC O none at all. Anything else breaks the
        // sequence off and is a key of its own.
        if (intro == 'O' || b < 32 || b > 63) {
            if (b != 0) stuffkey(kit, b);
            return 0;
        }
        if (count < sizeof params) params[count] = char(b);
        ++count;
    }
    const std::string_view p(params, count <= sizeof params ? count : 0);
    if (count != 0 && final != '~') return 0;
    switch (final) {
        case 'H': return 2;    // Home
        case 'F': return 5;    // End
        case 'C': return 6;    // Right
        case 'D': return 29;   // Left
        case '~':
            if (p == "1" || p == "7") return 2;  // Home
            if (p == "4" || p == "8") return 5;  // End
            if (p == "2") return 31;             // Insert
            if (p == "3") return 127;            // Delete
            return 0;
        default: return 0;
    }
}

}  // namespace

std::uint8_t editingkey(int scan)
{
    switch (scan) {
        case 71: return 2;    // Home
        case 72: return 30;   // Up
        case 75: return 29;   // Left
        case 77: return 6;    // Right
        case 79: return 5;    // End
        case 80: return 13;   // Down
        case 82: return 31;   // Insert
        case 83: return 127;  // Delete
        default: return 0;
    }
}

std::uint8_t pollkey(Kit& kit)
{
    ConsoleState& c = kit.con;
    // Everything shown so far must be on the caller's screen before a key.
    flushoutput(kit);
    if (kit.local) return pollkeylocal(kit);
    if (kit.term->takebreak()) onbreak(kit);

    std::uint8_t key;
    if (!ringempty(kit)) {
        key = c.keyring[c.keyread];
        c.keyread = (c.keyread + 1) % 256;
    } else {
        int k = kit.term->readkey();
        if (k < 0) {
            if (kit.term->gone()) checkhost(kit);
            key = 0;
        } else if (k & KEY_EXTENDED) {
            // Local editing keys go straight to the program: no pop-up, no abort.
            return editingkey(k & 0xFF);
        } else {
            key = static_cast<std::uint8_t>(k);
            // On a UTF-8 terminal (a modern one) the Backspace key sends 127;
            // terminal programs made for BBSes send 8 and keep 127 for Delete.
            if (key == 127 && kit.utf8) key = 8;
        }
    }

    if (key == 16 || key == 30) {
        if (!c.msgbusy) {
            c.msgbusy = 1;
            popup(kit, kit.messagedialog);
            c.msgbusy = 0;
        }
        key = 0;
    } else if (key == 21) {
        popup(kit, kit.onlinelist);
        key = 0;
    } else if (key == 3) {
        c.abortflag = 1;
    } else if (key != 0 && c.abortflag) {
        key = 3;
    }

    if (key == 0 && c.desqview) releasetime(kit);
    return key;
}

std::uint8_t waitkey(Kit& kit, std::uint16_t mode)
{
    if (kit.local) return waitkeylocal(kit, mode);
    ConsoleState& c = kit.con;
    c.linecount = 0;
    c.abortflag = 0;
    bool bellsrung = false;
    const std::int64_t start = kit.clock->now();
    for (;;) {
        std::uint8_t key = pollkey(kit);
        const bool idle = key == 0;
        // A dropped sequence counts as a dropped key.
        if (key == 27) key = escapekey(kit);
        const std::int64_t now = kit.clock->now();
        if (key != 0) {
            if (passes(key, mode)) return withcase(key, mode);
        } else {
            checktime(kit);
            if (now - start >= c.warnsecs && !bellsrung) {
                for (int k = 0; k < 5; ++k) emitchar(kit, 7);
                bellsrung = true;
            }
            checkhost(kit);
        }
        // Dropped keys do not count as activity: the idle time runs from the
        // start of the wait.
        if (now - start >= c.hangupsecs) {
            c.ending = true;
            showtext(kit, "\r\nInactive too long.\r\n");
            endprogram(kit, 0);
        }
        // Block until a key comes or a second has passed, so the limits
        // above keep being checked without holding the processor.
        if (idle && ringempty(kit)) kit.term->waitinput(1000);
    }
}

void checktime(Kit& kit)
{
    const SessionData& s = kit.session;
    if (s.level >= 90) return;
    if (kit.clock->now() - s.starttime > s.timeleft) {
        kit.con.ending = true;
        showtext(kit, "\x01_\n\x01r\x01hTime's up.\n");
        endprogram(kit, 0);
    }
}

void checkhost(Kit& kit)
{
    // A hang-up ends the door whatever the drop file said about watching the
    // host: there is nobody left to talk to.
    if (kit.term->gone()) endprogram(kit, 0);
}

void stuffkey(Kit& kit, std::uint8_t key)
{
    ConsoleState& c = kit.con;
    c.keyring[c.keywrite] = key;
    c.keywrite = (c.keywrite + 1) % 256;
}

void releasetime(Kit&)
{
    // Nothing to do: key waits block in the terminal instead of polling.
}

int onbreak(Kit& kit)
{
    kit.con.abortflag = 1;
    return 1;
}

}  // namespace kit
