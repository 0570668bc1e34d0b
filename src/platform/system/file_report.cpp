/*
 * Keeps one set of reported file names, shared by every thread, so that only a file's first report
 * logs a line; WasReported reads that set and ForgetReportedFiles clears it.
 */
#include "platform/system/file_report.h"

#include <mutex>
#include <set>

#include "platform/system/log.h"

namespace sys {
namespace {

struct Reported {
    std::mutex mutex;
    std::set<std::string> files;
};

Reported& Files() {
    // Never destroyed: loader threads may still report while the program exits.
    static Reported* const reported = new Reported;
    return *reported;
}

} // namespace

bool ReportBrokenFileLine(const std::string& file, const std::string& line) {
    Reported& reported = Files();
    {
        const std::lock_guard<std::mutex> lock(reported.mutex);
        // Inserting is also the test: a name already present leaves the set unchanged, and the
        // report returns false without logging.
        if (!reported.files.insert(file).second) {
            return false;
        }
    }
    // Logged after the lock is released, so the mutex guards only the set.
    LogLine(line);
    return true;
}

bool ReportBrokenFile(const std::string& file, const std::string& what) {
    return ReportBrokenFileLine(file, file + ": " + what);
}

bool WasReported(const std::string& file) {
    Reported& reported = Files();
    const std::lock_guard<std::mutex> lock(reported.mutex);
    return reported.files.count(file) != 0;
}

void ForgetReportedFiles() {
    Reported& reported = Files();
    const std::lock_guard<std::mutex> lock(reported.mutex);
    reported.files.clear();
}

} // namespace sys
