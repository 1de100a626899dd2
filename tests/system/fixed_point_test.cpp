// Rounds of sending and fetching everything with nothing edited between them. What the seed or the first round gave
// either side stays as it was given, and once the office has settled a round changes nothing that either side holds.
// Counts alone cannot show this: a street pushed down a line, or a name taken back in its cut form, leaves every count
// as it was.

#include "system/office.h"

namespace plqb {
namespace {

void Report(const std::vector<std::string>& differences) {
    for (const std::string& difference : differences) ADD_FAILURE() << difference;
}

class FixedPoint : public testing::TestWithParam<const char*>, public OfficeWorld {
protected:
    FixedPoint() : OfficeWorld(GetParam()) {}

    /// What a user does who syncs now and then: an hour on, everything goes out and everything comes in.
    void Round() {
        system.Advance(std::chrono::hours(1));
        EXPECT_TRUE(Send(enAll));
        EXPECT_TRUE(Fetch(enAll));
    }
};
INSTANTIATE_TEST_SUITE_P(, FixedPoint, testing::Values("US", "CA", "UK", "AU"), CountryName);

TEST_P(FixedPoint, RoundsWithoutEditsKeepWhatWasSeededAndThenChangeNothing) {
    const Holdings seeded = HoldingsOf(*this);
    Holdings first;
    Holdings settled;
    for (int round = 1; round <= 4; ++round) {
        Round();
        const Holdings now = HoldingsOf(*this);
        const std::string after = "after round " + std::to_string(round);
        Report(UnsoundAddresses(now, after));
        if (round == 1) first = now;
        if (round <= 2) {
            settled = now;
            continue;
        }
        Report(Changes(now.rows, settled.rows, after + ", the host"));
        Report(Changes(now.records, settled.records, after + ", QuickBooks"));
    }
    const Holdings last = HoldingsOf(*this);
    Report(LostTexts(last.rows, seeded.rows, "as seeded, the host"));
    Report(LostTexts(last.records, seeded.records, "as seeded, QuickBooks"));
    Report(LostTexts(last.rows, first.rows, "as the first round left it, the host"));
    Report(LostTexts(last.records, first.records, "as the first round left it, QuickBooks"));
}

}  // namespace
}  // namespace plqb
