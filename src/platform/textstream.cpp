// DOS text streams: CR LF on disk, a line feed in the program, and a Ctrl-Z
// that ends the text.
#include <utility>

#include "platform/files.h"

namespace platform {

// Every LF gets a CR before it, so "a\nb" becomes "a\r\nb"; a CR already in the input is kept,
// giving CR CR LF.
std::string totext(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool writetext(File& file, std::string_view bytes) {
    std::string text = totext(bytes);
    return file.write(text) == long(text.size());
}

int TextReader::next() {
    if (pos_ == len_) {
        long r = file_.read(buf_, sizeof buf_);
        if (r <= 0) return -1;
        pos_ = 0;
        len_ = std::size_t(r);
    }
    // Cast through unsigned char so byte 0xFF comes back as 255 and not as the -1 that means end.
    return static_cast<unsigned char>(buf_[pos_++]);
}

int TextReader::get() {
    if (ended_) return -1;
    int c = held_ >= 0 ? std::exchange(held_, -1) : next();
    // A CR not followed by LF stays a CR, and the byte read after it is held for the next call.
    if (c == '\r') {
        int after = next();
        if (after == '\n') return '\n';
        held_ = after;
    }
    if (c == 0x1A || c < 0) {
        ended_ = true;
        return -1;
    }
    return c;
}

bool TextReader::getline(std::string& line) {
    line.clear();
    int c = get();
    // False only when nothing at all was read; a last line without a line feed still returns true.
    if (c < 0) return false;
    while (c >= 0 && c != '\n') {
        line += char(c);
        c = get();
    }
    return true;
}

}  // namespace platform
