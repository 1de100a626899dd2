// Whatever single thing goes wrong in a run, running it again leaves each payment booked exactly once.

#include <functional>

#include "support/sabotage.h"
#include "sync/payments/fixture.h"

namespace plqb {
namespace {

// ForEachFailure plays the whole story for each entry in turn. The name shows up in the trace of
// each round and in the message of the last check.
const NamedSabotage kSabotages[] = {{"failed statement", FailStatement()},
                                    {"refused request", RefuseRequest(3175)},
                                    {"undelivered request", RaiseBeforeRequest()}};

/// Runs a transfer with one thing failing in it.
using Sabotaged = std::function<void(const std::function<void()>& transfer)>;

class PaymentFailures : public testing::TestWithParam<const char*> {
protected:
    /// Plays the story in a new world for each way in which each statement and request of its transfer can fail.
    static void ForEachFailure(const std::function<void(PaymentWorld&, const Sabotaged&)>& story) {
        for (const auto& [name, sabotage] : kSabotages) {
            int nth = 0;
            // Strike sets struck anew in each round. A transfer with three places to strike gives
            // rounds 1 to 3 and a fourth in which nothing is hit, which ends the loop. A story has
            // to call the function it is handed, or struck stays true and the loop runs on until
            // an expectation fails.
            for (bool struck = true; struck && !HasFailure();) {
                SCOPED_TRACE(testing::Message() << name << ' ' << ++nth);
                PaymentWorld world(GetParam());
                story(world, [&, &sabotage = sabotage](const std::function<void()>& transfer) {
                    struck = Strike(world, sabotage, nth, transfer);
                });
            }
            // The round that hits nothing is counted too, so nth must reach 2 to show that this
            // sabotage struck at least once.
            EXPECT_GT(nth, 1) << name;
        }
    }

private:
    static bool Strike(PaymentWorld& world, const Sabotage& sabotage, int nth, const std::function<void()>& transfer) {
        // Connecting comes before the sabotage is set up, so nth counts from the transfer itself.
        world.bridge.ConnectToQB(true);
        world.company.ClearSent();
        bool struck = false;
        sabotage(world, nth, struck);
        IgnoringErrors(transfer);  // settings that cannot be read are raised to the host
        CallOff(world);
        EXPECT_EQ(world.desktop.Progress().alive, 0);
        return struck;
    }
};
INSTANTIATE_TEST_SUITE_P(, PaymentFailures, kBothWays, CountryName);

TEST_P(PaymentFailures, InASendNeitherLoseNorDoubleMoney) {
    ForEachFailure([](PaymentWorld& world, const Sabotaged& sabotaged) {
        // The balances leave room for doubles, and two payments look alike.
        const SharedInvoice first = world.Bill("1", 1000);
        const SharedInvoice second = world.Bill("2", 1000);
        const HostRow rows[] = {world.Pay({{first, 100}, {second, 20}}), world.Pay({{first, 100}}),
                                world.Deposit(world.tower.key, 500)};

        bool succeeded = false;
        sabotaged([&] { succeeded = world.Send(enPayments); });
        // struck was set when the transfer ended, so returning early here ends this round but not
        // the ones that follow.
        if (world.Log().find("its link could not be saved") != std::string::npos) {
            EXPECT_FALSE(succeeded);  // the user must make that link by hand
            return;
        }
        // Fetching before sending again gives the import a chance to take a payment that went out
        // before the failure for a new one. The count of 3 rows at the end would show that.
        EXPECT_TRUE(world.Fetch(enPayments));
        EXPECT_TRUE(world.Send(enPayments));

        // Both payments on the first invoice count: 1000 - 100 - 100 = 800, and the second keeps
        // 1000 - 20 = 980. The third Invoice record is the deposit, which goes out as an invoice.
        EXPECT_EQ(world.Balance(first), 800);
        EXPECT_EQ(world.Balance(second), 980);
        EXPECT_EQ(world.company.Count("Invoice"), 3U);
        for (const HostRow& row : rows) EXPECT_NE(world.office.LinkOf(row), "");
        EXPECT_EQ(world.office.Count(world.isAustralian ? SqlName("Payment") : SqlName("transaction_table")), 3);
    });
}

TEST_P(PaymentFailures, InAFetchNeitherLoseNorDoubleMoney) {
    ForEachFailure([](PaymentWorld& world, const Sabotaged& sabotaged) {
        const SharedInvoice first = world.Bill("1", 100);
        const SharedInvoice second = world.Bill("2", 100);
        world.Receive("Acme:Tower", {world.On(first, 95, 5), world.On(second, 30)});
        world.Receive("Acme:Tower", {{"TotalAmount", 7}});

        sabotaged([&] { world.Fetch(enPayments); });
        EXPECT_TRUE(world.Fetch(enPayments));

        // SUM over no rows is null, which Or turns into 0.
        const auto sum = [&](SqlName query) { return world.office.db.Scalar(Sql{query}).Or(0).Money(); };
        if (world.isAustralian) {
            // The payments amount to 95 + 30 + 7 = 132, of which 125 is applied to invoices. The
            // discount of 5 is in neither sum here, whereas the other way books it as well and
            // comes to 137.
            EXPECT_EQ(sum("SELECT SUM(PayAmt) FROM Payment"), 132);
            EXPECT_EQ(sum("SELECT SUM(TransactionPayAmtApplied) FROM TransactionTable"), 125);
            return;
        }
        EXPECT_EQ(sum("SELECT SUM(amount) FROM transaction_table"), 137);
        EXPECT_EQ(sum("SELECT SUM(amount) FROM transaction_items"), 137);
        ExpectFields(world.office.Read(first.row), {{"invoice_paid", 100}, {"invoice_remaining", 0}});
        ExpectFields(world.office.Read(second.row), {{"invoice_paid", 30}, {"invoice_remaining", 70}});
        ExpectFields(world.office.Read(world.tower), {{"clc_t_paid", 137}, {"clc_t_project_balance", 63}});
    });
}

}  // namespace
}  // namespace plqb
