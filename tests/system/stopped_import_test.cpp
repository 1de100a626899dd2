// On the qbXML way some imports ask whether to go on even when their query failed before the first record. A No
// there ends the run as a No after a record does, with "Operation cancelled!".

#include "support/bridge_test.h"

namespace plqb {
namespace {

struct FailedQuery {
    const char* label;
    enTables table;
    const char* query;
};

void PrintTo(const FailedQuery& failed, std::ostream* out) {
    *out << failed.label;
}

class StoppedImport : public BridgeTest, public testing::WithParamInterface<FailedQuery> {};

TEST_P(StoppedImport, SaysTheRunIsCancelledWhenTheUserStopsAfterAFailedQuery) {
    Play("AU");
    for (const Button answer : {Button::Yes, Button::No}) {
        company.On(GetParam().query).Raise(errors::kUnspecified);
        desktop.Answer(answer);

        EXPECT_FALSE(Fetch(GetParam().table));
        EXPECT_EQ(Boxes().back(), answer == Button::No ? "Operation cancelled!"
                                                       : "Do you want to continue transfering rest of the records?");
        desktop.ClearHistory();
    }
}

INSTANTIATE_TEST_SUITE_P(, StoppedImport,
                         testing::Values(FailedQuery{"Accounts", enAccounts, "AccountQueryRq"},
                                         FailedQuery{"TimeEntries", enTimeEntries, "TimeTrackingQueryRq"},
                                         FailedQuery{"Employees", enEmployees, "EmployeeQueryRq"},
                                         FailedQuery{"Vendors", enVendors, "VendorQueryRq"}),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace plqb
