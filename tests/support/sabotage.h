#pragma once

#include <functional>
#include <string_view>

#include "support/bridge_test.h"

namespace plqb {

/// Plans for the n-th request or host statement from now to go wrong, and sets `struck` when the run comes to it, so
/// that a sweep knows when n has gone past the end of the run.
using Sabotage = std::function<void(BridgeWorld& world, int nth, bool& struck)>;

/// A named way of going wrong, for tables of them.
struct NamedSabotage {
    std::string_view name;
    Sabotage sabotage;
};

/// The n-th statement that `counts` picks out fails before it runs; by default any statement.
Sabotage FailStatement(std::function<bool(const sandbox::Statement&)> counts = {});

/// The n-th INSERT, UPDATE or DELETE fails before it runs.
Sabotage FailWrite();

/// Makes a plan of the n-th QuickBooks request of any name, such as `Answer(3175)` or `Raise(...)`.
Sabotage OnRequest(std::function<void(sandbox::Script&)> plan);

/// QuickBooks answers the n-th request with that status, and does not carry it out.
Sabotage RefuseRequest(int status);

/// The n-th request raises before any of its document is carried out.
Sabotage RaiseBeforeRequest();

/// Takes back every plan, so that what follows runs cleanly.
void CallOff(BridgeWorld& world);

}  // namespace plqb
