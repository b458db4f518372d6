// A stand-in card authoriser for the callout utility's tests. Run in its own
// directory with the configuration name as its argument, it logs what it was
// given to FAKEAUTH.LOG and answers in RESPONSE.TXT.
//
// The configuration file (when present) holds one rule per line: a card
// number, a blank, and the answer to write for requests of that card; the
// answer NONE writes no RESPONSE.TXT, HANG never ends (nor does the child it
// starts in its process group, whose process id it leaves in HANG.PID), and
// "\r", "\n" and "\e" in an answer stand for CR, LF and ESC. A card without
// a rule is answered with "APPROVED " and the request's text.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string readall(const char* path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = bool(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    std::string self = argc > 0 ? argv[0] : "";
    std::string config = argc > 1 ? argv[1] : "";
    bool hasrequest = false;
    std::string request = readall("REQUEST.TXT", hasrequest);
    {
        std::ofstream log("FAKEAUTH.LOG", std::ios::binary | std::ios::app);
        log << self << ' ' << config << ' ' << (hasrequest ? request : "<no request>") << '\n';
    }
    if (!hasrequest) return 2;

    std::string card = request.substr(0, request.find(','));
    std::string answer = "APPROVED " + request;
    bool hasconfig = false;
    std::istringstream rules(readall(config.c_str(), hasconfig));
    for (std::string line; std::getline(rules, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t blank = line.find(' ');
        if (blank != std::string::npos && line.substr(0, blank) == card) answer = line.substr(blank + 1);
    }
    if (answer == "NONE") return 0;
    if (answer == "HANG") {
        if (pid_t child = fork(); child > 0) {
            std::ofstream("HANG.PID") << child << '\n';
        }
        for (;;) pause();
    }
    std::string bytes;
    for (std::size_t i = 0; i < answer.size(); ++i) {
        if (answer[i] == '\\' && i + 1 < answer.size() && std::string("rne").find(answer[i + 1]) != std::string::npos) {
            char c = answer[++i];
            bytes += c == 'r' ? '\r' : c == 'n' ? '\n' : '\x1b';
        } else {
            bytes += answer[i];
        }
    }
    std::ofstream out("RESPONSE.TXT", std::ios::binary | std::ios::trunc);
    out << bytes;
    return 0;
}
