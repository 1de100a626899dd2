// Whatever single request or host write of the office's run goes wrong, running it again leaves both sides as an
// undisturbed run does: every record once, every link in place, every amount moved once.

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "support/sabotage.h"
#include "system/office.h"

namespace plqb {
namespace {

/// Where in the run the sabotage is planned: from its start, or from the start of the fetch.
enum class Span { WholeRun, Fetch };

struct Fault {
    std::string_view name;
    Sabotage sabotage;
    Span span;

    /// A long sweep runs as interleaved parts, which run in parallel: this one strikes every `parts`-th request or
    /// write from the `part`-th on, counting from 0.
    int part = 0;
    int parts = 1;
};

const Fault kRefused{"RefusedRequest", RefuseRequest(3175), Span::WholeRun};  // in use by another user
const Fault kStale{"StaleRequest", RefuseRequest(status::kStaleEditSequence), Span::WholeRun};
const Fault kUndelivered{"UndeliveredRequest", RaiseBeforeRequest(), Span::WholeRun};
const Fault kFailedWrite{"FailedHostWrite", FailWrite(), Span::Fetch};

/// What the office holds after two undisturbed runs, the second of which sends what the first fetch made up.
const Books& Settled(const std::string& country) {
    static std::map<std::string, Books> settled;
    if (!settled.contains(country)) {
        OfficeWorld world(country);
        EXPECT_TRUE(world.RunOffice());
        EXPECT_TRUE(world.RunOffice());
        settled[country] = BooksOf(world);
    }
    return settled[country];
}

/// Records that a send adds by name before the rows that need them, and that no host row links to: every send that
/// needs one adds it again first, so one whose add was refused is missing until a send needs it, and that does no harm.
constexpr std::string_view kAddedByName[] = {"PayrollItemWage", "PaymentMethod"};

/// The invoices' special items that the qbXML way adds in one batch before it sends an invoice. Only the first answer
/// of that batch is judged, so an item whose add was refused further down is missing until an invoice names it: that
/// invoice is refused for the missing reference, and the send after it adds the item first. Until then the fetch has
/// no activity to make of the item, and no invoice can name it, so no money depends on it. The first of the batch is
/// judged, and is not among these.
constexpr std::string_view kUnjudgedSpecialItems[] = {"PLInvRetainerAmtApplied",
                                                      "PL-DPE-DSE-MiscAmt",
                                                      "PL-DPE-DSE-PaidToday",
                                                      "Basic Services",
                                                      "PL-PST",
                                                      "PLExpenseAmt",
                                                      "PL-GST",
                                                      "PLMainServiceTaxAmt",
                                                      "PLMainExpenseTaxAmt",
                                                      "Adjustment",
                                                      "From  Plandrel",
                                                      "PLLateFeeAmt",
                                                      "PLFixedFee"};

bool IsUnjudgedSpecialItem(std::string_view record) {
    return std::ranges::any_of(kUnjudgedSpecialItems, [&](std::string_view name) {
        return record.starts_with(name) && (record.size() == name.size() || record[name.size()] == ' ');
    });
}

/// Takes the qbXML way's missing special items as settled, with the one activity that the fetch makes of each; only
/// when nothing else of theirs differs, so a duplicate or a stray activity still shows.
void ForgiveMissingSpecialItems(Books& books, const Books& settled) {
    const auto wanted = settled.records.find("ItemService");
    if (wanted == settled.records.end()) return;
    std::vector<std::string>& items = books.records["ItemService"];
    std::vector<std::string> missing;
    std::ranges::set_difference(wanted->second, items, std::back_inserter(missing));
    if (missing.empty() || !std::ranges::includes(wanted->second, items) ||
        !std::ranges::all_of(missing, IsUnjudgedSpecialItem)) {
        return;
    }

    const std::size_t count = missing.size();
    const std::size_t settledRows = settled.rows.at("Activity");
    const Links& settledLinks = settled.links.at("Activity");
    const Links fewer{settledLinks.linked - count, settledLinks.records - count, settledLinks.unknown};
    if (books.rows["Activity"] != settledRows - count || books.links["Activity"] != fewer) return;
    items = wanted->second;
    books.rows["Activity"] = settledRows;
    books.links["Activity"] = settledLinks;
}

/// The books, with what a run may lack for a while, and without harm, taken as settled.
Books Forgiven(Books books, const Books& settled, bool isQbxml) {
    for (const std::string_view kind : kAddedByName) {
        const auto wanted = settled.records.find(std::string(kind));
        if (wanted == settled.records.end()) continue;
        std::vector<std::string>& records = books.records[std::string(kind)];
        if (std::ranges::includes(wanted->second, records)) records = wanted->second;
    }
    if (isQbxml) ForgiveMissingSpecialItems(books, settled);
    return books;
}

class FaultSweep : public testing::TestWithParam<std::tuple<const char*, Fault>> {
protected:
    static std::string Country() { return std::get<0>(GetParam()); }
    static const Fault& TheFault() { return std::get<1>(GetParam()); }

