/*
 * Checks which records a date range and a number range let through: the last day of the date range
 * counts as a whole, and the number range applies to invoices but not to credit memos.
 */
#include "sync/invoices/sources.h"

#include "support/bridge_test.h"

namespace plqb {
namespace {

using InvoiceSources = BridgeTest;

TEST_F(InvoiceSources, CoverTheWholeLastDayAndFilterOnlyInvoicesByNumber) {
    Play("US");
    company.Add("Customer", {{"Name", "Acme"}});
    for (const char* kind : {"Invoice", "CreditMemo"}) {
        for (const auto& [number, day] : {std::pair{"A1", 4}, {"B1", 4}, {"A2", 5}}) {
            system.SetNow({2013, 3, day, 14, 30});
            company.Add(kind, {{"CustomerRef", "Acme"}, {"RefNumber", number}});
        }
    }
    CPLQBBridge::SetNoProgressBar(true);
    ASSERT_TRUE(bridge.ConnectToQB(true));

    const QueryFilters filters{.modified = DateRange{{2013, 3, 1}, {2013, 3, 4}}, .names = TextRange{"A0", "A9"}};
    const auto numbers = [&](const RecordSource& source) {
        return TextsOf(ApplyQBFiltersAndReadRecords(source, filters).records, "RefNumber");
    };
    // A2 dates from 5 March, past the range, and B1 sorts after A9, so the invoice query drops it.
    EXPECT_THAT(numbers(kInvoiceSource), ElementsAre("A1"));
    EXPECT_THAT(numbers(kCreditMemoSource), ElementsAre("A1", "B1"));
}

}  // namespace
}  // namespace plqb
