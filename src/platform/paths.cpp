// DOS-style names on a Linux disk: either slash separates, letter case does
// not matter for what exists, and wildcard search finds regular files only.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/writefaults.h"

namespace platform {

namespace {

bool isseparator(char c) { return c == '/' || c == '\\'; }

char foldcase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool sameletters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldcase(a[i]) != foldcase(b[i])) return false;
    return true;
}

// The entry of `dir` spelled like `name` in any case; empty when none.
std::string findentry(const std::string& dir, std::string_view name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (sameletters(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// DOS wildcards without regard to case: "*" any run, "?" one byte.
bool wildmatch(std::string_view pat, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pat.size() && (pat[p] == '?' || foldcase(pat[p]) == foldcase(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

// As DOS has it, "NAME.*" also finds a NAME without any extension, and "*.*"
// finds every file.
bool dosmatch(std::string_view pat, std::string_view name) {
    if (wildmatch(pat, name)) return true;
    if (pat.size() >= 2 && pat.substr(pat.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return wildmatch(pat.substr(0, pat.size() - 2), name);
    return false;
}

bool haswildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

std::string resolvepath(std::string_view path) {
    std::string out;
    if (path.empty()) return out;
    if (isseparator(path[0])) out.push_back('/');
    // Once a component is missing, nothing below it can exist: the rest keeps
    // the spelling given, which is how new files get the system's names.
    bool looking = true;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && isseparator(path[i])) ++i;
        std::size_t start = i;
        while (i < path.size() && !isseparator(path[i])) ++i;
        if (start == i) break;
        std::string name(path.substr(start, i - start));
        if (!out.empty() && out.back() != '/') out += '/';
        if (looking && name != "." && name != "..") {
            struct stat st;
            if (lstat((out + name).c_str(), &st) != 0) {
                std::string found = findentry(out, name);
                if (found.empty())
                    looking = false;
                else
                    name = found;
            }
        }
        out += name;
    }
    if (isseparator(path.back()) && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

std::string joinpath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && !isseparator(out.back())) out += '/';
    out += name;
    return out;
}

std::vector<std::string> findfiles(std::string_view pattern) {
    std::vector<std::string> found;
    std::size_t cut = pattern.find_last_of("/\\");
    std::string_view dirpart = cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
    std::string_view namepart = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
    if (namepart.empty()) return found;
    if (!haswildcards(namepart)) {
        std::string path = resolvepath(pattern);
        if (isregularfile(path)) found.push_back(path);
        return found;
    }
    std::string dir = resolvepath(dirpart);
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return found;
    while (dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        // Dot files are Linux's hidden files, which a DOS search passes over.
        if (name.front() == '.' && namepart.front() != '.') continue;
        if (!dosmatch(namepart, name)) continue;
        std::string path = joinpath(dir, name);
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) regular = isregularfile(path);
        if (regular) found.push_back(path);
    }
    closedir(d);
    return found;
}

bool isregularfile(std::string_view path) {
    struct stat st;
    return stat(resolvepath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isdirectory(std::string_view path) {
    struct stat st;
    return stat(resolvepath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t filesizeof(std::string_view path) {
    struct stat st;
    if (stat(resolvepath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

bool removefile(std::string_view path) { return unlink(resolvepath(path).c_str()) == 0; }

bool renamefile(std::string_view from, std::string_view to) {
    return rename(resolvepath(from).c_str(), resolvepath(to).c_str()) == 0;
}

bool renamenew(std::string_view from, std::string_view to) {
    std::string target = resolvepath(to);
    struct stat sb;
    if (lstat(target.c_str(), &sb) == 0) {
        errno = EEXIST;
        return false;
    }
    return renamenewexact(resolvepath(from), target);
}

bool renamenewexact(const std::string& from, const std::string& to) {
    // The system's own check closes the gap between a look and the rename;
    // a file system without it gets the look alone.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat sb;
    if (lstat(to.c_str(), &sb) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

bool makedir(std::string_view path) { return mkdir(resolvepath(path).c_str(), 0770) == 0; }

bool syncdir(std::string_view dir) {
    std::string real = resolvepath(dir.empty() ? std::string_view(".") : dir);
    if (takesyncfault(real)) {
        errno = EIO;
        return false;
    }
    int fd;
    do fd = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    int rc;
    do rc = ::fsync(fd);
    while (rc < 0 && errno == EINTR);
    // Some file systems cannot sync a directory at all; their entries are
    // as safe as they will get.
    bool ok = rc == 0 || errno == EINVAL;
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

std::string parentdir(std::string_view path) {
    std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) return ".";
    return std::string(path.substr(0, cut + 1));
}

bool createexclusive(std::string_view path) {
    int fd;
    do fd = ::open(resolvepath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace platform
