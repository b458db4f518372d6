// Files for the door directory and the host's files: DOS-style paths looked up
// case-insensitively, share modes as whole-file locks, byte-range record locks.
// This is the only place that opens, locks, reads or writes files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Access flags of an open, as the system always named them.
enum : unsigned {
    ACC_READ = 0x01,
    ACC_WRITE = 0x02,
    ACC_READWRITE = 0x03,
    ACC_CREATE = 0x04,    // create when missing (permission bits 0660 before the umask)
    ACC_APPEND = 0x08,    // every write goes to the end
    ACC_TRUNCATE = 0x10,  // cut to length 0, but only once the lock is held
    // Only a regular file is opened: a FIFO, device or directory is refused
    // (OpenError::notregular), and the open never waits for a FIFO's other
    // end. Links are followed.
    ACC_REGULAR = 0x20,
    // As ACC_REGULAR, and a symbolic link is refused too (O_NOFOLLOW). Every
    // open that writes or creates is opened so, whatever the flags say: no
    // file is ever written through a link or into a FIFO or device.
    ACC_NOLINK = 0x40,
};

// Share mode of an open. Readers deny writers, writers deny everybody; the
// modes are whole-file open-file-description locks, so they work between
// processes and on network file systems.
enum class Share {
    denynone,   // no lock at all (NODE.DAB, which is locked record by record)
    denywrite,  // shared lock
    denyall,    // exclusive lock
};

enum class OpenError {
    none,
    denied,    // the lock is held elsewhere: worth a retry
    notfound,  // the file (or a directory on its path) does not exist
    // A symbolic link (errno ELOOP) or no regular file (errno EINVAL; EISDIR
    // for a directory) where a regular file was asked for.
    notregular,
    other,
};

// What an open refused as OpenError::notregular found, for the sysop's
// message: "a symbolic link" (errno ELOOP) or "not a regular file".
std::string_view refusalreason(int error);

// One open file. Movable, closes itself.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens `path` (a DOS-style or POSIX path, see resolvepath) with the access
    // flags and share mode. Never blocks on a lock: a held lock is
    // OpenError::denied. Without text translation, always.
    static File open(std::string_view path, unsigned access, Share share, OpenError* error = nullptr);

    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Reads up to n bytes at the current position; returns the count, -1 on error.
    long read(void* buf, std::size_t n);
    // Writes n bytes in one go at the current position (or the end, with
    // ACC_APPEND); returns the count written, which may be short, -1 on error.
    long write(const void* buf, std::size_t n);
    long write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Reads the whole file from the start.
    bool readall(std::string& out);
    bool seek(std::int64_t offset);
    std::int64_t size() const;
    bool truncate(std::int64_t length);
    // Flushes what was written to stable storage (fsync). False when that
    // failed: the bytes may never reach the disk, as after a failed write.
    bool sync();

    // Exclusive lock on a byte range, not waiting; false when held elsewhere.
    bool lockrange(std::int64_t offset, std::int64_t length);
    bool unlockrange(std::int64_t offset, std::int64_t length);

    // Closes the file. False when close reported an error: a network file
    // system may report a failed write only there. Closing a closed File is
    // true.
    bool close();

    // Creates `path` as a new file for writing, exclusively locked: it must
    // not exist yet, and a link found there is never followed (O_EXCL,
    // O_NOFOLLOW), so a fixed temporary name cannot be used to write through
    // to another file. An existing name (a link too) is OpenError::other with
    // errno EEXIST; OpenError::denied only when another process opened and
    // locked the file in the moment after it was made.
    static File createnew(std::string_view path, OpenError* error = nullptr);

private:
    int fd_ = -1;
    std::string path_;
};

// Turns a path of the system's spelling into the path on this disk. "\" and
// "/" both separate components; each existing component is found among the
// entries of its directory without regard to case; components that do not
// exist keep the spelling given. A trailing separator is kept.
std::string resolvepath(std::string_view path);

// Joins a directory (ending in a separator or not) and a name.
std::string joinpath(std::string_view dir, std::string_view name);

// Regular files matching a DOS wildcard pattern ("*" and "?", without regard
// to case) in the pattern's directory, in directory order. Full paths.
std::vector<std::string> findfiles(std::string_view pattern);

