#pragma once

#include <string_view>

#include "platform/error.h"

namespace plqb {

/// Appends a line to this month's log beside the library. A log that cannot be written costs only its lines.
void WriteLog(std::string_view line);

/// Logs `lead`, which names the record, and below it the error's number and description.
void LogError(std::string_view lead, const Error& error);

}  // namespace plqb
