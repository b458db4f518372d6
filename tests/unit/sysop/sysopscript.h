// vsysop in a test: its state on a scripted screen, working in a door
// directory of its own (the current directory while the test runs).
#pragma once

#include <unistd.h>

#include <string>

#include "hostbbs/hostbbs.h"
#include "support/screenscript.h"
#include "sysop/startup.h"
#include "sysop/sysopstate.h"

namespace sysoptest {

using testing_support::ProgramEnded;
using testing_support::rununtilkey;
namespace keys = testing_support::keys;

// The door directory becomes the current directory for the fixture's life.
struct InDoorDir {
    hostbbs::TempDir dir{"sysop"};
    std::string old;
    InDoorDir()
    {
        char buf[4096];
        old = getcwd(buf, sizeof buf) ? buf : "/";
        if (chdir(dir.path().c_str()) != 0) throw std::runtime_error("chdir");
    }
    ~InDoorDir()
    {
        if (chdir(old.c_str()) != 0) {
        }
    }
    std::string path(const std::string& name) const { return dir.path() + name; }
};

// The sysop utility's state on a script screen. start() runs the start-up;
// the program's end throws ProgramEnded.
struct Sysop : InDoorDir, testing_support::ScriptScreen {
    sysop::SysopState st;
    Sysop() { st.kit.onexit = [](int code) { throw ProgramEnded{code}; }; }
    void start() { sysop::startsysop(st, term, clock); }
};

// A started sysop utility, for the toolkit's tests.
struct Started : Sysop {
    Started() { start(); }
};

}  // namespace sysoptest
