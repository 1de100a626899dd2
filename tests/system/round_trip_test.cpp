// Random edits on both sides of the sample office, a send or a fetch after each round of them, and every invariant
// after every step (see round_trip.h). These seeds cover the four editions and the five option modes; `make soak`
// plays many more.

#include "system/round_trip.h"

#include "support/bridge_test.h"

namespace plqb {
namespace {

using trip::Plan;

/// Rounds of a seed in the suite.
constexpr int kRounds = 6;

class RoundTrip : public testing::TestWithParam<std::uint64_t> {};

TEST_P(RoundTrip, KeepsEveryInvariantAfterEveryStep) {
    const Plan plan = trip::PlanOf(GetParam(), kRounds);
    const std::vector<trip::Failure> failures = trip::Play(plan);
    if (failures.empty()) return;
    const Plan shortest = trip::Shrink(plan, failures);
    for (const trip::Failure& failure : trip::Play(shortest)) ADD_FAILURE() << failure.Text();
    ADD_FAILURE() << "played " << plan.Text() << "\nthe shortest that fails: " << shortest.Text();
}

std::string SeedName(const testing::TestParamInfo<std::uint64_t>& seed) {
    return "Seed" + std::to_string(seed.param) + "_" + trip::PlanOf(seed.param, kRounds).country;
}

INSTANTIATE_TEST_SUITE_P(, RoundTrip,
                         testing::Values(52, 31, 10, 25,
                                         23,  // AU: off, most recent, saved most recent, saved never, IsSync
                                         34, 9, 24, 20, 13,  // CA, in the same order
                                         19, 76, 4, 2, 44,   // UK
                                         74, 8, 17, 6, 15),
                         SeedName);

TEST(RoundTripPlan, ReadsBackAsWritten) {
    for (const std::uint64_t seed : {1, 2, 3, 77}) {
        const Plan plan = trip::PlanOf(seed, kRounds);
        EXPECT_EQ(Plan::Parse(plan.Text()).Text(), plan.Text());
    }
}

}  // namespace
}  // namespace plqb
