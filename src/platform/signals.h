// What the console's signal handlers have seen, for the waits of this layer.
#pragma once

namespace platform {

// A Ctrl-Break not yet taken, or a hang-up: a sleep should end early.
bool signalpending();

}  // namespace platform
