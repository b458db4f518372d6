// Shared pieces of the fuzz targets: a failed check that the fuzzer reports
// as a crash, and a door kit whose output goes nowhere and whose end throws.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "kit/kit.h"
#include "kit/terminal.h"

namespace fuzzkit {

// A property of the code under test that an input broke: abort, so the
// fuzzer keeps the input and the replay test fails on it.
#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

struct ProgramEnded {
    int code;
};

// A kit that runs kit code without a caller: no key ever comes, and the
// program's end throws ProgramEnded instead of leaving the process.
struct NullKit {
    kit::NullTerminal term;
    kit::Kit kit;
    NullKit() {
        kit.term = &term;
        kit.clock = &kit::systemclock();
        kit.onexit = [](int code) { throw ProgramEnded{code}; };
    }
};

}  // namespace fuzzkit
