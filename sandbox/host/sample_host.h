#pragma once

#include "sandbox/host/command_line.h"

namespace plqb::sandbox {

/// Runs the steps on the office in the folder, as a host application would. True when every call was.
bool RunSampleHost(const CommandLine& line);

}  // namespace plqb::sandbox
