// The send-message pop-up (Ctrl-P): pick a node from the list of nodes in
// use, or all of them, type a line, and it is delivered as a node message.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "kit/editor.h"
#include "kit/nodes.h"
#include "kit/output.h"
#include "kit/usernames.h"

namespace kit {

using records::NodeRecord;

namespace {

// Longest line the message field accepts; editline is handed this as its limit.
constexpr std::uint16_t messagelen = 70;

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats twice: the first vsnprintf only measures, the second writes into a string of exactly
// that size, and the copied va_list is needed because the first pass uses up args; a negative
// count gives an empty string.
std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

// Level 90 or above may message nodes that are not in use or refuse pages, and sees hidden nodes
// in the broadcast.
bool sysoplevel(const Kit& kit) { return kit.session.level >= 90; }

// An empty line means the caller changed their mind.
bool asktext(Kit& kit, std::string& text) {
    showtext(kit, "\x01_\x01y\x01hMessage: ");
    // Cleared first, so an empty result always means nothing was typed.
    text.clear();
    editline(kit, text, messagelen, ED_FIELD);
    return !text.empty();
}

// The message as the receiving node shows it: who sent it from where, then the text.
std::string message(Kit& kit, const std::string& sender, const char* sent, const std::string& text) {
    // The literal is split after \x01 so that the 4 is not read as part of the hex escape; node 3
    // sending gives "Node  3: " before the sender's name.
    return formatted("\a\x01_\x01w\x01hNode %2d: \x01g%s\x01n\x01g%s\x01w\x01h\x01"
                     "4%s\x01n\r\n",
                     int(kit.session.nodenum), sender.c_str(), sent, text.c_str());
}

// The checks run before the text is asked for, so a refused node costs the caller no typing; a
// sysop passes the in-use and no-page checks but still cannot message their own node.
void sendtoone(Kit& kit, int node, const std::string& sender) {
    NodeRecord rec;
    readnode(kit, node, rec, false);
    if (rec.status != records::NODE_INUSE && !sysoplevel(kit)) {
        showformat(kit, "\r\n\x01_\x01w\x01hNode %d is not in use.\r\n", node);
        return;
    }
    if (node == kit.session.nodenum) {
        showtext(kit, "\r\nThere's no need to send a message to yourself.\r\n");
        return;
    }
    if ((rec.flags & records::NODEF_NOPAGE) && !sysoplevel(kit)) {
        std::string name = (rec.flags & records::NODEF_ANON) ? "UNKNOWN USER" : username(kit, rec.user);
        showformat(kit, "\r\n\x01r\x01h\x01iDon't bug %s.\x01n\r\n", name.c_str());
        return;
    }
    std::string text;
    if (!asktext(kit, text)) return;
    sendnodemsg(kit, node, message(kit, sender, " sent you a message:\r\n", text));
}

// The text is asked for once and formatted once, and the same message is appended to each chosen
// node's file; the sender's own node is skipped.
void sendtoall(Kit& kit, const std::string& sender) {
    std::string text;
    if (!asktext(kit, text)) return;
    std::string msg = message(kit, sender, " sent all nodes a message:\r\n", text);
    for (int n = 1; n <= kit.session.totalnodes; ++n) {
        if (n == kit.session.nodenum) continue;
        NodeRecord rec;
        readnode(kit, n, rec, false);
        // Uses the same rule whosonline uses to list a node, so the broadcast goes to the kind of
        // node the caller was just shown.
        bool listed = rec.status == records::NODE_INUSE || (rec.status == records::NODE_HIDDEN && sysoplevel(kit));
        bool welcome = sysoplevel(kit) || !(rec.flags & records::NODEF_NOPAGE);
        if (listed && welcome) sendnodemsg(kit, n, msg);
    }
}

}  // namespace

void nodemsgdialog(Kit& kit) {
    NodeRecord self;
    readnode(kit, kit.session.nodenum, self, false);
    const std::string sender = (self.flags & records::NODEF_ANON) ? "UNKNOWN USER" : kit.session.callername;
    kit.wrapcarry.clear();

    // A remembered target that has left is dropped, so whosonline below can set the first listed
    // node as the new default.
    if (kit.lastnodemsg) {
        NodeRecord last;
        readnode(kit, kit.lastnodemsg, last, false);
        if (last.status != records::NODE_INUSE) kit.lastnodemsg = 0;
    }
    if (whosonline(kit, false) == 0) return;

    showformat(kit,
               "\r\n\x01n\x01gNumber of node to send message to, \x01w\x01h"
               "A\x01n\x01gll, or \x01w\x01hQ\x01n\x01guit [%u]: \x01w\x01h",
               unsigned(kit.lastnodemsg));
    std::string keys = "QA";
    // Returns Q, A, a number with CK_NUMBER, or 0 for Enter alone, which keeps the bracketed
    // default; with 12 nodes, typing 2 ends at once (20 > 12), while 1 waits for a second digit.
    std::uint32_t choice = choosekey(kit, keys, kit.session.totalnodes);
    if (choice == 'Q') return;
    if (choice == 'A') {
        sendtoall(kit, sender);
        return;
    }
    int node = kit.lastnodemsg;
    if (choice & CK_NUMBER) {
        node = int(choice & ~CK_NUMBER);
        kit.lastnodemsg = std::uint8_t(node);
    }
    // Reached with 0 when Enter was pressed and there is no default.
    if (node == 0 || node > kit.session.totalnodes) return;
    sendtoone(kit, node, sender);
}

void installnodepopups(Kit& kit) {
    kit.messagedialog = [](Kit& k) { nodemsgdialog(k); };
    kit.onlinelist = [](Kit& k) { whosonline(k, true); };
}

}  // namespace kit
