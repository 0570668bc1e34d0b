#pragma once
// The few file operations the game needs: the user's documents folder, folders made one
// level at a time, whole-file reads, and writes that never leave half a file behind.
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

// The user's documents folder, without a trailing '/': XDG_DOCUMENTS_DIR from
// user-dirs.dirs in the XDG configuration folder, else $HOME/Documents. Empty when HOME is
// not set, so callers can fall back to a folder of their own.
std::string DocumentsFolder();

// Creates one folder (its parent must exist). True when the folder exists afterwards.
bool CreateFolder(const std::string& path);

// What the game reads whole unless a reader says otherwise: far more than any file of its
// own, far less than a run can afford to hold.
inline constexpr std::uint64_t kReadLimit = std::uint64_t{64} << 20;

// Opens a file that the player or a testing aid names, for reading, when it is a regular file
// of at most maxBytes. A folder, a FIFO, a device or a socket is refused without being opened
// (a FIFO with no writer would hold the caller for good, /dev/zero never ends), and so is a
// larger file. The descriptor (close-on-exec; the caller closes it), its size in `size`; or
// -1, with `error` saying why in words that follow the file's name ("a folder, not a file")
// and `missing` set when nothing is there at all.
int OpenFileToRead(const std::string& path, std::uint64_t maxBytes, std::string* error = nullptr,
                   std::uint64_t* size = nullptr, bool* missing = nullptr);

// The whole of a file as OpenFileToRead takes it; a file that grows past maxBytes while it is
// read fails too. `error` names the file ("Cannot open 'x': a folder, not a file").
bool ReadFile(const std::string& path, std::string& contents, std::string* error = nullptr,
              std::uint64_t maxBytes = kReadLimit, bool* missing = nullptr);

// Writes the bytes to a temporary file in the same folder, flushes it to disk and renames it
// over `path`, so a crash or a full disk leaves either the old file or the new one. On
// failure the old file is untouched, the temporary file is removed and `error` says why.
bool WriteFileAtomic(const std::string& path, std::string_view contents,
                     std::string* error = nullptr);

// Like WriteFileAtomic, but never over a file already at `path`: then it writes nothing,
// fails, and sets `taken` (cleared otherwise), so two writers can never get one name.
bool WriteNewFile(const std::string& path, std::string_view contents, std::string* error = nullptr,
                  bool* taken = nullptr);

bool DeleteFile(const std::string& path);

// Writes all of the bytes to the open file, going on after interrupted writes; false when a
// write fails. Allocates nothing, so a signal handler may use it.
bool WriteAll(int fd, std::string_view contents);

} // namespace sys
