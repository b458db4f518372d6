// Start-up: reads the host's drop file XTRN.DAT (and INTRSBBS.DAT), opens the
// node file for the run and learns the layout of the user-name file.
#include "kit/dropfile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "kit/output.h"
#include "kit/shared.h"
#include "kit/usernames.h"
#include "platform/programinfo.h"
#include "records/text.h"

namespace kit {

namespace {

// Drop-file lines are read up to this many bytes (line end included); a
// longer line goes on as the next one. Hosts on Linux keep long directory
// paths in lines 5 and 6, so the limit is well above the old 80 bytes.
constexpr std::size_t maxline = 255;
// Control and data directories are kept up to this many bytes.
constexpr std::size_t maxdir = 127;

// The drop file read as a text stream: CR LF reads as LF, Ctrl-Z ends it.
class TextLines {
public:
    explicit TextLines(std::string content) : text_(std::move(content)) {
        std::size_t eof = text_.find('\x1a');
        if (eof != std::string::npos) text_.resize(eof);
    }
    // The next line with its line end, or nothing at the end of the file.
    bool next(std::string& line) {
        line.clear();
        if (at_ >= text_.size()) return false;
        while (at_ < text_.size() && line.size() < maxline) {
            char c = text_[at_++];
            if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') continue;
            line += c;
            if (c == '\n') break;
        }
        return true;
    }
    // Missing lines read as empty ones: their fields get zero or nothing.
    std::string get() {
        std::string line;
        next(line);
        return line;
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

std::int32_t number(std::string_view s) { return records::leadingnumber(s); }

std::string text(std::string_view line, std::size_t n) { return std::string(line.substr(0, n)); }

std::string trimmed(std::string_view line, std::size_t n) {
    std::string s = text(line, n);
    trimright(s);
    return s;
}

// A text line the caller or others are shown: bytes below 32 (the line end,
// a NUL that would cut a name short when it is compared or printed, escape
// codes) are dropped before the field's width is taken.
std::string shown(std::string_view line, std::size_t n) {
    // A TAB still ends the text, as in every line of the host's.
    line = line.substr(0, line.find('\t'));
    std::string s;
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 32) s += c;
    return trimmed(s, n);
}

bool endswithseparator(const std::string& dir) {
    return !dir.empty() && (dir.back() == '\\' || dir.back() == '/');
}

void addseparator(std::string& dir) {
    if (!dir.empty() && !endswithseparator(dir)) dir += '/';
}

// Lines 5 and 6: a directory relative to the node directory begins with a
// dot. Empty when it is longer than a directory is kept: cut short, it would
// name another directory.
std::string directory(const std::string& nodedir, std::string_view line) {
    std::string dir = line.starts_with('.') ? nodedir + std::string(line) : std::string(line);
    dir = trimmed(dir, dir.size());
    if (dir.size() > maxdir) return {};
    addseparator(dir);
    return dir;
}

// The caller sees the host's message; the sysop's log gets the reason and,
// for the drop file, where the node directory came from.
[[noreturn]] void cantopen(Kit& kit, const std::string& path, int error, std::string_view what,
                           std::string_view note = {}) {
    printdirect(kit, "Can't open %s\n", path.c_str());
    platform::logfailure(kit.program, what, path, error, note);
    endprogram(kit, 1);
}

std::string nodedirnote(const SessionData& s) {
    if (s.nodedirsource.empty()) return "no node directory: SBBSNODE is not set and none was given on the command line";
    return "node directory \"" + s.nodedir + "\" from " + s.nodedirsource;
}

std::string readwhole(Kit& kit, const std::string& path, std::string_view what, std::string_view note = {}) {
    platform::File f = platform::File::open(path, platform::ACC_READ, platform::Share::denynone);
    std::string content;
    if (!f || !f.readall(content)) cantopen(kit, path, errno, what, note);
    return content;
}

}  // namespace

DropFileFault parsedropfile(SessionData& s, std::string_view content) {
    TextLines in{std::string(content)};
    s.callername = shown(in.get(), 25);
    s.systemname = shown(in.get(), 40);
    s.sysopname = shown(in.get(), 40);
    s.chatname = shown(in.get(), 40);
    DropFileFault fault;
    for (std::string* dir : {&s.ctrldir, &s.datadir}) {
        std::string line = in.get();
        *dir = directory(s.nodedir, line);
        if (dir->empty() && !trimmed(line, line.size()).empty() && fault.kind == 0)
            fault = {3, dir == &s.ctrldir ? 5u : 6u, unsigned(maxdir)};
    }
    s.totalnodes = std::uint8_t(number(in.get()));
    s.nodenum = std::uint8_t(number(in.get()));
    s.timeleft = std::uint16_t(number(in.get()));
    std::string terminal = in.get();
    s.screenmode = terminal.starts_with('Y') ? 3 : terminal.starts_with('M') ? 1 : 0;
    s.screenrows = std::uint8_t(number(in.get()));
    s.line12number = number(in.get());
    s.level = std::int8_t(number(in.get()));
    in.get();  // line 14 carries nothing the door uses
    s.line15text = text(in.get(), 8);
    std::string line16 = in.get();
    s.line16char = line16.empty() ? 0 : line16[0];
    s.callernumber = std::uint16_t(number(in.get()));
    s.callerphone = shown(in.get(), 12);
    s.watchhost = std::uint8_t(number(in.get()));
    s.line20number = std::uint16_t(number(in.get()));
    s.line21hex = std::uint16_t(hextolong(trimmed(in.get(), maxline)));
    s.line22number = std::uint16_t(number(in.get()));
    s.line2324flags = 0;
    std::string flag = in.get();
    if (flag.starts_with('Y') || flag.starts_with('y')) s.line2324flags |= 1;
    flag = in.get();
    if (flag.starts_with('Y') || flag.starts_with('y')) s.line2324flags |= 2;
    for (auto& t : s.linetexts) t = trimmed(in.get(), 40);
    s.hoststatusaddr = std::uint32_t(number(in.get()));

    std::uint16_t count = std::uint16_t(number(in.get()));
    s.programnames.clear();
    try {
        s.programnames.reserve(count);
    } catch (const std::bad_alloc&) {
        return {1, 0, unsigned(count) * 2};
    }
    for (unsigned i = 0; i < count; ++i) {
        std::string line = in.get();
        try {
            s.programnames.push_back(shown(line, maxline));
        } catch (const std::bad_alloc&) {
            std::string name = line;
            return {2, i, unsigned(trimright(name) + 1)};
        }
    }

    for (int i = 0; i < 4; ++i) s.aftertexts[i] = text(in.get(), 26);
    s.expiration = hextolong(trimmed(in.get(), maxline));
    s.calleraddress = shown(in.get(), 30);
    s.callerlocation = shown(in.get(), 30);
    s.callerzip = shown(in.get(), 10);
    for (int i = 4; i < 6; ++i) s.aftertexts[i] = text(in.get(), 26);
    std::string release;
    s.releasemode = in.next(release) ? std::uint16_t(number(release)) : 0;
    s.aftertexts[6] = text(in.get(), 25);
    return fault;
}

int namewidthof(std::string_view head) { return head.size() > 25 && head[25] == '\r' ? 25 : 30; }

namespace {

void readdropfile(Kit& kit, const std::string& path) {
    DropFileFault fault = parsedropfile(kit.session, readwhole(kit, path, "open the drop file", nodedirnote(kit.session)));
    if (fault.kind == 3) {
        std::string note = "line " + std::to_string(fault.index) + " names a directory longer than " +
                           std::to_string(fault.bytes) + " bytes";
        cantopen(kit, path, ENAMETOOLONG, "use the drop file", note);
    }
    if (fault.kind == 1) {
        printdirect(kit, "Allocation error 1: %u\r\n", fault.bytes);
        endprogram(kit, 1);
    }
    if (fault.kind == 2) {
        printdirect(kit, "Allocation error 2 (%u): %u\r\n", fault.index, fault.bytes);
        endprogram(kit, 1);
    }
}

// The host leaves INTRSBBS.DAT for one start only: its address replaces the
// drop file's, and the file is consumed.
void readintrsbbs(Kit& kit) {
    std::string path = kit.session.nodedir + "INTRSBBS.DAT";
    if (!fileexists(path)) return;
    TextLines in(readwhole(kit, path, "open"));
    kit.session.hoststatusaddr = std::uint32_t(number(in.get()));
    platform::removefile(path);
}

void opennodefile(Kit& kit) {
    std::string path = kit.session.ctrldir + "NODE.DAB";
    kit.nodefile = platform::File::open(path, platform::ACC_READWRITE, platform::Share::denynone);
    if (!kit.nodefile) {
        int error = errno;
        showformat(kit, "\r\n\aError opening %s\r\n", path.c_str());
        platform::logfailure(kit.program, "open the node file", path, error);
        endprogram(kit, 1);
    }
}

void learnnamewidth(Kit& kit) {
    std::string path = namefilepath(kit);
    platform::File f = nopen(kit, path, platform::ACC_READ);
    if (!f) {
        int error = errno;
        printdirect(kit, "\r\n\aError opening %s\r\n", path.c_str());
        platform::logfailure(kit.program, "open the user-name file", path, error);
        endprogram(kit, 1);
    }
    char head[26] = {};
    long got = f.read(head, sizeof head);
    kit.namewidth = namewidthof(std::string_view(head, got > 0 ? std::size_t(got) : 0));
}

}  // namespace

void loadsession(Kit& kit) {
    addseparator(kit.session.nodedir);
    readdropfile(kit, kit.session.nodedir + "XTRN.DAT");
    readintrsbbs(kit);

    kit.session.starttime = kit.clock->now();
    kit.wrapcarry.clear();
    setattr(kit, 7);
    kit.con.hotkeyattr = 15;
    kit.con.hotkeytextattr = 2;
    kit.con.warnsecs = 180;
    kit.con.hangupsecs = 300;
    if (kit.term) kit.term->setidlelimit(kit.con.hangupsecs);
    kit.con.linecount = 0;
    kit.lastnodemsg = 0;
    kit.con.abortflag = 0;

    opennodefile(kit);
    learnnamewidth(kit);
}

}  // namespace kit
