// NODE.DAB, the host's node status file: records read and written under
// their 15-byte locks, the status line of a node, and the list of nodes in use.
#include "kit/nodes.h"

#include "kit/output.h"
#include "kit/usernames.h"

namespace kit {

using records::NodeRecord;

namespace {

// A lock held by another node is usually released within moments, so a
// refused lock is simply tried again at once.
constexpr int readattempts = 100;

// Nodes count from 1, so node 3's record starts two record sizes into the file.
std::int64_t offsetof_node(int node) { return std::int64_t(node - 1) * NodeRecord::size; }

bool sysoplevel(const Kit& kit) { return kit.session.level >= 90; }

// Entries left null are codes showaction handles itself (8, 16, 17, 18) or has no text for; codes
// past the table come back null too.
const char* actiontext(std::uint8_t action) {
    static const char* const texts[] = {
        "at main menu",          "reading messages",           "reading mail",       "sending mail",
        "reading text files",    "reading sent mail",          "posting message",    "posting auto-message",
        nullptr,                 "changing defaults",          "at transfer menu",   "downloading",
        "uploading",             "transferring bidirectional", "listing files",      "logging on",
        nullptr,                 nullptr,                      nullptr,              "in chat section",
        "performing sysop activities", "transferring QWK packet",
    };
    // A null result makes showaction print the action code as a number.
    return action < std::size(texts) ? texts[action] : nullptr;
}

void showaction(Kit& kit, const NodeRecord& r) {
    const SessionData& s = kit.session;
    switch (r.action) {
    case 8:
        // aux 0 means the menu; otherwise aux 3 names programnames[2], and a missing or empty name
        // gives the generic text.
        if (r.aux == 0) {
            showtext(kit, "at external program menu");
        } else {
            std::size_t i = r.aux - 1u;
            if (i < s.programnames.size() && !s.programnames[i].empty())
                showformat(kit, "running %s", s.programnames[i].c_str());
            else
                showtext(kit, "running external program");
        }
        return;
    case 16: showformat(kit, "in local chat with %s", s.sysopname.c_str()); return;
    case 17:
        if (r.aux == 0) {
            showtext(kit, "in multinode global chat channel");
        } else {
            // Only the low byte of aux is the channel number; any bit of 0x1F00 adds an asterisk
            // after it.
            showformat(kit, "in multinode chat channel %d", r.aux & 0xFF);
            if (r.aux & 0x1F00) showtext(kit, "*");
        }
        return;
    case 18: showformat(kit, "chatting with %s", s.chatname.c_str()); return;
    case 22: showformat(kit, "in private chat with node %u", unsigned(r.aux)); return;
    case 23: showformat(kit, "paging node %u for private chat", unsigned(r.aux)); return;
    case 24: showformat(kit, "retrieving from device #%d", int(r.aux)); return;
    default:
        if (const char* t = actiontext(r.action))
            showtext(kit, t);
        else
            showformat(kit, "%d", int(r.action));
    }
}

// The caller on the node, what they do and how they are connected.
void showuser(Kit& kit, const NodeRecord& r) {
    setattr(kit, 10);
    // The name is shown in attribute 10 and the rest in 2; an anonymous caller's name is shown
    // only to sysop level.
    if ((r.flags & records::NODEF_ANON) && !sysoplevel(kit))
        showtext(kit, "UNKNOWN USER");
    else
        showtext(kit, username(kit, r.user));
    setattr(kit, 2);
    showtext(kit, " ");
    showaction(kit, r);
    if (r.rate)
        showformat(kit, " at %ubps", unsigned(r.rate));
    else
        showtext(kit, " locally");
    // aux 815 gives hour 13, minute 35, shown as 01:35 pm; aux 30 gives hour 0, shown as 12:30 am.
    if (r.action == 11) {
        // The end of a download, in minutes after midnight, on a 12-hour clock.
        int hour = r.aux / 60, minute = r.aux % 60;
        const char* half = hour >= 12 ? "pm" : "am";
        if (hour == 0) hour = 12;
        else if (hour > 12) hour -= 12;
        showformat(kit, " ETA %02d:%02d %s", hour, minute, half);
    }
}

void showstatus(Kit& kit, const NodeRecord& r) {
    // A status outside 0 to 9 prints nothing.
    switch (r.status) {
    case 0: showtext(kit, "Waiting for call"); break;
    case 1: showtext(kit, "At logon prompt"); break;
    case 2:
        setattr(kit, 10);
        showtext(kit, "New user");
        setattr(kit, 2);
        showtext(kit, " applying for access ");
        if (r.rate)
            showformat(kit, "at %ubps", unsigned(r.rate));
        else
            showtext(kit, "Locally");
        break;
    case 3: showuser(kit, r); break;
    // Status 4 looks like an idle node to callers below sysop level.
    case 4:
        if (sysoplevel(kit))
            showuser(kit, r);
        else
            showtext(kit, "Waiting for call");
        break;
    case 5: showtext(kit, "Offline"); break;
    case 6: showtext(kit, "Networking"); break;
    case 7: showtext(kit, "Waiting for all nodes to become inactive"); break;
    case 8: showtext(kit, "Running external event"); break;
    case 9: showformat(kit, "Waiting for node %d to finish external event", int(r.aux)); break;
    default: break;
    }
}

void showflags(Kit& kit, const NodeRecord& r) {
    using namespace records;
    const std::uint16_t f = r.flags;
    // The parenthesised group is shown to everyone, with either message flag giving one M; the
    // bracketed group after it is shown only at sysop level.
    if (f & (NODEF_LOCK | NODEF_USERMSG | NODEF_NOPAGE | NODEF_AUTOANSWER | NODEF_NODEMSG)) {
        std::string s = " (";
        if (f & NODEF_AUTOANSWER) s += 'A';
        if (f & NODEF_LOCK) s += 'L';
        if (f & (NODEF_USERMSG | NODEF_NODEMSG)) s += 'M';
        if (f & NODEF_NOPAGE) s += 'P';
        showtext(kit, s + ")");
    }
    if (!sysoplevel(kit)) return;
    if ((f & (NODEF_ANON | NODEF_INTERRUPT | NODEF_UPDATE | NODEF_RERUN | NODEF_EVENT | NODEF_DOWN)) ||
        r.status == NODE_HIDDEN) {
        std::string s = " [";
        if (f & NODEF_ANON) s += 'A';
        if (f & NODEF_INTERRUPT) s += 'I';
        if (f & NODEF_RERUN) s += 'R';
        if (f & NODEF_UPDATE) s += 'U';
        if (r.status == NODE_HIDDEN) s += 'Q';
        if (f & NODEF_EVENT) s += 'E';
        if (f & NODEF_DOWN) s += 'D';
        showtext(kit, s + "]");
    }
    if (r.errors) {
        setattr(kit, 0x8C);
        // Errors are shown in attribute 0x8C, with the plural from two errors on.
        showformat(kit, " %d error%s", int(r.errors), r.errors >= 2 ? "s" : "");
    }
}

}  // namespace

// Up to readattempts tries; the lock is taken once and kept across the later tries, and a refused
// lock uses up a try. After a successful locked read the lock stays held until writenode releases
// it.
bool readnode(Kit& kit, int node, NodeRecord& rec, bool lock) {
    const std::int64_t at = offsetof_node(node);
    auto bytes = rec.encode();
    bool locked = false;
    for (int attempt = 0; attempt < readattempts; ++attempt) {
        // Seeks on every try, since a short read may have moved the file position.
        kit.nodefile.seek(at);
        if (lock) {
            if (!locked && !kit.nodefile.lockrange(at, NodeRecord::size)) continue;
            locked = true;
        }
        long got = kit.nodefile.read(bytes.data(), bytes.size());
        if (got == long(NodeRecord::size)) {
            rec = NodeRecord::decode(bytes.data());
            return true;
        }
    }
    // Nobody will write this record back, so its lock must not outlive the call.
    if (locked) kit.nodefile.unlockrange(at, NodeRecord::size);
    showformat(kit, "\aError unlocking and reading NODE.DAB\r\n");
    // The record is decoded from whatever the last read left in the buffer, which starts as the
    // record passed in.
    rec = NodeRecord::decode(bytes.data());
    return false;
}

// Always unlocks the range, so a locked readnode followed by this call brackets each change to a
// record.
void writenode(Kit& kit, int node, const NodeRecord& rec) {
    const std::int64_t at = offsetof_node(node);
    auto bytes = rec.encode();
    kit.nodefile.seek(at);
    long put = kit.nodefile.write(bytes.data(), bytes.size());
    kit.nodefile.unlockrange(at, NodeRecord::size);
    if (put != long(NodeRecord::size)) showformat(kit, "\aError writing NODE.DAB for node %u\r\n", unsigned(node));
}

bool changenodeflags(Kit& kit, int node, std::uint16_t set, std::uint16_t clear) {
    NodeRecord rec;
    if (!readnode(kit, node, rec, true)) return false;
    // Clearing is applied after setting, so a bit named in both ends up clear.
    rec.flags = std::uint16_t((rec.flags | set) & ~clear);
    writenode(kit, node, rec);
    return true;
}

// One line per node: number in attribute 15, then status and flags in 2, ended by a line feed.
void shownode(Kit& kit, int node, const NodeRecord& rec) {
    setattr(kit, 15);
    showformat(kit, "Node %2d: ", node);
    setattr(kit, 2);
    showstatus(kit, rec);
    showflags(kit, rec);
    emitchar(kit, '\n');
}

// The own node is shown only with includeself and never counted, so the result is the number of
// other nodes listed. A result of 0 means "No other active nodes." was printed.
int whosonline(Kit& kit, bool includeself) {
    emitchar(kit, '\n');
    int count = 0;
    for (int n = 1; n <= kit.session.totalnodes; ++n) {
        NodeRecord rec;
        readnode(kit, n, rec, false);
        if (n == kit.session.nodenum) {
            if (includeself) shownode(kit, n, rec);
            continue;
        }
        if (rec.status == records::NODE_INUSE || (rec.status == records::NODE_HIDDEN && sysoplevel(kit))) {
            shownode(kit, n, rec);
            ++count;
            // The first node listed becomes the message default when none is remembered.
            if (kit.lastnodemsg == 0) kit.lastnodemsg = std::uint8_t(n);
        }
    }
    if (count == 0) showtext(kit, "\x01nNo other active nodes.\r\n");
    return count;
}

}  // namespace kit
