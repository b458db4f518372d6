// The local terminal: kit output lands on the text screen model, keys come
// from the device, and the device shows the model before every key wait.
#include "kit/localterminal.h"

#include "kit/screenwrite.h"

namespace kit {

void LocalTerminal::put(std::string_view bytes) { putbytes(screen_, bytes); }

int LocalTerminal::readkey()
{
    if (pending_ >= 0) {
        int k = pending_;
        pending_ = -1;
        return k;
    }
    device_.show(screen_);
    return device_.readkey(0);
}

void LocalTerminal::waitinput(int ms)
{
    if (pending_ >= 0) return;
    device_.show(screen_);
    pending_ = device_.readkey(ms);
}

void LocalTerminal::restore()
{
    if (restored_) return;
    restored_ = true;
    device_.restore(lastwords);
}

}  // namespace kit
