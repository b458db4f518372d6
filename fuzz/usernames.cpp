// Fuzz target: lookups in the host's user-name file USER\NAME.DAT. The input
// is the file, after two bytes that pick a user number. Names by number are a
// name of at most 25 bytes or one of the two fixed answers, with either
// width; a lookup by name gives a user that the file holds whole.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzzkit.h"
#include "hostbbs/hostbbs.h"
#include "kit/dropfile.h"
#include "kit/usernames.h"

namespace {

struct Setup {
    hostbbs::TempDir tmp{"fuzznames"};
    fuzzkit::NullKit k;
    std::string path;
    Setup() {
        std::filesystem::create_directories(tmp.path() + "USER");
        k.kit.session.datadir = tmp.path();
        path = tmp.path() + "USER/NAME.DAT";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup s;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::uint16_t pick = size >= 2 ? std::uint16_t(data[0] | (data[1] << 8)) : 1;
    std::string_view file = size >= 2 ? input.substr(2) : input;
    hostbbs::writefile(s.path, file);
    kit::Kit& kit = s.k.kit;

    int learned = kit::namewidthof(file.substr(0, 26));
    FUZZ_CHECK(learned == 25 || learned == 30);
    for (int width : {learned, 25, 30}) {
        kit.namewidth = width;
        for (std::uint16_t n : {std::uint16_t(1), std::uint16_t(2), pick}) {
            std::string name = kit::username(kit, n);
            FUZZ_CHECK(!name.empty() && (name.size() <= 25 || name == "UNKNOWN USER" || name == "DELETED USER"));
            FUZZ_CHECK(name.find('\x03') == std::string::npos);
        }
        std::uint16_t recsize = std::uint16_t(width + 2);
        std::string_view first = file.substr(0, 25);
        std::uint16_t number = kit::usernumber(kit, first);
        FUZZ_CHECK(std::size_t(number) * recsize <= file.size());
    }
    return 0;
}
