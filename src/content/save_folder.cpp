#include "content/save_folder.h"

#include "platform/system/file_report.h"
#include "platform/system/files.h"

namespace {

const char* const kFallbackFolder = "./save/";

std::string FallbackFolder() {
    sys::CreateFolder("./save");
    return kFallbackFolder;
}

} // namespace

std::string GetSaveFolder() {
    std::string folder = sys::DocumentsFolder();
    if (folder.empty()) {
        return FallbackFolder();
    }
    if (folder.compare(0, 2, "//") == 0 || folder.compare(0, 2, "\\\\") == 0) {
        return "./";
    }
    // The first folder of the way that cannot be made (a file of that name, no right to
    // write) sends the saves to ./save/, which the log says once.
    std::string unusable = sys::CreateFolder(folder) ? "" : folder;
    if (folder.back() != '/') {
        folder += '/';
    }
    for (const char* level : {"My Games", "Vantrel", "Gorvane"}) {
        folder += level;
        if (unusable.empty() && !sys::CreateFolder(folder)) {
            unusable = folder;
        }
        folder += '/';
    }
    if (unusable.empty()) {
        return folder;
    }
    sys::ReportBrokenFile(unusable, std::string("is no folder the game can make or write in; the "
                                                "options and high scores are kept in ") +
                                        kFallbackFolder + " instead");
    return FallbackFolder();
}
