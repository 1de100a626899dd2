#pragma once

#include <set>
#include <string>
#include <vector>

#include "sandbox/company/edition.h"
#include "sandbox/company/store.h"

namespace plqb::sandbox::qb {

struct Subscription {
    std::string type;  ///< "Data", "UI" or "UIExtension"
    std::string subscriber;

    // clang-tidy 14 takes the 0 that a defaulted <=> compares with for a null pointer.
    friend auto operator<=>(const Subscription&, const Subscription&) = default;  // NOLINT(modernize-use-nullptr)
};

/// All that requests read and change.
struct CompanyState {
    Edition edition;
    Store store;
    std::set<Subscription> subscriptions;
    std::vector<std::string> displayed;  ///< the ids of the transactions that were brought to the screen
};

/// Carries out one well-formed request, and appends its response.
void Respond(std::string& answer, CompanyState& company, const Element& request, std::string_view envelope);

/// Appends a response that holds nothing but a status.
void RespondWithStatus(std::string& answer, const Element& request, int status, std::string_view message);

}  // namespace plqb::sandbox::qb
