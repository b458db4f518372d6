// The shared-mode open every node uses for the door's files, showing a text
// file, and the small text, number and wait helpers.
#include "kit/shared.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "kit/localconsole.h"
#include "kit/output.h"
#include "platform/programinfo.h"
#include "records/text.h"

namespace kit {

namespace {

// Retries of an open refused for sharing: the first ones follow at once, the
// rest give the processor away for a moment each.
constexpr int nopen_maxretries = 50;
constexpr int nopen_quickretries = 10;
constexpr int nopen_collisionreport = 25;

// The timer tick the waits are counted in.
constexpr unsigned tickms = 55;

}  // namespace

platform::File nopen(Kit& kit, std::string_view path, unsigned access, platform::OpenError* error) {
    using platform::OpenError;
    using platform::Share;
    Share share = (access & platform::ACC_READWRITE) == platform::ACC_READ ? Share::denywrite : Share::denyall;
    OpenError dummy = OpenError::none;
    OpenError& err = error ? *error : dummy;
    platform::File f = platform::File::open(path, access, share, &err);
    int retries = 0;
    while (!f && err == OpenError::denied && retries < nopen_maxretries) {
        ++retries;
        if (retries > nopen_quickretries) {
            if (kit.local)
                kit.clock->sleepms(50);
            else
                timedwait(kit, 50);
        }
        f = platform::File::open(path, access, share, &err);
    }
    // The caller's messages must not lose the reason of a failed open.
    int reason = errno;
    std::string shown(path);
    if (f && kit.local && retries > 0)
        showformat(kit, "\r\n!$!$!$ NOPEN COLLISION - File: %s Count: %d\r\n", shown.c_str(), retries);
    else if (f && retries > nopen_collisionreport)
        showformat(kit, "\r\nNOPEN COLLISION - File: %s Count: %d\r\n", shown.c_str(), retries);
    if (!f && err == OpenError::denied) showtext(kit, "\a\r\nNOPEN: ACCESS DENIED\r\n\a");
    // A link or FIFO under a file's name is somebody's attack or mistake:
    // the sysop's log says which file it was.
    if (!f && err == OpenError::notregular) {
        std::string line = "cannot open " + platform::fullpath(platform::resolvepath(path)) + ": " +
                           std::string(platform::refusalreason(reason)) + " (refused)";
        platform::logline(kit.program, line);
    }
    errno = reason;
    return f;
}

AppendResult appendwhole(Kit& kit, std::string_view path, std::string_view bytes, Appended* where) {
    bool existed = platform::isregularfile(path);
    platform::File f = nopen(kit, path, platform::ACC_WRITE | platform::ACC_CREATE | platform::ACC_APPEND);
    if (!f) return AppendResult::openfailed;
    Appended done{f.path(), f.size(), std::string(bytes), !existed};
    if (done.at < 0) return AppendResult::writefailed;
    if (f.write(bytes) != long(bytes.size()) || !f.sync()) {
        f.truncate(done.at);
        f.sync();
        f.close();
        if (done.created && done.at == 0) platform::removefile(done.path);
        return AppendResult::writefailed;
    }
    // A new file's name must last as long as its bytes.
    bool named = !done.created || platform::syncdir(platform::parentdir(done.path));
    if (!f.close() || !named) {
        // The file may be whole or not; either way it is not known to be on
        // the disk, so the bytes come out again.
        takeback(kit, done);
        return AppendResult::writefailed;
    }
    if (where) *where = std::move(done);
    return AppendResult::done;
}

bool takeback(Kit& kit, const Appended& a) {
    if (a.at < 0) return true;
    platform::File f = nopen(kit, a.path, platform::ACC_READWRITE);
    // The sysop may have deleted the file since, and these bytes with it.
    if (!f) return errno == ENOENT;
    std::int64_t size = f.size();
    std::int64_t length = std::int64_t(a.bytes.size());
    // The bytes lie where they were put, or further up when the sysop has
    // cleared the part of the file before them since (what came after the
    // part the sysop saw stays, at the start of the file).
    std::string head(std::size_t(std::max<std::int64_t>(0, std::min(size, a.at + length))), '\0');
    if (!f.seek(0) || f.read(head.data(), head.size()) != long(head.size())) return false;
    std::size_t found = head.rfind(a.bytes);
    if (found == std::string::npos) return false;
    std::int64_t at = std::int64_t(found), end = at + length;
    std::string after(std::size_t(size - end), '\0');
    if (!after.empty() && (!f.seek(end) || f.read(after.data(), after.size()) != long(after.size()))) return false;
    if (!after.empty() && (!f.seek(at) || f.write(after) != long(after.size()))) return false;
    std::int64_t left = size - std::int64_t(a.bytes.size());
    if (!f.truncate(left) || !f.sync()) return false;
    if (!f.close()) return false;
    if (a.created && left == 0) return platform::removefile(a.path) && platform::syncdir(platform::parentdir(a.path));
    return true;
}

std::int64_t printfile(Kit& kit, std::string path) {
    for (char& c : path) c = char(std::toupper(static_cast<unsigned char>(c)));
    // On the sysop's screen the messages go straight to the console, and a
    // page just cleared by a form feed gets no empty line first.
    auto say = [&kit](const char* format, auto... values) {
        if (kit.local)
            printcolor(kit, format, values...);
        else
            showformat(kit, format, values...);
    };
    if (!kit.local)
        emitchar(kit, '\n');
    else if (!kit.local->screencleared)
        writecolor(kit, "\r\n");
    // Shown texts may be links the sysop made, but only to regular files: a
    // FIFO would hold the door until somebody wrote to it.
    platform::File f = nopen(kit, path, platform::ACC_READ | platform::ACC_REGULAR);
    if (!f) {
        say("File not Found: %s\r\n", path.c_str());
        return -1;
    }
    // Shown a block at a time, so a text of any size takes no more memory
    // than a block; a Ctrl-C or a caller gone stops it.
    char block[16384];
    std::string carry;
    std::int64_t shown = 0;
    bool ended = false;
    while (!ended && !kit.con.abortflag && !(kit.term && kit.term->gone())) {
        long got = f.read(block, sizeof block);
        if (got < 0) {
            shown = -1;
            break;
        }
        if (got == 0) break;
        shown += got;
        std::string text = std::move(carry);
        carry.clear();
        text.append(block, std::size_t(got));
        // The file is shown as the text it holds: a NUL ends it.
        std::size_t nul = text.find('\0');
        if (nul != std::string::npos) {
            text.resize(nul);
            ended = true;
        }
        // A Ctrl-A at a block's end has its code in the next block.
        if (!ended && !text.empty() && text.back() == '\x01') {
            carry = "\x01";
            text.pop_back();
        }
        showtext(kit, text);
    }
    f.close();
    kit.con.abortflag = 0;
    return shown;
}

std::size_t trimright(std::string& text, records::Trim trim) {
    text.resize(records::trimmed(text, trim).size());
    return text.size();
}

int fileexists(std::string_view pattern) { return platform::findfiles(pattern).empty() ? 0 : 1; }

std::int32_t filesize(std::string_view pattern) {
    auto found = platform::findfiles(pattern);
    if (found.empty()) return -1;
    return std::int32_t(platform::filesizeof(found.front()));
}

std::string withcommas(std::uint32_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::uint32_t hextolong(std::string_view text) {
    std::uint32_t value = 0;
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        if (b == 0 || b == ' ') break;
        value = value * 16 + (b & 0x0F) + ((b & 0x40) ? 9 : 0);
    }
    return value;
}

void timedwait(Kit& kit, std::uint16_t ms) {
    unsigned wait = std::min<unsigned>(ms, 30000);
    wait = wait > 10 ? wait - 10 : 0;
    // The wait ends once more ticks than this have passed, so it lasts one
    // tick more than the count; it is slept a tick at a time so that a
    // Ctrl-Break ends it early.
    unsigned ticks = wait / tickms + 1;
    if (kit.term) kit.term->flush();
    for (unsigned i = 0; i < ticks; ++i) {
        kit.clock->sleepms(tickms);
        if (kit.term && kit.term->takebreak()) {
            // The break still counts as a break for the rest of the door.
            kit.con.abortflag = 1;
            break;
        }
    }
}

}  // namespace kit
