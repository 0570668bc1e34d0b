#include "content/level_files.h"

#include <cstring>

#include "content/file_package.h"
#include "platform/system/file_report.h"
#include "platform/system/files.h"

std::unique_ptr<u8[]> ReadLevelFile(const std::string& packagePath, const std::string& path,
                                    u32& size) {
    std::string contents;
    std::string error;
    bool missing = false;
    if (sys::ReadFile(path, contents, &error, kLevelFileLimit, &missing)) {
        // Whole, and closed by a NUL for the readers that stop at one.
        auto bytes = std::make_unique_for_overwrite<u8[]>(contents.size() + 1);
        std::memcpy(bytes.get(), contents.data(), contents.size());
        size = static_cast<u32>(contents.size());
        bytes[size] = 0;
        return bytes;
    }
    if (!missing) {
        // Something under the name that is no file to read (a folder, a FIFO that would hold
        // the loader for good, a file of gigabytes): said once, and the packaged copy is read.
        sys::ReportBrokenFileLine(path, error + "; the packaged copy is read instead");
    }
    return FilePackage::Get(packagePath)->GetFile(FilePackage::SplitPath(path), size);
}
