#pragma once

#include "sandbox/company/store.h"

namespace plqb::sandbox::qb {

/// Fills in what the lines of a transaction leave out, and its totals. Returns the sum of the lines.
Currency CompleteLines(Store& store, Node& transaction);

/// Takes out what follows from the lines, so that it is worked out anew.
void ForgetTotals(Node& transaction);

}  // namespace plqb::sandbox::qb
