// Menu choices and amounts: one key out of a set or a number, and a number
// up to a maximum. Digits that could not fit are refused as they are typed.
#include <cstdint>
#include <string>

#include "kit/editor.h"
#include "kit/keys.h"
#include "kit/output.h"
#include "records/text.h"

namespace kit {

std::uint32_t choosekey(Kit& kit, std::string& keys, std::uint32_t max)
{
    keys = records::upcased(keys);
    std::uint64_t value = 0;
    int digits = 0;
    for (;;) {
        std::uint8_t key = waitkey(kit, WK_UPPER);
        if (max != 0 && key > 127) continue;
        if (digits == 0 && keys.find(static_cast<char>(key)) != std::string::npos) {
            emitchar(kit, key);
            setattr(kit, 7);
            emitchar(kit, '\n');
            return key;
        }
        if (key == 13 && max != 0) {
            setattr(kit, 7);
            emitchar(kit, '\n');
            return digits ? static_cast<std::uint32_t>(value) | CK_NUMBER : 0;
        }
        if (key == 8 && digits) {
            showtext(kit, "\b \b");
            value /= 10;
            --digits;
            continue;
        }
        if (key >= '0' && key <= '9' && max != 0) {
            std::uint64_t next = value * 10 + (key - '0');
            if (next > max || (key == '0' && digits == 0)) continue;
            value = next;
            ++digits;
            emitchar(kit, key);
            if (value * 10 > max) {
                // No further digit could fit.
                setattr(kit, 7);
                emitchar(kit, '\n');
                return static_cast<std::uint32_t>(value) | CK_NUMBER;
            }
        }
    }
}

std::int32_t readnumber(Kit& kit, std::int32_t max)
{
    // On the local screen nothing ends with a line feed, and ESC gives up too.
    const bool local = kit.local.has_value();
    std::int64_t value = 0;
    int digits = 0;
    for (;;) {
        std::uint8_t key = waitkey(kit, WK_UPPER);
        if (key > 127 || (local && kit.local->extkey)) continue;
        if (key == 'Q') {
            emitchar(kit, 'Q');
            if (!local) emitchar(kit, '\n');
            return -1;
        }
        if (key == 3 || (local && key == 27)) {
            if (!local) emitchar(kit, '\n');
            return -1;
        }
        if (key == 13) {
            if (!local) emitchar(kit, '\n');
            return static_cast<std::int32_t>(value);
        }
        if (key == 8 && digits) {
            showtext(kit, "\b \b");
            value /= 10;
            --digits;
            continue;
        }
        if (key >= '0' && key <= '9') {
            std::int64_t next = value * 10 + (key - '0');
            if (next > max || (key == '0' && digits == 0)) continue;
            value = next;
            ++digits;
            emitchar(kit, key);
            if (value * 10 > max) {
                if (!local) emitchar(kit, '\n');
                return static_cast<std::int32_t>(value);
            }
        }
    }
}

}  // namespace kit
