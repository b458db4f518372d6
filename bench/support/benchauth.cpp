// A stand-in card authoriser for the callout utility's benchmark: it answers
// every request at once, so a run's time is the utility's own work plus
// starting one program per request.
#include <cstdio>

int main() {
    std::FILE* in = std::fopen("REQUEST.TXT", "rb");
    if (!in) return 2;
    std::fclose(in);
    std::FILE* out = std::fopen("RESPONSE.TXT", "wb");
    if (!out) return 2;
    std::fputs("APPROVED 000123", out);
    return std::fclose(out) == 0 ? 0 : 2;
}
