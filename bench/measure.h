#pragma once

#include <optional>
#include <string>

#include "bench/cases.h"

namespace plqb::bench {

/// What one transfer of a case cost, measured in a process of its own.
struct Measure {
    double seconds = 0;
    double statements = 0;  ///< host statements, commits included
    double requests = 0;    ///< request elements sent to QuickBooks, the envelope not counted
    double scanSteps = 0;   ///< steps through whole host tables: a table read to find a row, or an index missing
    double peakMb = 0;      ///< the process's high-water mark during the transfer
    double runMb = 0;       ///< of that, above what the process held when the transfer began
    int boxes = 0;
    bool succeeded = false;
    char firstBox[160] = {};
};

struct Run {
    const Case& what;
    std::string country;
    int records = 0;
    int hostRows = 0;  ///< rows of `AddHostClient` that the host has besides
};

/// The library's transfer, in a process of its own.
Measure Transfer(const Run& run);

/// The same, in this process.
Measure TransferHere(const Run& run);

enum class Replayed { Transfer, Floor };

/// The instructions that the transfer, or its floor, ran, as callgrind counts them: unlike time, a count that other
/// work on the machine does not move. The run is `Cases()[caseNumber]`, made again by `bench --once` or
/// `bench --once-floor`; nothing when valgrind is missing or the run failed.
std::optional<double> Instructions(const Run& run, int caseNumber, Replayed replayed = Replayed::Transfer);

/// The same requests and statements as the library's transfer, sent straight to the sandbox in the same order, from a
/// world made alike: what the transfer would cost if the library itself cost nothing. Only `seconds` is measured, and
/// `boxes` counts the replayed steps that the sandbox refused.
Measure Floor(const Run& run);

/// The same, in this process.
Measure FloorHere(const Run& run);

}  // namespace plqb::bench
