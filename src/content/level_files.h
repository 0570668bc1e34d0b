#pragma once
// Level scripts and definitions that the level editor wrote beside the packages. A file
// that exists on disk under its path is read in place of the packaged copy of that path.
#include <memory>
#include <string>

#include "core/types.h"

// The most of a level file read from disk: a level script runs to megabytes.
inline constexpr u32 kLevelFileLimit = u32{64} << 20;

// The bytes of the regular file at path on disk, else of the entry of that path in the
// package; null (after the package's own message) when neither has it. Anything else under the
// path (a folder, a FIFO, a device, a file over kLevelFileLimit) is named once in the log and
// not read: the package's entry of the name is read in its place, and with none, null.
std::unique_ptr<u8[]> ReadLevelFile(const std::string& packagePath, const std::string& path,
                                    u32& size);
