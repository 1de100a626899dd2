/*
 * Turns a seed into a plan of random edits and transfers, writes the plan as one line of text,
 * reads such a line back, and cuts a failing plan down. PlanOf draws from the tables here and from
 * Edits(), so a seed gives the same plan only while those lists keep their contents and order.
 * Text and Parse share one format and have to change together. Shrink replays shorter plans
 * through Play and keeps those that still break the same invariant. ApplyOptions sets an office
 * world up for a plan's mode.
 */
#include <fmt/core.h>

#include <algorithm>
#include <sstream>

#include "services/tables.h"
#include "system/round_trip.h"
#include "system/round_trip_parts.h"

namespace plqb::trip {

void ApplyOptions(OfficeWorld& world, Mode mode) {
    if (mode == Mode::SavedMostRecent || mode == Mode::SavedNeverOverwrite) world.bridge.SetIsSync(false);
    switch (mode) {
        case Mode::Off: break;
        case Mode::MostRecent: world.bridge.SetUsePreferencesKX(true); break;
        case Mode::SavedMostRecent:
        case Mode::SavedNeverOverwrite: {
            world.bridge.SetUsePreferencesKX(true);
            const bool never = mode == Mode::SavedNeverOverwrite;
            // Steps through the enum's own values, not through kTables, so its range follows the
            // order in which enTables declares them.
            for (int table = enEmployees; table <= enEstimates; ++table) {
                // A send's options are keyed by the host's name for the table, a fetch's by
                // QuickBooks' name.
                for (const auto& [section, side] : {std::pair{"QBSEND__", Side::Host}, {"QBGET__", Side::QuickBooks}}) {
                    const std::string name = section + GetTableDisplayName(side, static_cast<enTables>(table));
                    // The two settings are written as opposites, so a table never has both on or
                    // both off.
                    world.office.SetSetting(name + "_OptMostRecent", never ? "False" : "True");
                    world.office.SetSetting(name + "_OptNever", never ? "True" : "False");
                }
            }
            break;
        }
        case Mode::IsSync: world.bridge.SetIsSync(true); break;
    }
}

namespace {

// PlanOf picks by position here: a country added or moved changes what existing seeds play.
constexpr std::string_view kCountries[] = {"US", "CA", "UK", "AU"};

struct ModeName {
    Mode mode;
    const char* name;
};
// Each Mode needs a row, as NameOf looks its text up here without a fallback. Parse reads the same
// names, and the order decides which mode a seed draws.
constexpr ModeName kModes[] = {{Mode::Off, "off"},
                               {Mode::MostRecent, "most-recent"},
                               {Mode::SavedMostRecent, "saved-most-recent"},
                               {Mode::SavedNeverOverwrite, "saved-never-overwrite"},
                               {Mode::IsSync, "is-sync"}};

const char* NameOf(Mode mode) {
    return std::ranges::find(kModes, mode, &ModeName::mode)->name;
}

struct TableName {
    enTables table;
    const char* name;
};
constexpr TableName kTables[] = {{enEmployees, "enEmployees"},     {enVendors, "enVendors"},
                                 {enClients, "enClients"},         {enProjects, "enProjects"},
                                 {enActivities, "enActivities"},   {enExpenseCodes, "enExpenseCodes"},
                                 {enAccounts, "enAccounts"},       {enExpenseLog, "enExpenseLog"},
                                 {enTimeEntries, "enTimeEntries"}, {enInvoices, "enInvoices"},
                                 {enPayments, "enPayments"},       {enVendorBill, "enVendorBill"},
                                 {enEstimates, "enEstimates"},     {enAll, "enAll"}};

/// The steps a round can end in. The whole office's transfers come more often than any one table's.
std::vector<std::string> StepTexts() {
    std::vector<std::string> steps;
    for (const TableName& each : kTables) {
        // These two tables get no send of their own here. The expense log's sends are added below,
        // and none is added for estimates.
        if (each.table != enEstimates && each.table != enExpenseLog) steps.push_back(std::string("send ") + each.name);
        steps.push_back(std::string("fetch ") + each.name);
    }
    // With the one from the loop above, "send enAll" and "fetch enAll" each stand five times among
    // the 43 entries.
    for (int more = 0; more < 4; ++more) {
        steps.emplace_back("send enAll");
        steps.emplace_back("fetch enAll");
    }
    // Fetches with no send between them, as a user who fetches again to see what came.
    steps.emplace_back("fetch enAll enAll");
    steps.emplace_back("fetch enClients enClients");
    steps.emplace_back("fetch enVendors enVendors enVendors");
    for (int more = 0; more < 2; ++more) {
        steps.emplace_back("send enExpenseLog");
        steps.emplace_back("fetch enExpenseLog enVendorBill");
        steps.emplace_back("fetch enVendorBill enExpenseLog");
    }
    return steps;
}

// Compares the invariant alone, so a shorter plan counts as failing alike even if another record
// or step breaks it.
bool SameInvariant(const std::vector<Failure>& failures, const std::string& invariant) {
    return std::ranges::any_of(failures, [&](const Failure& failure) { return failure.invariant == invariant; });
}

}  // namespace

std::string NameOf(enTables table) {
    return std::ranges::find(kTables, table, &TableName::table)->name;
}

enTables TableNamed(std::string_view name) {
    // The string_view makes this compare characters, not pointers.
    const auto found = std::ranges::find(kTables, name, &TableName::name);
    if (found == std::end(kTables)) throw std::invalid_argument("no table " + std::string(name));
    return found->table;
}

// Tells whether a transfer of these steps takes the table along. enAll stands for every table,
// except that a send of enAll leaves the expense log out: {enAll} carries enExpenseLog when
// fetched but not when sent, while {enExpenseLog} carries it both ways.
bool Carries(const std::vector<enTables>& steps, bool isSend, enTables table) {
    return std::ranges::any_of(
        steps, [&](enTables step) { return step == table || (step == enAll && !(isSend && table == enExpenseLog)); });
}

std::vector<std::string> EditNames() {
    std::vector<std::string> names;
    for (const EditKind& edit : Edits()) names.emplace_back(edit.name);
    return names;
}

/// One seed in so many starts from the office that earlier versions left.
constexpr std::size_t kEarlierOfficeShare = 4;
constexpr std::string_view kEarlierOffice = "earlier-office";

Plan PlanOf(std::uint64_t seed, int rounds) {
    // Unsigned arithmetic wraps, so every seed is valid, and the odd multiplier gives no two seeds
    // the same start.
    Draw draw(seed * 0x2545F4914F6CDD1DULL + 1);
    Plan plan{.seed = seed,
              .country = std::string(kCountries[draw.Below(std::size(kCountries))]),
              .mode = kModes[draw.Below(std::size(kModes))].mode,
              // Drawn apart, so that every seed draws the same edition, options and rounds as before.
              .isEarlierOffice = Draw(seed * 0x9E3779B97F4A7C15ULL + 3).Below(kEarlierOfficeShare) == 0};
    const std::vector<std::string> steps = StepTexts();
    std::vector<std::string> edits;
    // Repeats each name by its weight: an edit of weight 3 fills three places in the list drawn
    // from.
    for (const EditKind& edit : Edits()) edits.insert(edits.end(), edit.weight, edit.name);
    for (int round = 0; round < rounds; ++round) {
        Round& each = plan.rounds.emplace_back();
        // The pick is drawn now and kept with its edit, so that Shrink can drop one edit without
        // changing the picks of the others. A round may have no edits, but it always has a step.
        for (std::size_t edit = draw.Below(4); edit > 0; --edit) each.edits.push_back({draw.Of(edits), draw.Next()});
        each.step.text = draw.Of(steps);
    }
    return plan;
}

// Gives, for example, "seed 7, UK, most-recent | host-slip@12 > fetch enAll | > send enAll". The
// second round there has no edits.
std::string Plan::Text() const {
    std::string text = fmt::format("seed {}, {}, {}", seed, country, NameOf(mode));
    if (isEarlierOffice) text += fmt::format(", {}", kEarlierOffice);
    for (const Round& round : rounds) {
        text += " |";
        for (const Edit& edit : round.edits) text += fmt::format(" {}@{}", edit.name, edit.pick);
        text += " > " + round.step.text;
    }
    return text;
}

Plan Plan::Parse(const std::string& text) {
    Plan plan;
    std::istringstream in(text);
    std::string word;
    std::string modeName;
    in >> word >> plan.seed;
    // Skips the comma that follows the seed's digits. The country is read with its comma, which is
    // taken off below.
    in.ignore(1);
    in >> plan.country >> modeName;
    plan.country.pop_back();
    // A comma after the mode says that the office's profile follows. Without one the plan starts
    // from the ordinary office, so lines that name no profile still read.
    if (modeName.ends_with(',')) {
        modeName.pop_back();
        std::string profile;
        in >> profile;
        if (profile != kEarlierOffice) throw std::invalid_argument("no office " + profile);
        plan.isEarlierOffice = true;
    }
    const auto mode = std::ranges::find(kModes, modeName, [](const ModeName& each) { return std::string(each.name); });
    if (mode == std::end(kModes)) throw std::invalid_argument("no mode " + modeName);
    plan.mode = mode->mode;
    std::string piece;
    // Drops what is left before the first bar, so that each later piece is one round.
    std::getline(in, piece, '|');
    while (std::getline(in, piece, '|')) {
        Round& round = plan.rounds.emplace_back();
        const std::size_t arrow = piece.find('>');
        std::istringstream edits(piece.substr(0, arrow));
        for (std::string edit; edits >> edit;) {
            const std::size_t at = edit.find('@');
            // Picks use all 64 bits: 14339540907103054992 would not fit a signed number.
            round.edits.push_back({edit.substr(0, at), std::stoull(edit.substr(at + 1))});
        }
        std::string step = piece.substr(arrow + 1);
        // The spaces around the step belong to the format. Left in, they would be doubled when
        // Text writes the plan again.
        step.erase(0, step.find_first_not_of(' '));
        step.erase(step.find_last_not_of(' ') + 1);
        round.step.text = step;
    }
    return plan;
}

// Returns a plan from which no single round or edit can be dropped without losing the first
// failure's invariant. Each attempt plays a whole plan, so the cheap cut by round number comes
// first.
Plan Shrink(const Plan& plan, const std::vector<Failure>& failures) {
    if (failures.empty()) return plan;
    const std::string invariant = failures.front().invariant;
    const auto fails = [&](const Plan& shorter) { return SameInvariant(Play(shorter), invariant); };
    Plan best = plan;
    // The rounds after the one that failed play no part.
    if (const std::string& step = failures.front().step; step.starts_with("round ")) {
        // "round 3" keeps the first three rounds. The minimum stops resize from adding empty
        // rounds when the number is larger than the plan.
        best.rounds.resize(std::min<std::size_t>(best.rounds.size(), std::stoul(step.substr(6))));
    }
    // Dropping an edit can make a round needless that was needed before, so both passes repeat
    // until neither removes anything.
    for (bool shorter = true; shorter;) {
        shorter = false;
        for (std::size_t round = 0; round < best.rounds.size(); ++round) {
            Plan without = best;
            without.rounds.erase(without.rounds.begin() + static_cast<std::ptrdiff_t>(round));
            if (fails(without)) {
                best = std::move(without);
                shorter = true;
                // The next round has moved into this place and must be tried too. At 0 the
                // unsigned index wraps, and the loop's increment brings it back to 0.
                --round;
            }
        }
        // Edits are tried one by one only after whole rounds, which saves replays. A round that
        // loses all its edits keeps its step, as the transfer alone may be what fails.
        for (std::size_t round = 0; round < best.rounds.size(); ++round) {
            for (std::size_t edit = 0; edit < best.rounds[round].edits.size(); ++edit) {
                Plan without = best;
                auto& edits = without.rounds[round].edits;
                edits.erase(edits.begin() + static_cast<std::ptrdiff_t>(edit));
                if (fails(without)) {
                    best = std::move(without);
                    shorter = true;
                    --edit;
                }
            }
        }
    }
    return best;
}

}  // namespace plqb::trip
