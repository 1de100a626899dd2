#include "sync/expense_log/bill.h"

namespace plqb::expense_log {
namespace {

constexpr std::chrono::days kPaymentPeriod{30};

void FillLine(RequestElement item, const BillLine& line) {
    for (const auto& [field, link] :
         {std::pair{"ItemRef", line.itemLink}, {"CustomerRef", line.jobLink}, {"ClassRef", line.classLink}}) {
        if (!link.empty()) item[field]["ListID"].Set(link);
    }
    item["Desc"].SetCutIfPresent(line.description);

    // The vendor is owed the cost; the markup is the client's affair. The product is rounded once, straight to cents.
    if (!line.units.IsNull()) item["Quantity"].Set(FormatFixed(line.units.Double(), 2));
    item["Amount"].Set(FormatFixed(line.units.Or(0).Double() * line.cost.Or(0).Double(), 2));

    if (!line.chargeStatus.IsNull()) {
        item["BillableStatus"].Set(line.chargeStatus.Int() == 1 ? "Billable" : "NotBillable");
    }
}

}  // namespace

void FillBill(RequestElement billAdd, const Bill& bill) {
    billAdd["VendorRef/ListID"].Set(bill.vendorLink);
    billAdd["TxnDate"].Set(bill.date);
    billAdd["DueDate"].Set(bill.date + kPaymentPeriod);
    for (const BillLine& line : bill.lines) FillLine(billAdd.Append("ItemLineAdd"), line);
}

}  // namespace plqb::expense_log
