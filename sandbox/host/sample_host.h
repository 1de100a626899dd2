#pragma once

#include <iosfwd>
#include <stdexcept>

#include "sandbox/host/command_line.h"

namespace plqb::sandbox {

/// Where the sample host reads the user's answers and writes what happens.
struct Console {
    std::istream& input;
    std::ostream& output;
    bool isTerminal = false;  ///< whether the output is a terminal, on which the record at hand is written over
};

/// What an office cannot be asked to do.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Runs the steps on the office in the folder, as a host application would. True when every call was. Raises `Refusal`,
/// before anything is run, when the line names another country than the one the office was seeded in.
bool RunSampleHost(const CommandLine& line, const Console& console);

}  // namespace plqb::sandbox
