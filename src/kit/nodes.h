// NODE.DAB records under their locks, the node status line, who's online,
// and the inter-node message files.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/kit.h"
#include "kit/shared.h"
#include "records/noderecord.h"

namespace kit {

// Returns false when a locked read gave up (the buffer holds the last read).
bool readnode(Kit& kit, int node, records::NodeRecord& rec, bool lock);
void writenode(Kit& kit, int node, const records::NodeRecord& rec);
// Sets and clears flag bits of a node's record between a locked read and the
// write that releases the lock. Nothing is written when the locked read gave
// up: the record was not read under the lock, so writing it back could undo
// another node's change. Returns whether the record was written.
bool changenodeflags(Kit& kit, int node, std::uint16_t set, std::uint16_t clear);
void shownode(Kit& kit, int node, const records::NodeRecord& rec);
int whosonline(Kit& kit, bool includeself);
void nodemsgdialog(Kit& kit);
// Leaves a message for a user: posts it, then announces it.
void sendusermsg(Kit& kit, std::uint16_t user, std::string_view text);
// Appends the message to the user's message file, on stable storage when it
// returns true; `where` learns where it went, so that it can be taken back
// (takeback) before it is announced. Failures are shown to the caller.
bool postusermsg(Kit& kit, std::uint16_t user, std::string_view text, Appended* where = nullptr);
// Flags the records of every node the user is on: messages are waiting.
void announceusermsg(Kit& kit, std::uint16_t user);
void sendnodemsg(Kit& kit, int node, std::string_view text);
void checknode(Kit& kit);
void showusermsgs(Kit& kit, std::uint16_t user);
void shownodemsgs(Kit& kit);

// Installs the Ctrl-P / Ctrl-U pop-ups on the kit.
void installnodepopups(Kit& kit);

}  // namespace kit
