// Fuzz target: the door configuration VBOOTH.CFG and its line reader. Each
// line read moves on, keeps at most the characters asked for, has no TAB and
// no trailing control character; the configuration always reads and writes.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzkit.h"
#include "records/doorconfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    records::DoorConfig cfg = records::DoorConfig::parse(text);
    FUZZ_CHECK(cfg.taxstate.size() <= 2);
    // The sysop utility writes back what it read; that text reads again.
    std::string written = cfg.format();
    records::DoorConfig again = records::DoorConfig::parse(written);
    FUZZ_CHECK(again.taxstate == cfg.taxstate);
    FUZZ_CHECK(again.options == cfg.options && again.options2 == cfg.options2 && again.taxrate == cfg.taxrate);

    // Lines as any reader takes them, with a width from the first byte.
    std::size_t n = size ? data[0] % 40 : 10;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t before = pos;
        std::string line = records::readcfgline(text, pos, n);
        FUZZ_CHECK(pos > before && pos - before <= 255 && pos <= text.size());
        FUZZ_CHECK(line.size() <= n);
        FUZZ_CHECK(line.find('\t') == std::string::npos && line.find('\0') == std::string::npos);
        FUZZ_CHECK(line.empty() || static_cast<unsigned char>(line.back()) > 32);
        records::parseamount(line);
    }
    records::parseamount(text);
    return 0;
}
