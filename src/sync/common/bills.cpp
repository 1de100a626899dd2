#include "sync/common/bills.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/decimal.h"
#include "platform/desktop.h"
#include "platform/platform.h"
#include "services/errors.h"
#include "services/log.h"
#include "services/requests.h"
#include "ui/messages.h"

namespace plqb {
namespace {

void FillLine(RequestElement item, const BillLine& line) {
    for (const auto& [field, link] :
         {std::pair{"ItemRef", line.itemLink}, {"CustomerRef", line.jobLink}, {"ClassRef", line.classLink}}) {
        if (!link.empty()) item[field]["ListID"].Set(link);
    }
    item["Desc"].SetCutIfPresent(line.description);
    if (!line.quantity.IsNull()) item["Quantity"].Set(FormatFixed(line.quantity.Double(), 2));
    item["Amount"].Set(line.amount);
    if (line.isBillable) item["BillableStatus"].Set(*line.isBillable ? "Billable" : "NotBillable");
}

/// Whether the line is what a send makes of the row: its Desc is the row's, and it charges what the row did.
bool IsLineOf(const Element& line, const Recordset& row, const LineColumns& columns) {
    return line.Text("Desc") == row.Text(columns.description) &&
           ChargesAsSent(line, row[columns.quantity], row[columns.rate]);
}

/// Leaves the rows at the first one for which `holds` is true. False, at the end, when there is none.
bool MoveToFirst(Recordset& rows, const std::function<bool()>& holds) {
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        if (holds()) return true;
    }
    return false;
}

}  // namespace

Currency BillLine::AmountOf(const Value& quantity, const Value& rate) {
    return (rate.Or(0).Money() * quantity.Or(0).Double()).Round(2, Halves::AwayFromZero);
}

bool ChargesAsSent(const Element& line, const Value& quantity, const Value& rate) {
    const std::optional<double> sent =
        quantity.IsNull() ? std::nullopt : ParseNumber(FormatFixed(quantity.Double(), 2));
    return ParseNumber(line.Text("Quantity")) == sent &&
           Currency::Parse(line.Text("Amount")) == BillLine::AmountOf(quantity, rate);
}

std::optional<std::string> AdoptHeldRow(Connection& db, const LinkedRows& rows, const Element& line,
                                        const Element& bill) {
    const std::string lineId = line.Text("TxnLineID");
    if (lineId.empty() || db.Exists(Sql{rows.selectByLink, lineId})) return std::nullopt;
    Recordset held = db.Edit(Sql{rows.selectHeld, NullIfEmpty(IdOf(bill))});
    if (held.Eof()) return std::nullopt;

    std::vector<Element> others = bill.Children("ItemLineRet");
    std::erase_if(others, [&](const Element& other) { return other.Text("TxnLineID") == lineId; });
    const auto isMadeOfRow = [&](const Element& each) { return IsLineOf(each, held, rows.sent); };
    if (!MoveToFirst(held, [&] { return isMadeOfRow(line); }) &&
        !MoveToFirst(held, [&] { return std::ranges::none_of(others, isMadeOfRow); })) {
        held.MoveFirst();
    }
    held.Set("QBLinkID", lineId);
    held.Update();
    return held.Text(rows.key);
}

void FillBill(RequestElement billAdd, const Bill& bill) {
    billAdd["VendorRef/ListID"].Set(bill.vendorLink);
    billAdd["TxnDate"].Set(bill.date);
    billAdd["DueDate"].Set(bill.dueDate.value_or(bill.date + kPaymentPeriod));
    if (!bill.refNumber.IsNull()) billAdd["RefNumber"].SetCut(bill.refNumber.Text());
    for (const BillLine& line : bill.lines) FillLine(billAdd.Append("ItemLineAdd"), line);
}

Element ReadBackBill_QBXML(const Element& added) {
    MessageSet document = MessageSet::ForProcessor(kBillVersion_QBXML);
    const RequestElement query = document.Append("BillQueryRq");
    query["TxnID"].Set(IdOf(added));
    query["IncludeLineItems"].Set("1");

    const Response response = Query_QBXML(document);
    if (!response.IsOk()) throw Error(response.statusCode, response.statusMessage);
    return response.Record();
}

std::vector<std::string> ReadLineIdsOrHoldRows(
    const Element& added, const std::function<std::vector<std::string>(const Element& added)>& readLineIds,
    const std::function<void(const std::string& txnId)>& holdEveryRow) {
    try {
        return readLineIds(added);
    } catch (const Error&) {
        holdEveryRow(IdOf(added));
        throw;
    }
}

std::string BillProblemText(std::string_view lists) {
    return fmt::format(
        "There was a problem in transfering Bill(s). Please make sure\r\n"
        "the associated data does exist in QuickBooks. Specifically, make\r\n"
        "sure all the associated {} and Projects are tranfered to QuickBooks.\r\n",
        lists);
}

void ShowBillSendError(const Error& error, std::string_view procedure) {
    TheDesktop().SetPointer(Pointer::Default);
    if (error.Number() != errors::kRequestNotValid) return gp_ShowError(error, procedure);

    const std::string text = BillProblemText("Expense Codes, Vendors");
    Inform(text, "Error");
    WriteLog(text);
}

bool ReportRefusedBill(SendRun& run, const Response& response) {
    if (response.statusCode != status::kInvalidReference) return run.AskToContinue(QBErrorText(response));

    MsgBox(InvalidReferenceText(
        response, "If this table needs an account, please choose a valid account from the\r\nSync Settings Form."));
    run.Abort();
    return false;
}

}  // namespace plqb
