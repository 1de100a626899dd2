#pragma once

#include <string>
#include <vector>

#include "sandbox/company/store.h"

namespace plqb::sandbox::qb {

struct Selection {
    std::vector<const Entry*> entries;
    std::optional<std::string> missing;  ///< an id, name or number that was asked for and not found
};

/// What a query request selects: in the order asked for, or else lists by name and transactions as they were added.
Selection Select(const Store& store, std::string_view kindOrFamily, const Element& query);

}  // namespace plqb::sandbox::qb