    /// Runs the office with the n-th request or write going wrong; false when the run had fewer than n.
    static bool Strike(OfficeWorld& world, int nth) {
        bool struck = false;
        const auto arm = [&] { TheFault().sabotage(world, nth, struck); };
        world.company.ClearSent();
        if (TheFault().span == Span::WholeRun) arm();
        world.RunOffice(TheFault().span == Span::Fetch ? std::function<void()>(arm) : std::function<void()>());
        CallOff(world);
        EXPECT_EQ(world.desktop.Progress().alive, 0);
        EXPECT_EQ(world.database.OpenConnections(), 1) << "only the office's own may be left";
        return struck;
    }
};

TEST_P(FaultSweep, RunningAgainMendsAnySingleFault) {
    const Books& settled = Settled(Country());
    int nth = 1 + TheFault().part;
    for (; !HasFailure(); nth += TheFault().parts) {
        SCOPED_TRACE(testing::Message() << TheFault().name << ' ' << nth);
        OfficeWorld world(Country());
        if (!Strike(world, nth)) break;

        // Once the fault is past, the run must succeed; a second run sends what the first one's fetch made up, as the
        // undisturbed office needs two runs to settle.
        EXPECT_TRUE(world.RunOffice()) << testing::PrintToString(world.Boxes());
        Books books = BooksOf(world);
        if (books.records != settled.records || books.rows != settled.rows) {
            EXPECT_TRUE(world.RunOffice());
            books = BooksOf(world);
        }
        ExpectSameBooks(Forgiven(books, settled, world.IsAustralian()), settled);
    }
    EXPECT_GT(nth, 10) << "the sweep must reach the requests or writes of the run";
}

std::string FaultName(const testing::TestParamInfo<std::tuple<const char*, Fault>>& info) {
    const Fault& fault = std::get<1>(info.param);
    std::string name = std::string(std::get<0>(info.param)) + "_" + std::string(fault.name);
    if (fault.parts > 1) name += "_" + std::to_string(fault.part + 1) + "of" + std::to_string(fault.parts);
    return name;
}

using Case = std::tuple<const char*, Fault>;

/// The fault's sweep in that many parts.
std::vector<Case> InParts(const char* country, Fault fault, int parts) {
    std::vector<Case> cases;
    fault.parts = parts;
    for (fault.part = 0; fault.part < parts; ++fault.part) cases.emplace_back(country, fault);
    return cases;
}

/// The fetch of the sample office makes some two hundred and sixty host writes in the US and one hundred and twenty in
/// Australia, and the Australian office's run some hundred and ten requests, each of which takes a run of the whole
/// office.
std::vector<Case> RunningCases() {
    std::vector<Case> cases{{"US", kRefused}, {"US", kStale}, {"US", kUndelivered}, {"AU", kUndelivered}};
    for (const auto& [country, fault, parts] :
         {std::tuple{"US", kFailedWrite, 4}, {"AU", kFailedWrite, 2}, {"AU", kRefused, 2}, {"AU", kStale, 2}}) {
        std::ranges::copy(InParts(country, fault, parts), std::back_inserter(cases));
    }
    return cases;
}

// The SDK way (US) and the qbXML way (AU).
INSTANTIATE_TEST_SUITE_P(, FaultSweep, testing::ValuesIn(RunningCases()), FaultName);

}  // namespace
}  // namespace plqb
