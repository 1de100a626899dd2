// Rings of parents in the sample office's accounts and job codes, whose records QuickBooks lost: a send of every table
// breaks each ring at one row, and goes on to the tables after them.

#include <fmt/core.h>

#include <set>

#include "system/office.h"

namespace plqb {
namespace {

using Counts = sandbox::Simulation::Counts;

class OfficeRings : public testing::TestWithParam<const char*>, public OfficeWorld {
protected:
    OfficeRings() : OfficeWorld(GetParam()) {}

    /// A record that QuickBooks had, and has no more. Gives its ListID.
    std::string Lost(std::string_view kind, sandbox::RecordFields fields) {
        const std::string id = IdOf(company.Add(kind, fields));
        company.Remove(id);
        return id;
    }

    /// The full names of the records of that kind that bear one of those names.
    std::multiset<std::string> FullNamesOf(std::string_view kind, const std::set<std::string>& names) const {
        std::multiset<std::string> fullNames;
        for (const Element& record : company.All(kind)) {
            if (names.contains(record.Text("Name"))) fullNames.insert(record.Text("FullName"));
        }
        return fullNames;
    }
};
INSTANTIATE_TEST_SUITE_P(, OfficeRings, testing::Values("US", "CA", "UK", "AU"), CountryName);

TEST_P(OfficeRings, BreakAtOneRowAndLetEveryLaterTableGo) {
    const auto addAccount = [&](std::string_view number, std::string_view name, std::string_view parent,
                                const Value& link) {
        office.Add("AccountList", "AccountID",
                   {{"AccountID", number},
                    {"AccountName", name},
                    {"AccountTypeID", 6},
                    {"ParentAccountID", parent},
                    {"QBLinkID", link}});
    };
    addAccount("6500", "Travel", "6510", Lost("Account", {{"Name", "Travel"}, {"AccountType", "Expense"}}));
    addAccount("6510", "Fares", "6500", Lost("Account", {{"Name", "Fares"}, {"AccountType", "Expense"}}));
    addAccount("6520", "Taxi", "6510",
               Value());  // new, so that the qbXML way, which asks after no link, needs the ring
    const auto key = [](int number) { return fmt::format("{{{:08}-0000-0000-0000-000000000000}}", number); };
    for (const auto& [number, name, parent] : {std::tuple{1, "Site Visits", 2}, {2, "Site Photos", 1}}) {
        office.AddJobCode(name, {{"pref_job_code_id", key(number)},
                                 {"parent_id", key(parent)},
                                 {"QBLinkID", Lost("ItemService", {{"Name", name}})}});
    }
    const Counts before = simulation.RecordCounts();

    EXPECT_TRUE(Send(enAll));
    const Counts after = simulation.RecordCounts();
    for (const char* kind : {"TimeTracking", "Invoice", "ReceivePayment", "Bill"}) {
        EXPECT_GT(after.at(kind), before.contains(kind) ? before.at(kind) : 0) << kind << " went to QuickBooks";
    }
    // The qbXML way passes the linked accounts over, but for the parent that the new one needs, and sends no parents
    // of job codes.
    using Names = std::multiset<std::string>;
    const Names accounts =
        IsAustralian() ? Names{"Fares", "Fares:Taxi"} : Names{"Travel", "Travel:Fares", "Travel:Fares:Taxi"};
    EXPECT_EQ(FullNamesOf("Account", {"Travel", "Fares", "Taxi"}), accounts);
    const Names codes =
        IsAustralian() ? Names{"Site Visits", "Site Photos"} : Names{"Site Visits", "Site Visits:Site Photos"};
    EXPECT_EQ(FullNamesOf("ItemService", {"Site Visits", "Site Photos"}), codes);
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_THAT(Log(), Not(HasSubstr("rror"))) << "QuickBooks refused nothing, and nothing failed";
}

}  // namespace
}  // namespace plqb
