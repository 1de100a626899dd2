/*
 * Builds the faults that a sweep puts into a run, one place at a time. The hooks keep a reference
 * to `struck`, so it must live until CallOff replaces them.
 */
#include "support/sabotage.h"

namespace plqb {

Sabotage FailStatement(std::function<bool(const sandbox::Statement&)> counts) {
    return [counts = std::move(counts)](BridgeWorld& world, int nth, bool& struck) {
        world.database.SetHook([counts, nth, &struck](const sandbox::Statement& statement) mutable {
            if (counts && !counts(statement)) return;
            // Counts down in the hook's own copy and passes zero once, so the statements after the
            // failed one run as usual.
            if (--nth != 0) return;
            struck = true;
            throw Error(errors::kUnspecified, sandbox::SqliteDatabase::kFailure);
        });
    };
}

Sabotage FailWrite() {
    return FailStatement([](const sandbox::Statement& statement) { return statement.writes; });
}

Sabotage OnRequest(std::function<void(sandbox::Script&)> plan) {
    return [plan = std::move(plan)](BridgeWorld& world, int nth, bool& struck) {
        plan(world.company.On().Nth(nth));
        world.company.OnDocument([&world, nth, &struck](const std::string&) {
            // Counts all that Sent holds, so a sweep clears it before it plans the next fault.
            struck = static_cast<int>(world.company.Sent().size()) >= nth;
        });
    };
}

Sabotage RefuseRequest(int status) {
    return OnRequest([status](sandbox::Script& script) { script.Answer(status); });
}

Sabotage RaiseBeforeRequest() {
    return OnRequest([](sandbox::Script& script) { script.Raise(errors::kUnspecified); });
}

void CallOff(BridgeWorld& world) {
    // Hooks that do nothing take the place of the planned ones.
    world.database.SetHook([](const sandbox::Statement&) {});
    world.company.OnDocument([](const std::string&) {});
    world.company.ClearScripts();
}

}  // namespace plqb
