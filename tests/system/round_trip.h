#pragma once

// A random round trip of the sample office: one seed draws an edition, the options of the run and rounds of edits on
// both sides, each round ending in one send or fetch, after which every invariant is checked. The same seed plays the
// same rounds, so that what fails can be played again, and made shorter.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace plqb {
class OfficeWorld;
}

namespace plqb::trip {

/// The options of the run: what a send or a fetch may overwrite of a record that the other side holds.
enum class Mode {
    Off,                  ///< neither `IsSync` nor the saved filters: each side's values go over the other's
    MostRecent,           ///< `UsePreferencesKX`, nothing saved: the newer side wins
    SavedMostRecent,      ///< `UsePreferencesKX`, with `_OptMostRecent` saved for every table
    SavedNeverOverwrite,  ///< `UsePreferencesKX`, with `_OptNever` saved for every table
    IsSync,               ///< `IsSync` alone: the newer side wins
};

/// Sets the options of the mode as the host's user does: the bridge's properties and, for a saved mode, the options of
/// every table in the saved filters.
void ApplyOptions(OfficeWorld& world, Mode mode);

/// One edit that a user makes on one side, as named in `EditNames`; `pick` chooses the record and the value.
struct Edit {
    std::string name;
    std::uint64_t pick = 0;
};

/// What the user runs at the end of a round, as in "send enClients", "fetch enAll", "fetch enExpenseLog enVendorBill"
/// (both, in that order) or "send enExpenseLog" (after which `PassedID` is cleared).
struct Step {
    std::string text;
};

struct Round {
    std::vector<Edit> edits;
    Step step;
};

struct Plan {
    std::uint64_t seed = 0;
    std::string country;
    Mode mode = Mode::Off;
    /// The office starts as earlier versions of the library left it after a first round
    /// (`StartAsEarlierVersionsLeftIt`), rather than as the sample office is seeded.
    bool isEarlierOffice = false;
    std::vector<Round> rounds;

    /// One line that `Parse` reads back: "seed 7, US, most-recent | edit@pick edit@pick > step | ...", or for an office
    /// that earlier versions left "seed 7, US, most-recent, earlier-office | ...".
    [[nodiscard]] std::string Text() const;
    static Plan Parse(const std::string& text);
};

/// What the seed draws, with that many rounds.
Plan PlanOf(std::uint64_t seed, int rounds);

/// Every edit that a plan can name.
std::vector<std::string> EditNames();

/// What a failure is about, in the terms that the README's limits name, for each limit to be matched by. What a
/// failure does not concern stays empty.
struct About {
    // A value that changed: where, and from what to what.
    std::string side;   ///< "host" or "QuickBooks"
    std::string group;  ///< the host table or the QuickBooks kind
    std::string key;    ///< the row's key or the record's id
    std::string field;  ///< the column or the path
    std::string was;
    std::string is;
    std::vector<std::string> follows;  ///< what the other places of the same value hold now, on either side

    // An edit that did not travel, or did not stay.
    std::string edit;     ///< "name of client", "street of vendor", "street of customer"
    std::string typedIn;  ///< "host" or "QuickBooks"
    bool wasLinked = false;
    std::vector<std::string> typed;   ///< the lines typed
    std::vector<std::string> held;    ///< what the side compared holds of them now
    std::vector<std::string> before;  ///< what that side held when they were typed
    std::string company;              ///< of a street typed in the host: the company that it was sent with
    std::vector<std::string> logged;  ///< the log lines that name the record

    // A bill line replaced in QuickBooks and held twice: "copy charges otherwise", "invoiced", "changed in the host",
    // "expense line", "booked to the placeholder expense code", "vendor bills fetched since", "its line
    // never had a row", "its slip was made in the host"; and of a bill line's holder, "its line's customer removed in
    // QuickBooks".
    std::set<std::string> facts;

    // A transfer that failed.
    std::vector<std::string> boxes;           ///< what it said
    std::set<std::string> deletedWhileInUse;  ///< the names and ids of the records that the plan deleted in QuickBooks
                                              ///< while host rows were linked to them
    std::set<std::string>
        deletedOrMoved;  ///< the names of the items that the plan deleted, moved or renamed in QuickBooks
};

/// An invariant that did not hold.
struct Failure {
    std::string invariant;
    std::string record;
    std::string step;  ///< "round 3: fetch enAll", or "settling: ..."
    About about;

    [[nodiscard]] std::string Text() const { return invariant + ": " + record + " (after " + step + ")"; }
};

/// The README's limit that explains the failure, or nothing where none does.
std::string KeptBy(const Plan& plan, const Failure& failure);

/// Plays the plan on a new office, and the settling rounds after it, up to the first step after which an invariant
/// does not hold. Gives every failure of that step.
std::vector<Failure> Play(const Plan& plan);

/// Of a plan whose play fails: the shortest plan with the same seed, fewer rounds and fewer edits, whose play still
/// fails an invariant that the first failure's does.
Plan Shrink(const Plan& plan, const std::vector<Failure>& failures);

}  // namespace plqb::trip
