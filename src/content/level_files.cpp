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
    FilePackage* const package = FilePackage::Get(packagePath);
    const std::string name = FilePackage::SplitPath(path);
    if (!missing) {
        // Something under the name that is no file to read (a folder, a FIFO that would hold
        // the loader for good, a file of gigabytes): said once, and the packaged copy of the
        // name read where there is one; a level named only on disk is then not read at all.
        if (package->FindEntry(kzp::LowerCase(name)) < 0) {
            sys::ReportBrokenFileLine(path, error + "; nothing is read from it");
            size = 0;
            return nullptr;
        }
        sys::ReportBrokenFileLine(path, error + "; the packaged copy is read instead");
    }
    return package->GetFile(name, size);
}
