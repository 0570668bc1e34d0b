#include "platform/system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace sys {
namespace {

std::string EnvOrEmpty(const char* name) {
    const char* const value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// One value of user-dirs.dirs: shell syntax limited to "$HOME/..." or an absolute path,
// usually double-quoted. Empty when the value is neither.
std::string ParseUserDirValue(const std::string& raw, const std::string& home) {
    std::string value;
    const std::string text = Trim(raw);
    if (!text.empty() && text.front() == '"') {
        for (std::size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) {
                ++i;
            }
            value += text[i];
        }
    } else {
        value = text;
    }
    for (const char* prefix : {"${HOME}", "$HOME"}) {
        const std::size_t n = std::strlen(prefix);
        if (value.compare(0, n, prefix) == 0 && (value.size() == n || value[n] == '/')) {
            return home + value.substr(n);
        }
    }
    return !value.empty() && value.front() == '/' ? value : std::string();
}

std::string DocumentsFromUserDirs(const std::string& home) {
    std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
        config = home + "/.config";
    }
    std::ifstream file(config + "/user-dirs.dirs");
    std::string found;
    std::string line;
    static constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    while (std::getline(file, line)) {
        const std::string entry = Trim(line);
        if (entry.compare(0, kKey.size(), kKey) == 0) {
            // Shell semantics: a later assignment wins.
            found = ParseUserDirValue(entry.substr(kKey.size()), home);
        }
    }
    return found;
}

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

} // namespace

bool WriteAll(int fd, std::string_view contents) {
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string DocumentsFolder() {
    const std::string home = EnvOrEmpty("HOME");
    if (home.empty()) {
        return {};
    }
    std::string folder = DocumentsFromUserDirs(home);
    if (folder.empty()) {
        folder = home + "/Documents";
    }
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

bool CreateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) {
        return true;
    }
    struct stat info {};
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// Why a file of this type is not read, in words that follow its name.
std::string NotAFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO (named pipe), not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device, not a file";
    }
    if (S_ISSOCK(mode)) {
        return "a socket, not a file";
    }
    return "not a regular file";
}

// A read that goes on after an interruption: what read(2) returns.
ssize_t ReadSome(int fd, char* into, std::size_t bytes) {
    ssize_t n = 0;
    do {
        n = ::read(fd, into, bytes);
    } while (n < 0 && errno == EINTR);
    return n;
}

std::string TooLarge(std::uint64_t size, std::uint64_t maxBytes) {
    return std::to_string(size) + " bytes long, more than the " + std::to_string(maxBytes) +
           " it may be";
}

} // namespace

int OpenFileToRead(const std::string& path, std::uint64_t maxBytes, std::string* error,
                   std::uint64_t* size, bool* missing) {
    if (missing != nullptr) {
        *missing = false;
    }
    const auto fail = [error](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return -1;
    };
    // Looked at before it is opened: opening a FIFO or a device may wait or act.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (missing != nullptr) {
            *missing = errno == ENOENT || errno == ENOTDIR;
        }
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(NotAFile(info.st_mode));
    }
    // Without waiting even if the name was swapped for a FIFO meanwhile; what was opened is
    // looked at again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fail(std::strerror(errno));
    }
    std::string why;
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = NotAFile(info.st_mode);
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        why = TooLarge(static_cast<std::uint64_t>(info.st_size), maxBytes);
    }
    if (!why.empty()) {
        ::close(fd);
        return fail(why);
    }
    // Reads of a regular file never wait anyway; the flag is cleared for a caller that looks.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size != nullptr) {
        *size = static_cast<std::uint64_t>(info.st_size);
    }
    return fd;
}

bool ReadFile(const std::string& path, std::string& contents, std::string* error,
              std::uint64_t maxBytes, bool* missing) {
    std::string why;
    std::uint64_t size = 0;
    const int fd = OpenFileToRead(path, maxBytes, &why, &size, missing);
    if (fd < 0) {
        if (error != nullptr) {
            *error = "Cannot open '" + path + "': " + why;
        }
        return false;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    ssize_t n = 1;
    while (got < bytes.size() && (n = ReadSome(fd, bytes.data() + got, bytes.size() - got)) > 0) {
        got += static_cast<std::size_t>(n);
    }
    // A file cut short meanwhile ends where it now ends.
    bytes.resize(got);
    // One that grew since it was looked at: the rest, up to the limit.
    char chunk[4096];
    while (n > 0 && (n = ReadSome(fd, chunk, sizeof(chunk))) > 0 &&
           bytes.size() + static_cast<std::size_t>(n) <= maxBytes) {
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    if (n < 0) {
        why = std::strerror(errno);
    } else if (n > 0) {
        why = TooLarge(bytes.size() + static_cast<std::size_t>(n), maxBytes);
    }
    ::close(fd);
    if (!why.empty()) {
        if (error != nullptr) {
            *error = "Cannot read '" + path + "': " + why;
        }
        return false;
    }
    contents = std::move(bytes);
    return true;
}

namespace {

// The bytes in a new temporary file beside path, flushed to disk: its name, or empty (with
// `error` saying why, and nothing left behind).
std::string WriteTemporaryFile(const std::string& path, std::string_view contents,
                               std::string* error) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        if (error != nullptr) {
            *error = ErrnoText("Cannot create a temporary file for", path);
        }
        return {};
    }
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    (void)::fchmod(fd, mode);
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    if (!ok && error != nullptr) {
        *error = ErrnoText("Cannot write", temp);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error != nullptr) {
            *error = ErrnoText("Cannot write", temp);
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

// The rename or link of a file reaches the disk only with its folder.
void SyncFolderOf(const std::string& path) {
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

bool WriteFileAtomic(const std::string& path, std::string_view contents, std::string* error) {
    const std::string temp = WriteTemporaryFile(path, contents, error);
    if (temp.empty()) {
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        if (error != nullptr) {
            *error = ErrnoText("Cannot replace", path);
        }
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool WriteNewFile(const std::string& path, std::string_view contents, std::string* error,
                  bool* taken) {
    if (taken != nullptr) {
        *taken = false;
    }
    const std::string temp = WriteTemporaryFile(path, contents, error);
    if (temp.empty()) {
        return false;
    }
    // A hard link, unlike a rename, never replaces a file already there.
    const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
    if (!linked) {
        if (taken != nullptr) {
            *taken = errno == EEXIST;
        }
        if (error != nullptr) {
            *error = ErrnoText("Cannot create", path);
        }
    }
    ::unlink(temp.c_str());
    if (linked) {
        SyncFolderOf(path);
    }
    return linked;
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

} // namespace sys
