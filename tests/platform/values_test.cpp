/*
 * Pins down the basic value types: text, currency, decimal rounding, dates, Automation-style
 * values and SQL with parameters. The tests share no state. Much of it concerns rounding, which
 * goes by the decimal digits a number is written with and not by its binary value, and the choice
 * between raising an error and returning an empty result.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "platform/decimal.h"
#include "platform/error.h"
#include "platform/guid.h"
#include "platform/sql.h"
#include "platform/text.h"
#include "platform/value.h"
#include "support/raised.h"

namespace plqb {
namespace {

using namespace literals;
using testing::ElementsAre;

TEST(Text, IsCutByCharactersAndNeverThroughOne) {
    EXPECT_EQ(CharacterCount("Müller€"), 7U);
    EXPECT_EQ(Left("Müller", 2), "Mü");
    EXPECT_EQ(Right("a€€b", 2), "€b");
    EXPECT_EQ(Left("ab", 5), "ab");
    EXPECT_THAT(Split("a.|.|b.|", ".|"), ElementsAre("a", "", "b", ""));
}

TEST(Currency, RoundsOnTheDecimalDigits) {
    // Four decimals are kept and halves go to the even digit: 0.00005 falls to 0, while 0.00015
    // rises to 0.0002.
    const std::pair<double, const char*> cases[] = {{0.00005, "0"},     {0.00015, "0.0002"}, {-0.00025, "-0.0002"},
                                                    {0.1 + 0.2, "0.3"}, {1e-9, "0"},         {1e12, "1000000000000"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(Currency::FromDouble(number).ToText(), text);

    // The two differ on the same half: Round goes to the even digit, ToFixed away from zero.
    // ToFixed also drops the minus sign when nothing but zeros remain.
    EXPECT_EQ((2.665_money).Round(2), 2.66_money);
    EXPECT_EQ((2.665_money).ToFixed(2), "2.67");
    EXPECT_EQ((-0.004_money).ToFixed(2), "0.00");
    EXPECT_EQ(FormatFixed(2.675, 2), "2.68");
    EXPECT_EQ(33.33_money * 1.5, 49.995_money);
}

TEST(Decimal, RoundsToTheNumberThatItsRoundedTextReads) {
    // The double nearest to 2.675 lies just below it, yet the result is 2.68 because the digits
    // decide. At 1e17 neighbouring doubles are 16 apart, so the added 0.5 is lost before Round
    // sees it.
    const std::tuple<double, int, Halves, double> cases[] = {
        {2.675, 2, Halves::AwayFromZero, 2.68}, {2.665, 2, Halves::ToEven, 2.66},
        {-2.5, 0, Halves::ToEven, -2},          {0.1 + 0.2, 1, Halves::ToEven, 0.3},
        {1e17 + 0.5, 0, Halves::ToEven, 1e17},  {123456.785, 2, Halves::ToEven, 123456.78},
        {-0.0049, 2, Halves::ToEven, 0},        {4.35, 15, Halves::ToEven, 4.35},
    };
    for (const auto& [number, places, halves, rounded] : cases) {
        EXPECT_EQ(Round(number, places, halves), rounded) << number << " to " << places;
    }
    // -0.0 compares equal to 0, so the table above cannot notice a negative zero.
    EXPECT_FALSE(std::signbit(Round(-0.0049, 2)));
    const std::tuple<std::int64_t, int, const char*> texts[] = {{-1250, 2, "-12.50"},
                                                                {5, 3, "0.005"},
                                                                {0, 2, "0.00"},
                                                                {-5, 0, "-5"},
                                                                {-9223372036854775807, 4, "-922337203685477.5807"}};
    for (const auto& [scaled, places, text] : texts) EXPECT_EQ(FormatScaled(scaled, places), text);

    // Reading the rounded text back is what rounding means; it must agree for every number and number of places.
    std::mt19937_64 random(2013);
    // Drawing the exponent spreads the numbers evenly over all sizes. At most 1e12 with six places
    // scales to 1e18, which still fits into 64 bits.
    std::uniform_real_distribution<double> magnitude(-12, 12);
    for (int i = 0; i < 20'000; ++i) {
        const double number = std::copysign(std::pow(10.0, magnitude(random)), i % 2 == 0 ? 1.0 : -1.0);
        // The cycles of 2, 7 and 3 have no common factor, so all 42 combinations of sign, places
        // and rounding come up.
        const int places = i % 7;
        const Halves halves = i % 3 == 0 ? Halves::AwayFromZero : Halves::ToEven;
        const std::int64_t scaled = Scale(number, places, halves);
        ASSERT_EQ(Round(number, places, halves), *ParseNumber(FormatScaled(scaled, places))) << number;
    }
}

TEST(Currency, RaisesRatherThanWraps) {
    // Currency ends near 922 trillion, so this value fits but its double does not.
    const Currency large = 900000000000000_money;
    EXPECT_EQ(NumberRaisedBy([&] { large + large; }), errors::kOverflow);
    EXPECT_EQ(NumberRaisedBy([] { Currency::Parse("1e300"); }), errors::kOverflow);
    EXPECT_EQ(NumberRaisedBy([&] { large / 0; }), errors::kDivisionByZero);
    // Text that is no number gives an empty result, whereas a number out of range, like 1e300
    // above, raises.
    for (const char* text : {"", "1,5", "abc", "1.2.3", "nan", "+-1"}) EXPECT_FALSE(Currency::Parse(text)) << text;
}

TEST(DateTime, ReadsTimesAsQuickBooksWritesThem) {
    const DateTime afternoon(2013, 3, 4, 14, 39, 3);
    // Offset, "Z" and fractions of a second are ignored, so all three texts give the same local
    // time.
    for (const char* text : {"2013-03-04T14:39:03-08:00", "2013-03-04 14:39:03.250", "2013-03-04T14:39:03Z"}) {
        EXPECT_EQ(DateTime::ParseIso(text), afternoon) << text;
    }
    for (const char* text : {"", "2013-02-30", "2013-03-04T25:00", "2013-03-04x", "03/04/2013"}) {
        EXPECT_FALSE(DateTime::ParseIso(text)) << text;
    }
    // This is day zero of Automation dates.
    EXPECT_EQ(DateTime(1899, 12, 30, 6).Date().ToIso(), "1899-12-30T00:00:00");
}

TEST(Value, ConvertsAsAutomationDoes) {
    EXPECT_EQ(Value(true).Int(), -1);
    EXPECT_EQ(Value(2.5).Int(), 2);
    EXPECT_EQ(Value(" 12.50 ").Money(), 12.5_money);
    EXPECT_TRUE(Value("true").Bool() && Value("-1").Bool() && !Value("0").Bool() && !Value().IsSet());
    // Null and empty text fail with different errors, so callers can tell them apart.
    EXPECT_EQ(NumberRaisedBy([] { (void)Value().Money(); }), errors::kInvalidUseOfNull);
    EXPECT_EQ(NumberRaisedBy([] { (void)Value("").Bool(); }), errors::kTypeMismatch);
    EXPECT_EQ(NumberRaisedBy([] { (void)Value(DateTime(2013, 3, 4)).Int(); }), errors::kTypeMismatch);
}

TEST(Sql, KeepsValuesOutOfTheText) {
    // Text put together at run time cannot become a statement; it has to come in as a value.
    static_assert(!std::is_constructible_v<Sql, std::string> && !std::is_constructible_v<Sql, std::string_view>);

    const std::vector<std::string> ids = {"a", "'; DROP TABLE x"};
    // The quoted '?' is part of the text and takes no value. List adds one placeholder per id, and
    // the values keep the order of their placeholders.
    const Sql query = Sql{"SELECT '?' WHERE n = ? AND id IN (", 7} + Sql::List(ids) + ")";
    EXPECT_EQ(query.Text(), "SELECT '?' WHERE n = ? AND id IN (?,?)");
    EXPECT_THAT(query.Values(), ElementsAre(Value(7), Value("a"), Value("'; DROP TABLE x")));

    // The GUID goes into the text itself instead of the values, so anything not shaped like one
    // must raise.
    EXPECT_EQ(Sql::JetGuid("0000abcd-0000-0000-0000-0000000000ff").Text(),
              "{guid {0000ABCD-0000-0000-0000-0000000000FF}}");
    EXPECT_EQ(NumberRaisedBy([] { Sql::JetGuid("{x}} OR 1=1"); }), errors::kTypeMismatch);
}

}  // namespace
}  // namespace plqb
