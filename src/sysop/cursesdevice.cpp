// The text screen model handed to the platform's curses back end, and its
// PC keys turned into the kit's keys.
#include "sysop/cursesdevice.h"

#include "kit/cp437.h"
#include "platform/cursesscreen.h"

namespace sysop {

namespace {

class CursesDevice : public kit::ScreenDevice {
public:
    void show(kit::TextScreen& s) override
    {
        platform::ScreenCell frame[kit::TextScreen::rows * kit::TextScreen::cols];
        for (std::size_t i = 0; i < s.cells.size(); ++i) frame[i] = {s.cells[i].ch, s.cells[i].attr};
        platform::CursorLook look = s.shape == kit::CursorShape::hidden  ? platform::CursorLook::hidden
                                    : s.shape == kit::CursorShape::block ? platform::CursorLook::block
                                                                         : platform::CursorLook::normal;
        platform::curses::show(frame, s.col - 1, s.row - 1, look, s.bells);
    }

    int readkey(int timeout_ms) override
    {
        int k = platform::curses::readkey(timeout_ms);
        if (k < 0) return -1;
        // A key without a character is known by its scan code.
        if ((k & 0xFF) == 0 && (k >> 8) != 0) return kit::KEY_EXTENDED | (k >> 8);
        return k & 0xFF;
    }

    void restore(std::string_view lastwords) override { platform::curses::close(lastwords); }
};

}  // namespace

kit::ScreenDevice* cursesdevice(std::string& why)
{
    static CursesDevice device;
    if (!platform::curses::open(kit::cp437glyph, why)) return nullptr;
    return &device;
}

}  // namespace sysop
