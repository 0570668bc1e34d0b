#pragma once
// XML failures of the files the game reads and writes never leave the parser: their text is
// written as one line to the standard output stream and the caller carries on with defaults.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "content/ticpp.h"
#include "platform/system/log.h"

inline void ReportXmlFailure(const ticpp::Exception& failure) {
    sys::LogLine(failure.what());
}

// A file the game writes itself that is not there yet (the first run) is no failure: one line
// says the defaults are used. True when the file is missing.
inline bool ReportNotYetSaved(const std::string& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error) || error) {
        return false;
    }
    sys::LogLine("'" + path + "' does not exist yet: the defaults are used");
    return true;
}
