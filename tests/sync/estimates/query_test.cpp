/*
 * Checks which query the fetch of estimates sends for the saved options or a passed id, and what
 * happens when the answer is empty, refused or unreadable. The options are written as host
 * settings and take effect through `SetUsePreferencesKX`. The sandbox company records the queries
 * it receives, so a test can inspect the request as well as the budgets that result.
 */
#include "fixture.h"

namespace plqb {
namespace {

using EstimateQuery = EstimateTest;
INSTANTIATE_TEST_SUITE_P(, EstimateQuery, kBothWays, CountryName);

/// The names of the children of the last estimate query, in order.
std::vector<std::string> LastQuery(const sandbox::Company& company) {
    std::vector<std::string> names;
    for (const Element& child : company.Sent("EstimateQueryRq").back().Children()) {
        names.emplace_back(child.Name());
    }
    return names;
}

TEST_P(EstimateQuery, AsksByIdAloneElseByOneRangeOfDaysAndTwoNames) {
    const std::string id = AddEstimate("1");
    struct Case {
        std::vector<std::pair<const char*, const char*>> settings;
        std::vector<std::string> query;
    };
    // The settings add up from case to case. The first turns on both date ranges, and the modified
    // dates win. The second turns those off, which lets the transaction dates through, and blanks
    // the second name, which drops the name filter although the first name is still set. The third
    // turns off the last range.
    const Case cases[] = {
        {{{"_OptDate1b", "True"},
          {"_cmbDate1a", "3/1/2013"},
          {"_cmbDate1b", "3/4/2013"},
          {"_optFromDate", "True"},
          {"_ssdtFrom", "1/1/2013"},
          {"_ssdtTo", "1/2/2013"},
          {"_OptFilter1b", "True"},
          {"_cmbFilter1a", "Acme:Tower"},
          {"_cmbFilter1b", "Bolt"}},
         {"ModifiedDateRangeFilter", "EntityFilter", "IncludeLineItems"}},
        {{{"_OptDate1b", "False"}, {"_cmbFilter1b", ""}}, {"TxnDateRangeFilter", "IncludeLineItems"}},
        {{{"_optFromDate", "False"}}, {"IncludeLineItems"}},
    };
    for (const Case& each : cases) {
        for (const auto& [key, value] : each.settings) {
            office.SetSetting(std::string("QBGET__Estimates(QB)") + key, value);
        }
        bridge.SetUsePreferencesKX(true);
        // The result is left unchecked, because this loop is about the request alone.
        Fetch(enEstimates);
        EXPECT_EQ(LastQuery(company), each.query);
    }
    // Index 0 is the query of the first case. The dates are sent as days without a time.
    const Element dates = company.Sent("EstimateQueryRq")[0]["ModifiedDateRangeFilter"];
    EXPECT_EQ(dates.Text("FromModifiedDate"), "2013-03-01");
    EXPECT_EQ(dates.Text("ToModifiedDate"), "2013-03-04");

    // The settings are still stored, but with the preferences off the passed id replaces the
    // filters.
    bridge.SetUsePreferencesKX(false);
    CPLQBBridge::SetPassedID(id);
    FetchQuietly();
    EXPECT_THAT(LastQuery(company), ElementsAre("TxnID", "IncludeLineItems"));
    EXPECT_EQ(company.Sent("EstimateQueryRq").back().Text("TxnID"), id);
}

TEST_P(EstimateQuery, TakesTheEstimatesOfEitherOfTwoNamesAndNothingBetween) {
    AddCustomer("Bolt");
    AddCustomer("Brace");
    const std::string ofTower = AddEstimate("1");
    const std::string ofBolt = AddEstimate("2", {EstimateLine({{"ItemRef", "Design"}, {"Amount", 10}})}, "Bolt");
    AddEstimate("3", {EstimateLine({{"ItemRef", "Design"}, {"Amount", 10}})}, "Brace");
    // Acme is the parent of the named job, and its estimate is still left out: the filter takes
    // the two names themselves.
    AddEstimate("4", {EstimateLine({{"ItemRef", "Design"}, {"Amount", 10}})}, "Acme");
    SetOptions({{"_OptFilter1b", "True"}, {"_cmbFilter1a", "Acme:Tower"}, {"_cmbFilter1b", "Bolt"}});
    FetchQuietly();

    EXPECT_EQ(office.Count("Budget"), 2);
    EXPECT_EQ(Budget(ofTower).Text("BudgetID"), "1");
    EXPECT_EQ(Budget(ofBolt).Text("BudgetID"), "2");
}

TEST_P(EstimateQuery, SucceedsInSilenceWithoutEstimates) {
    FetchQuietly();
    EXPECT_THAT(desktop.Progress().messages, Not(Contains("Getting Estimates from QuickBooks...")));
}

// Both ways report failure, but the SDK way shows a box and the qbXML way none.
TEST_P(EstimateQuery, FailsWhenQuickBooksRefusesTheQuery) {
    AddEstimate("1");
    company.On("EstimateQueryRq").Answer(status::kObjectNotFound);

    EXPECT_FALSE(Fetch(enEstimates));
    EXPECT_EQ(Boxes().size(), IsAustralian() ? 0U : 1U);
    EXPECT_EQ(office.Count("Budget"), 0);
}

// The answer is read as a whole before anything is written, so the intact first estimate is not
// imported either.
TEST_P(EstimateQuery, ImportsNothingFromAnAnswerThatCannotBeRead) {
    AddEstimate("1");
    AddEstimate("2");
    const std::string reader =
        IsAustralian() ? "Error in 'MoveEstimatesToKX()' :- " : "Error in 'GetQBBillsRecordsInCollectionObject()' :- ";
    // The SDK way cannot collect an id twice; the qbXML way cannot read the document at all.
    company.On("EstimateQueryRq").Rewrite([](std::string answer) {
        const std::size_t second = answer.rfind("<EstimateRet>");
        // The 14 is the length of the closing tag, so the copy inserted at `end` is a complete
        // second estimate with the same id.
        const std::size_t end = answer.find("</EstimateRet>", second) + 14;
        return IsAustralian() ? answer.substr(0, second) : answer.insert(end, answer.substr(second, end - second));
    });

    EXPECT_FALSE(Fetch(enEstimates));
    EXPECT_THAT(Boxes(), ElementsAre(StartsWith(reader)));
    EXPECT_EQ(office.Count("Budget"), 0);
}

}  // namespace
}  // namespace plqb
