/*
 * Appends text to a monthly log file; LogError only lays out the message and goes through
 * WriteLog, so neither raises when the file cannot be written.
 */
#include "services/log.h"

#include <fmt/core.h>

#include "platform/platform.h"
#include "services/state.h"

namespace plqb {

void WriteLog(std::string_view line) {
    IgnoringErrors([&] {
        // The month is not padded: with prefix "PL", month 3 of 2024 gives " PLLog20243.txt" and
        // month 11 gives " PLLog202411.txt".
        const DateTime::Fields today = TheSystem().Now().ToFields();
        // Existing installations have their logs under names that begin with this blank.
        const std::string name = fmt::format(" {}Log{:04}{}.txt", g_strAppPrefix, today.year, today.month);
        TheSystem().AppendToLibraryFile(name, fmt::format("{}\r\n", line));
    });
}

void LogError(std::string_view lead, const Error& error) {
    WriteLog(fmt::format("{}\r\nThe following error occured: -\r\nError Number = {}\r\nError Description: -\r\n{}",
                         lead, error.Number(), error.Description()));
}

}  // namespace plqb
