#pragma once

#include <string>

namespace plqb {

/// For a transaction that QuickBooks gave no number: the year, the month, the minute and the second, each without a
/// leading zero, then a random fraction, with nothing between them, as "2013307" and "0.7055475". Neither the
/// day nor the hour takes part, so two of them can meet: a caller that needs it unique must check.
std::string GeneratedNumber();

}  // namespace plqb
