// Messages between nodes: text appended to the user and node message files
// in the data directory's MSGS, announced by flag bits in the receiver's
// node record, and shown (then emptied) by the receiving node.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "kit/nodes.h"
#include "kit/output.h"
#include "kit/shared.h"

namespace kit {

using records::NodeRecord;

namespace {

std::string usermsgpath(const Kit& kit, std::uint16_t user) {
    char name[32];
    std::snprintf(name, sizeof name, "MSGS\\%4.4u.MSG", unsigned(user));
    return kit.session.datadir + name;
}

std::string nodemsgpath(const Kit& kit, int node) {
    char name[32];
    std::snprintf(name, sizeof name, "MSGS\\N%3.3u.MSG", unsigned(node));
    return kit.session.datadir + name;
}

bool inuse(const NodeRecord& r) { return r.status == records::NODE_INUSE || r.status == records::NODE_HIDDEN; }

enum class Take { done, openfailed, nomemory, shortread };
// Reads the whole message file and empties it before anything is shown: a
// message appended meanwhile waits for the next reading.
Take takemessages(Kit& kit, const std::string& path, std::string& text, std::int64_t& length) {
    platform::File f = nopen(kit, path, platform::ACC_READWRITE);
    if (!f) return Take::openfailed;
    length = f.size();
    try {
        text.assign(std::size_t(length), '\0');
    } catch (const std::bad_alloc&) {
        return Take::nomemory;
    }
    f.seek(0);
    std::size_t got = 0;
    while (got < text.size()) {
        long n = f.read(text.data() + got, text.size() - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    if (got != text.size()) return Take::shortread;
    f.truncate(0);
    f.close();
    // The messages are shown as text: a NUL ends them.
    text.resize(std::min(text.size(), text.find('\0')));
    return Take::done;
}

}  // namespace

bool postusermsg(Kit& kit, std::uint16_t user, std::string_view text, Appended* where) {
    // One write, so a reader never sees half a message; a write that fails
    // part way is taken back, or the receiver would show half a message and
    // the next one would run on from its middle.
    std::string path = usermsgpath(kit, user);
    switch (appendwhole(kit, path, text, where)) {
    case AppendResult::openfailed:
        showformat(kit, "\aError opening/creating %s for creat/append access\r\n", path.c_str());
        return false;
    case AppendResult::writefailed:
        showformat(kit, "\aError writing %u bytes to %s\r\n", unsigned(text.size()), path.c_str());
        return false;
    case AppendResult::done: break;
    }
    return true;
}

void announceusermsg(Kit& kit, std::uint16_t user) {
    // The user may be on at several nodes: every one of them is told.
    for (int n = 1; n <= kit.session.totalnodes; ++n) {
        NodeRecord rec;
        readnode(kit, n, rec, false);
        if (rec.user == user && inuse(rec) && !(rec.flags & records::NODEF_USERMSG))
            changenodeflags(kit, n, records::NODEF_USERMSG, 0);
    }
}

void sendusermsg(Kit& kit, std::uint16_t user, std::string_view text) {
    if (postusermsg(kit, user, text)) announceusermsg(kit, user);
}

void sendnodemsg(Kit& kit, int node, std::string_view text) {
    std::string path = nodemsgpath(kit, node);
    switch (appendwhole(kit, path, text)) {
    case AppendResult::openfailed: printdirect(kit, "Couldn't open %s for append\r\n", path.c_str()); return;
    case AppendResult::writefailed:
        printdirect(kit, "Error writing %u bytes to %s\r\n", unsigned(text.size()), path.c_str());
        return;
    case AppendResult::done: break;
    }
    NodeRecord rec;
    readnode(kit, node, rec, false);
    if (inuse(rec) && !(rec.flags & records::NODEF_NODEMSG)) changenodeflags(kit, node, records::NODEF_NODEMSG, 0);
}

void showusermsgs(Kit& kit, std::uint16_t user) {
    std::string path = usermsgpath(kit, user);
    if (filesize(path) < 1) return;
    std::string text;
    std::int64_t length = 0;
    switch (takemessages(kit, path, text, length)) {
    case Take::openfailed: showformat(kit, "\aError opening %s for read/write access\r\n", path.c_str()); return;
    case Take::nomemory:
        showformat(kit, "\aError allocating %u bytes of memory for %s\r\n", unsigned(length + 1), path.c_str());
        return;
    case Take::shortread:
        showformat(kit, "\aError reading %u bytes from %s\r\n", unsigned(length), path.c_str());
        return;
    case Take::done: break;
    }
    NodeRecord self;
    readnode(kit, kit.session.nodenum, self, false);
    if (self.action == 0 || self.action == 10) emitchar(kit, '\n');
    if (self.flags & records::NODEF_USERMSG) changenodeflags(kit, kit.session.nodenum, 0, records::NODEF_USERMSG);
    showtext(kit, text);
}

void shownodemsgs(Kit& kit) {
    changenodeflags(kit, kit.session.nodenum, 0, records::NODEF_NODEMSG);
    std::string path = nodemsgpath(kit, kit.session.nodenum);
    if (filesize(path) < 1) return;
    std::string text;
    std::int64_t length = 0;
    switch (takemessages(kit, path, text, length)) {
    case Take::openfailed: printdirect(kit, "Couldn't open %s for read/write\r\n", path.c_str()); return;
    case Take::nomemory:
        printdirect(kit, "Couldn't allocate %lu bytes for %s\r\n", static_cast<unsigned long>(length + 1),
                    path.c_str());
        return;
    case Take::shortread:
        printdirect(kit, "Couldn't read %lu bytes from %s\r\n", static_cast<unsigned long>(length), path.c_str());
        return;
    case Take::done: break;
    }
    showtext(kit, text);
}

void checknode(Kit& kit) {
    NodeRecord self;
    readnode(kit, kit.session.nodenum, self, false);
    if (self.flags & records::NODEF_USERMSG) showusermsgs(kit, kit.session.callernumber);
    if (self.flags & records::NODEF_NODEMSG) shownodemsgs(kit);
    if (self.flags & records::NODEF_INTERRUPT) endprogram(kit, 0);
}

}  // namespace kit
