/*
 * Reads an invoice or a credit memo into a `ManualInvoice` without writing anything. Both readers
 * take the subtotal and tax from the sale, then turn its lines into details through `LinesOf`, or
 * put the whole subtotal on one standing detail when the sale has no lines of its own. Only
 * invoices look up goods, which is why only `ReadInvoice` needs the connection.
 */
#include "sync/invoices/import_manual_invoice.h"

#include "platform/decimal.h"

namespace plqb::sales {
namespace {

struct SoldLine {
    Element element;
    bool isInGroup = false;
};

// Unlike `AmountAt`, this counts text that is no number as 0 instead of raising.
Currency AmountOf(const Element& line) {
    return Currency::Parse(line.Text("Amount")).value_or(0);
}

std::string DescriptionOf(const Element& line) {
    return NullIfEmpty(line.Text("Desc")).Or(".").Text();
}

/// The lines that charge or say something, those of groups among them, in the order of the sale.
std::vector<SoldLine> LinesOf(const Element& sale, std::string_view lineName, std::string_view groupName,
                              const SubtotalItems& subtotalItems) {
    std::vector<SoldLine> lines;
    const auto take = [&](const Element& line, bool isInGroup) {
        const bool isEmpty = line.Text("Desc").empty() && AmountOf(line) == 0;
        if (!isEmpty && !subtotalItems.IsSubtotal(line)) lines.push_back({line, isInGroup});
    };
    for (const Element& child : sale.Children()) {
        if (child.Name() == lineName) {
            take(child, false);
        } else if (child.Name() == groupName) {
            // The members are taken in place of the group itself, so a group's total is not added
            // on top of its lines.
            for (const Element& member : child.Children(lineName)) take(member, true);
        }
    }
    return lines;
}

double UnitsOf(const Element& line) {
    // A line without a quantity counts as one unit, so its rate is its whole amount.
    return NullIfEmpty(line.Text("Quantity")).Or(1).Double();
}

/// Worked out from the amount, so that units times rate give it back. Outside a group, several units without a rate
/// stay without one.
Currency RateOf(const SoldLine& line) {
    const Currency stated = Currency::Parse(line.element.Text("Rate")).value_or(0);
    const double units = UnitsOf(line.element);
    if (units == 0) return stated;
    if (line.isInGroup || units == 1) return AmountOf(line.element) / units;
    // The stated rate only decides whether there is one. Quantity 4, rate 30 and amount 100 give
    // 25, not 30.
    return stated == 0 ? stated : Value(line.element.Text("Amount")).Money() / units;
}

/// The lines of a group name no item.
Goods GoodsOf(Connection& db, const SoldLine& line) {
    Goods goods{.units = UnitsOf(line.element), .rate = RateOf(line)};
    const std::string item = line.element.Text("ItemRef/ListID");
    if (line.isInGroup || item.empty()) return goods;

    // Activities are asked first, so an item linked to both tables counts as an activity. One
    // linked to neither keeps its ListID and stays a service.
    Value code = db.Scalar(Sql{"SELECT ActivityID FROM Activity WHERE QBLinkID = ?", item});
    if (code.IsNull()) {
        code = db.Scalar(Sql{"SELECT ExpID FROM Expense WHERE QBLinkID = ?", item});
        goods.isExpense = !code.IsNull();
    }
    goods.itemId = code.Or(item).Text();
    return goods;
}

}  // namespace

ManualInvoice ReadInvoice(Connection& db, const Element& invoice, const SubtotalItems& subtotalItems) {
    ManualInvoice manual{.subtotal = AmountAt(invoice, "Subtotal"), .tax = TaxOf(invoice)};
    if (!invoice.Has("InvoiceLineRet")) {  // also when it has nothing but groups
        manual.details.push_back({"Invoice transfered from QuickBooks", manual.subtotal.value_or(0)});
        return manual;
    }
    for (const SoldLine& line : LinesOf(invoice, "InvoiceLineRet", "InvoiceLineGroupRet", subtotalItems)) {
        manual.details.push_back({DescriptionOf(line.element), AmountOf(line.element), GoodsOf(db, line)});
    }
    return manual;
}

ManualInvoice ReadCreditMemo(const Element& memo, const SubtotalItems& subtotalItems) {
    // The prefix keeps memo 105 apart from invoice 105: it is stored as CM105.
    ManualInvoice manual{.numberPrefix = "CM"};
    if (const std::optional<Currency> subtotal = AmountAt(memo, "Subtotal")) {
        manual.subtotal = -*subtotal;
        // The difference comes out negative, like the subtotal. Subtotal 100 and TotalAmount 108
        // give -100 and -8, which `FillAmounts` adds up to -108.
        manual.tax = *subtotal - Value(memo.Text("TotalAmount")).Money();
    }
    if (!memo.Has("CreditMemoLineRet")) {
        manual.details.push_back({"Credit Memo from QuickBooks", manual.subtotal.value_or(0)});
        return manual;
    }
    for (const SoldLine& line : LinesOf(memo, "CreditMemoLineRet", "CreditMemoLineGroupRet", subtotalItems)) {
        manual.details.push_back({DescriptionOf(line.element), -AmountOf(line.element)});
    }
    return manual;
}

}  // namespace plqb::sales
