// Rings of parents in the sample office's accounts and job codes, whose records QuickBooks lost: a send of every table
// breaks each ring at one row, and goes on to the tables after them.

#include <fmt/core.h>

#include <set>
#include <vector>

#include "services/keys.h"
#include "sync/invoices/export_items.h"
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

// "Adjustment" is a special item of invoices, which the first round brought into the host as a company job code. The
// host's user puts that code in a ring of parents with codes whose items QuickBooks lost, under such a ring, or under a
// code that is gone, while a QuickBooks user deletes the item, moves it under another item or renames it. The next send
// of invoices adds the item again at the top level, and the send of job codes breaks the ring. QuickBooks then holds
// one such item and no numbered twin of it, and the host one job code of each item and one top-level code of the name.
TEST_P(OfficeRings, KeepOneItemAndOneJobCodeOfASpecialItemWhoseCodeIsInARing) {
    const struct {
        std::string_view name;
        std::vector<int> parents;  // of the special item's code and of its partners, by place: -1 for none, -2 for a
                                   // key that names no code
        bool isSentFirst;          // whether the send of job codes comes to the special item's code first
    } kShapes[] = {
        {"in a ring of two, sent first", {1, 0}, true},
        {"in a ring of two, sent after its partner", {1, 0}, false},
        {"in a ring of three, sent first", {1, 2, 0}, true},
        {"under a ring of two", {1, 2, 1}, true},
        {"not in a ring", {-1, 0}, true},
        {"under a code that the host no longer has", {-2}, true},
    };
    if (IsAustralian()) GTEST_SKIP() << "this way's fetch makes no company job codes, and its send carries no parents";
    const std::string adjustmentName(kAdjustmentItem);
    for (const auto& [shapeName, parents, isSentFirst] : kShapes) {
        for (const auto& [editName, edit] : kSpecialItemEdits) {
            SCOPED_TRACE(fmt::format("{}; {}", shapeName, editName));
            OfficeWorld world(GetParam());
            ASSERT_TRUE(world.RunOffice());
            const Element adjustment = world.company.Find("ItemService", adjustmentName);
            ASSERT_TRUE(adjustment);
            const Value code = world.office.db.Scalar(
                Sql{"SELECT pref_job_code_id FROM pref_job_codes WHERE QBLinkID = ?", IdOf(adjustment)});
            ASSERT_FALSE(code.IsNull());
            world.system.Advance(std::chrono::minutes(1));

            std::vector<std::string> keys{code.Text()};
            for (std::size_t each = 1; each < parents.size(); ++each) {
                const std::string name = fmt::format("Site Notes {}", each);
                const std::string lost = IdOf(world.company.Add("ItemService", {{"Name", name}}));
                world.company.Remove(lost);
                // The send goes through the codes in the order of their keys.
                const std::string key =
                    fmt::format("{{{}{:07}-0000-0000-0000-000000000000}}", isSentFirst ? 'F' : '0', each);
                keys.push_back(world.office.AddJobCode(name, {{"pref_job_code_id", key}, {"QBLinkID", lost}}).key);
            }
            const TimeZone zone = world.system.CurrentTimeZone();
            const DateTime hostNow =
                world.system.Now() + zone.bias + (zone.isDaylightTime ? zone.daylightBias : std::chrono::minutes{});
            const auto parentOf = [&](int place) {
                if (place == -1) return Value();
                return Value(place == -2 ? std::string("{0000000B-0000-0000-0000-000000000000}") : keys[place]);
            };
            for (std::size_t each = 0; each < keys.size(); ++each) {
                world.office.db.Execute(
                    Sql{"UPDATE pref_job_codes SET parent_id = ?, modify_date = ? WHERE "
                        "pref_job_code_id = ?",
                        parentOf(parents[each]), hostNow, keys[each]});
            }
            edit(world.company, IdOf(adjustment));

            ASSERT_TRUE(world.Send(enInvoices));
            for (int round = 0; round < 2; ++round) ASSERT_TRUE(world.Send(enAll) && world.Fetch(enAll));

            EXPECT_EQ(ExpectNoTwinOfTheSpecialItem(world), 1U);
            EXPECT_LE(world.office.db
                          .Scalar(Sql{"SELECT COUNT(*) FROM pref_job_codes WHERE description = ? AND (parent_id IS "
                                      "NULL OR parent_id = ?)",
                                      adjustmentName, kZeroKey})
                          .Double(),
                      1);
        }
    }
}

}  // namespace
}  // namespace plqb
