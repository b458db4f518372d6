// Fuzz target: the callout utility's scan for status markers in an invoice
// file. The first byte sets the size of the reads, the second where the file
// is cut for a first look (as when a door is still appending); the rest is
// the file. Every user's markers must come back in file order, each once,
// exactly where a plain scan of the whole file finds them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialer/markerindex.h"
#include "fuzz/fuzzkit.h"
#include "hostbbs/hostbbs.h"
#include "platform/files.h"

namespace {

// The markers of the file by user, found one byte at a time: an at sign
// right after "\r\nSTATUS : ", then digits (fewer than eight) and a blank.
std::map<std::string, std::vector<std::int64_t>> plainscan(std::string_view bytes) {
    const std::string_view lead = "\r\nSTATUS : ";
    std::map<std::string, std::vector<std::int64_t>> found;
    for (std::size_t p = lead.size(); p + 9 <= bytes.size(); ++p) {
        if (bytes[p] != '@' || bytes.substr(p - lead.size(), lead.size()) != lead) continue;
        std::size_t n = 0;
        while (n < 8 && bytes[p + 1 + n] >= '0' && bytes[p + 1 + n] <= '9') ++n;
        if (n == 0 || n == 8 || bytes[p + 1 + n] != ' ') continue;
        found[std::string(bytes.substr(p + 1, n))].push_back(std::int64_t(p));
    }
    return found;
}

struct Setup {
    hostbbs::TempDir tmp{"fuzzmarkers"};
    std::string path = tmp.path() + "VORLAN.INV";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup s;
    if (size < 2) return 0;
    std::size_t chunk = std::size_t(data[0] % 64) + 1;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::size_t cut = bytes.size() * data[1] / 255;

    auto want = plainscan(bytes);
    dialer::MarkerIndex index(chunk);
    std::map<std::string, std::size_t> taken;

    // A first look at the file while it is shorter: only markers that lie
    // wholly in what is there are found.
    hostbbs::writefile(s.path, bytes.substr(0, cut));
    platform::File file = platform::File::open(s.path, platform::ACC_READWRITE, platform::Share::denyall);
    FUZZ_CHECK(file.valid());
    if (!want.empty()) {
        const auto& [user, positions] = *want.begin();
        std::optional<std::int64_t> got = index.take(file, user);
        if (positions.front() + 9 <= std::int64_t(cut)) {
            FUZZ_CHECK(got == positions.front());
            taken[user] = 1;
        } else {
            FUZZ_CHECK(!got);
        }
    }

    // The rest arrives in the same file, as a door appends.
    hostbbs::writefile(s.path, bytes);
    for (const auto& [user, positions] : want) {
        for (std::size_t i = taken[user]; i < positions.size(); ++i) FUZZ_CHECK(index.take(file, user) == positions[i]);
        FUZZ_CHECK(!index.take(file, user));
    }
    FUZZ_CHECK(!index.take(file, "99999999"));
    return 0;
}
