#pragma once
// The one rule every reader of the game's files follows when a file cannot be read or reads
// as something impossible: one log line "<file>: <what is wrong>", written the first time
// that file is reported. A loader asked again for a broken file (a texture wanted by many
// objects, a sound played often) reports it again freely; the log still names it once.
#include <string>

namespace sys {

// Logs "<file>: <what>" unless the file was reported before; true when it logged.
bool ReportBrokenFile(const std::string& file, const std::string& what);

// The same with a line of the reader's own that already names the file ("x.fxo:12: ...").
bool ReportBrokenFileLine(const std::string& file, const std::string& line);

// Whether the file has been reported since the start or the last ForgetReportedFiles.
bool WasReported(const std::string& file);

// Forgets every report, so the next report of any file is logged again (tests).
void ForgetReportedFiles();

} // namespace sys