bool isregularfile(std::string_view path);
bool isdirectory(std::string_view path);
// Size of a regular file, -1 when there is none.
std::int64_t filesizeof(std::string_view path);
bool removefile(std::string_view path);
// Renames in one step; a file already named `to` is replaced.
bool renamefile(std::string_view from, std::string_view to);
// Renames only onto a free name: when a file of the name `to` exists (found
// without regard to case, as DOS would find it), nothing is renamed and the
// result is false with errno EEXIST. Never replaces a file.
bool renamenew(std::string_view from, std::string_view to);
// The same for paths spelled as they are on the disk (no case-blind lookup,
// for a caller that has listed the directory itself): never replaces a file
// of exactly that name.
bool renamenewexact(const std::string& from, const std::string& to);
// Makes one directory (0770 before the umask).
bool makedir(std::string_view path);

// Flushes a directory's entries to stable storage, so that a file created,
// renamed or removed in it stays so after a power cut. A file system that
// cannot sync a directory (EINVAL) counts as done.
bool syncdir(std::string_view dir);
// The directory part of a path, with its separator ("." when there is none),
// for syncdir.
std::string parentdir(std::string_view path);

// Replaces the whole content of the file at `path` in one step: the bytes go
// to a new hidden file beside it (File::createnew: made exclusively, never
// through a link), are flushed to the disk and closed, and that file is
// renamed over `path`, whose directory is flushed too. A reader opens the
// old content or the new, never a missing or torn file. False (errno set)
// when any step failed: before the rename the old file stays as it was; when
// only the flush of the directory failed, the new content has its name but
// may lose it in a power cut, and the caller decides. New files get 0660
// before the umask.
bool replacefile(std::string_view path, std::string_view bytes);

// Appends the bytes to a file or device that the user named and that exists
// already (a printer port, a spool file): never created, not locked, links
// followed, as the user chose it. False (errno set) when it cannot be opened
// or not every byte was written.
bool appendto(std::string_view path, std::string_view bytes);

// Creates the file only when it does not exist yet (0660); false when it
// exists or cannot be made.
bool createexclusive(std::string_view path);

// DOS text streams. Files the system reads or writes "as text" keep CR LF
// line ends on disk: writing turns every line feed into CR LF (so "\r\n"
// becomes CR CR LF), reading turns CR LF back into a line feed and ends at a
// Ctrl-Z, as DOS editors left one at the end of a file.
std::string totext(std::string_view bytes);
// Writes the bytes as text in one write; false unless all of it was written.
bool writetext(File& file, std::string_view bytes);

class TextReader {
public:
    // Reads `file` from its current position.
    explicit TextReader(File& file) : file_(file) {}
    // The next byte of the text (0-255), -1 at its end or on a read error.
    int get();
    // The next line without its line feed; false when the text has ended
    // before any byte of a line.
    bool getline(std::string& line);

private:
    int next();  // the next byte of the file, -1 at its end
    File& file_;
    char buf_[4096];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    int held_ = -1;  // a byte read ahead after a CR
    bool ended_ = false;
};

#ifdef BOOTH_FAULT_SEAM
// Fault injection, compiled into test builds only (the CMake option
// BOOTH_FAULT_SEAM): an installed program has no such seam, whatever its
// environment holds. A test (or a test build of a program, through the
// environment variable BOOTH_FAULTS) arms a fault on the files whose name
// ends with `namesuffix` (compared without regard to case):
// the n-th such write (1 = the next) fails outright (-1, EIO), runs short
// after `keep` bytes (returns that count), or finds the disk full: it writes
// `keep` bytes and reports ENOSPC (-1 when `keep` is 0), and every later write
// to such files fails with ENOSPC until clearfaults, as a full disk stays full.
// denyopen stands for a directory or file without write permission: from the
// n-th on, every open of such a file for writing or creating fails with
// EACCES until clearfaults (so it also works where permission bits do not
// stop the user the tests run as); opens for reading still work.
// syncfail makes the n-th File::sync (or syncdir of a directory whose path
// ends so) of such a file fail with EIO, closefail the n-th File::close,
// as a network file system reports a write that failed late. crash ends the
// program at once (exit code CRASHCODE) instead of the n-th write, as a
// power cut would.
enum class FaultKind { none, fail, shortwrite, diskfull, denyopen, syncfail, closefail, crash };
constexpr int CRASHCODE = 70;
void armwritefault(std::string_view namesuffix, FaultKind kind, int nth = 1, std::size_t keep = 0);
void clearfaults();
// Reads BOOTH_FAULTS ("suffix:kind[:nth[:keep]]" separated by ",", kind one
// of fail, short, full, denyopen, sync, close, crash), once at start-up. Malformed
// entries are ignored.
void loadfaultsfromenv();
#endif

}  // namespace platform
