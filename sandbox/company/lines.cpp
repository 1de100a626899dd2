/*
 * Works out the amounts of a transaction's lines and, from them, its totals. The lines are read in
 * order with a running tally, because subtotals and percentages depend on the lines before them; a
 * group is summed by the same code with a tally of its own. Most values are written with
 * `Default`, which lets a given value stand. After a change of lines, `ForgetTotals` therefore has
 * to run before `CompleteLines`, or the old totals would remain.
 */
#include "sandbox/company/lines.h"

#include <span>

#include "platform/decimal.h"

namespace plqb::sandbox::qb {
namespace {

/// Where a line on one side of the business has its price, and where items keep what it takes from them.
struct Side {
    std::string_view price;
    std::string_view itemPrices[4];
    std::string_view itemDescriptions[4];
};

// The paths are tried from left to right, and the first that the item has is taken.
constexpr Side kSelling = {
    "Rate",
    {"SalesOrPurchase/Price", "SalesAndPurchase/SalesPrice", "SalesPrice", "DiscountRate"},
    {"SalesOrPurchase/Desc", "SalesAndPurchase/SalesDesc", "SalesDesc", "ItemDesc"},
};
constexpr Side kBuying = {
    "Cost",
    {"SalesOrPurchase/Price", "SalesAndPurchase/PurchaseCost", "PurchaseCost", "DiscountRate"},
    {"SalesOrPurchase/Desc", "SalesAndPurchase/PurchaseDesc", "PurchaseDesc", "ItemDesc"},
};

std::string FirstText(const Node& item, std::span<const std::string_view> paths) {
    for (const std::string_view path : paths) {
        if (const Node* found = item.Find(path)) return found->text;
    }
    return {};
}

// Halves go away from zero, so 0.125 becomes 0.13 and -0.125 becomes -0.13.
Currency Cents(double amount) {
    return Currency::FromDouble(Round(amount, 2, Halves::AwayFromZero));
}

/// The lines read so far.
struct Tally {
    // `sinceSubtotal` is what the next subtotal line shows, and `lastLine` is what a percentage is
    // taken of.
    Currency total;
    Currency sinceSubtotal;
    Currency lastLine;
};

/// Whichever of the amount and the price is missing follows from the other.
void Price(Node& line, const Side& side, const Tally& tally) {
    // A percentage goes first: -10 after a line of 200.00 gives -20.00. A price is multiplied by
    // the quantity, or by 1 without one. Failing both, an amount of 100 for 4 gives a price of 25;
    // a quantity of 0 is left out, as it would be divided by.
    const std::optional<double> quantity = ParseNumber(line.Text("Quantity"));
    if (const std::optional<double> percent = ParseNumber(line.Text("RatePercent"))) {
        line.Default("Amount", Cents(tally.lastLine.ToDouble() * *percent / 100));
    } else if (const std::optional<double> price = ParseNumber(line.Text(side.price))) {
        line.Default("Amount", Cents(quantity.value_or(1) * *price));
    } else if (quantity.value_or(0) != 0 && !line.Text("Amount").empty()) {
        line.Default(side.price, line.Money("Amount").ToDouble() / *quantity);
    }
}

void CompleteLine(const Store& store, Node& line, Tally& tally) {
    // The side is told by the line's rule, not by the transaction: only a line that can hold a
    // "Cost" is a purchase.
    const Side& side = line.rule->Find("Cost") != nullptr ? kBuying : kSelling;
    const Entry* entry = store.ById(line.Text("ItemRef/ListID"));
    const std::string_view itemKind = entry != nullptr ? entry->kind->name : "";
    if (entry != nullptr) {
        const Node item = store.Read(*entry);
        line.Default("Desc", FirstText(item, side.itemDescriptions));
        // The item's price must not stand beside a given amount or percentage, which it could
        // contradict. `Price` then derives the price from the amount.
        if (line.Find("Amount") == nullptr && line.Find("RatePercent") == nullptr) {
            line.Default(side.price, FirstText(item, side.itemPrices));
        }
    }
    if (!line.Text("CustomerRef/ListID").empty()) line.Default("BillableStatus", "Billable");
    Price(line, side, tally);

    // A subtotal is not added to the total, since its lines already were. It becomes the last
    // line, so that a percentage after it applies to all of them: 100 and 50 give a subtotal of
    // 150, a discount of -10% takes 15, and the total is 135.
    if (itemKind == "ItemSubtotal") {
        line.Default("Amount", tally.sinceSubtotal);
        tally = {.total = tally.total, .lastLine = line.Money("Amount")};
        return;
    }
    if (entry != nullptr) line.Default("Amount", 0);
    // `Set` overrides what was given: 20 and -20 both end as -20.
    if (itemKind == "ItemPayment" || itemKind == "ItemDiscount") line.Set("Amount", -line.Money("Amount").Abs());
    tally.lastLine = line.Money("Amount");
    tally.sinceSubtotal += tally.lastLine;
    tally.total += tally.lastLine;
}

/// Of a transaction, or of a group within one.
Currency SumOfLines(Store& store, Node& owner) {
    Tally tally;
    for (Node& line : owner.children) {
        if (!line.rule->repeats || line.isWithheld) continue;
        if (line.Find("TxnLineID") == nullptr) line.Set("TxnLineID", store.NewId());
        if (line.rule->Find("ItemGroupRef") == nullptr) {
            CompleteLine(store, line, tally);
            continue;
        }
        // The sum is worked out even when a total was given, and this also completes the lines
        // within the group. What counts below is the total that stands, not necessarily that sum.
        line.Default("TotalAmount", SumOfLines(store, line));
        line.Default("IsPrintItemsInGroup", true);
        tally.sinceSubtotal += line.Money("TotalAmount");
        tally.total += line.Money("TotalAmount");
    }
    return tally.total;
}

}  // namespace

Currency CompleteLines(Store& store, Node& transaction) {
    const Currency sum = SumOfLines(store, transaction);
    transaction.Default("Subtotal", sum);
    transaction.Default("SalesTaxTotal", 0);
    transaction.Default("AppliedAmount", 0);

    // A given subtotal goes before the sum of the lines; a transaction without one uses the sum.
    const bool hasSubtotal = !transaction.Text("Subtotal").empty();
    const Currency total = (hasSubtotal ? transaction.Money("Subtotal") : sum) + transaction.Money("SalesTaxTotal");
    for (const auto* name : {"TotalAmount", "AmountDue", "Amount"}) transaction.Default(name, total);
    // Applied amounts are negative: a total of 108 with -108 applied leaves a balance of 0, and
    // `IsPaid` below becomes true. It comes last because it reads the balance and the open amount.
    transaction.Default("BalanceRemaining", total + transaction.Money("AppliedAmount"));
    transaction.Default("CreditRemaining", transaction.Money("TotalAmount"));
    transaction.Default("OpenAmount", transaction.Money("AmountDue"));
    transaction.Default("IsPaid", transaction.Money("BalanceRemaining") + transaction.Money("OpenAmount") == 0);
    return sum;
}

// The tax and the applied amount stay, as they do not follow from the lines.
void ForgetTotals(Node& transaction) {
    for (const auto* name : {"Subtotal", "TotalAmount", "AmountDue", "Amount", "BalanceRemaining", "CreditRemaining",
                             "OpenAmount", "IsPaid", "UnusedPayment"}) {
        transaction.Remove(name);
    }
}

}  // namespace plqb::sandbox::qb
