// A door directory for door unit tests: a fresh temporary directory made the
// current one, and a DoorState wired to a scripted terminal and clock whose
// program end throws.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "door/doorstate.h"
#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "records/accountrecord.h"
#include "support/scriptterminal.h"

namespace doortest {

using testing_support::ProgramEnded;

class DoorDir : public ::testing::Test {
protected:
    testing_support::ScriptClock clock;
    testing_support::ScriptTerminal term{clock};
    door::DoorState ds;

    void SetUp() override {
        olddir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        wire(ds);
    }
    void TearDown() override {
        std::filesystem::current_path(olddir_);
#ifdef BOOTH_FAULT_SEAM
        platform::clearfaults();
#endif
    }

    // A second door (another node) in the same directory.
    void wire(door::DoorState& s) {
        s.kit.term = &term;
        s.kit.clock = &clock;
        s.kit.session.screenmode = 0;  // no ANSI: attribute codes leave no bytes
        s.kit.session.screenrows = 24;
        s.kit.session.timeleft = 3600;
        s.kit.session.starttime = clock.t;
        s.kit.session.callername = "John Caller";
        s.kit.session.systemname = "Test BBS";
        s.kit.onexit = [](int code) { throw ProgramEnded{code}; };
    }

    // What the caller was sent since the last call. The console turns every
    // line feed into CR LF, as a DOS console does; the door's own "\r\n"
    // comes back as written.
    std::string shown() {
        std::string out = term.take(), plain;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (!(out[i] == '\r' && out.compare(i + 1, 2, "\r\n") == 0)) plain += out[i];
        return plain;
    }

    static std::string file(const std::string& name) { return hostbbs::readfile(name); }
    static bool exists(const std::string& name) { return hostbbs::exists(name); }
    static void put(const std::string& name, std::string_view bytes) { hostbbs::writefile(name, bytes); }

    static records::AccountRecord account(const std::string& alias, std::uint32_t status = 0) {
        records::AccountRecord r;
        r.alias = alias;
        r.status = status;
        return r;
    }
    static std::string bytes(const records::AccountRecord& r) {
        auto b = r.encode();
        return std::string(reinterpret_cast<const char*>(b.data()), b.size());
    }
    // Record k of VORLAN.USR as it is on disk now.
    static records::AccountRecord ondisk(int k) {
        std::string all = file("VORLAN.USR");
        EXPECT_GE(all.size(), std::size_t(k + 1) * 415);
        if (all.size() < std::size_t(k + 1) * 415) return {};
        return records::AccountRecord::decode(reinterpret_cast<const std::uint8_t*>(all.data()) + k * 415);
    }

private:
    std::filesystem::path olddir_;
    hostbbs::TempDir dir_{"door"};
};

}  // namespace doortest
