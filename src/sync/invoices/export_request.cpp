/*
 * Turns one row of the send query into an InvoiceAdd element, in an SDK way and a qbXML way that
 * share the header, the start of each line and the checks. Build refuses an unfit row before
 * anything is written, then runs the fill: first the header, then the due date, and last the lines
 * from ChooseLines or ChooseLines_QBXML. The two ways part over number format, tax codes and the
 * source of the due date.
 */
#include "sync/invoices/export_request.h"

#include <functional>

#include "services/dates.h"
#include "services/errors.h"
#include "services/state.h"
#include "sync/common/contacts.h"
#include "sync/invoices/export_draft.h"
#include "sync/invoices/export_terms.h"

namespace plqb {
namespace {

// A missing amount counts as 0 and passes, as 0 itself does; -0.01 does not. Both links must be
// there, since the header and the search for terms use them without a further test.
bool CanBeSent(const Recordset& row) {
    return row["TransactionInvBillAmt"].Or(0).Money() >= 0 && !row.Text("ClientQBLinkID").empty() &&
           !row.Text("ProjectQBLInkID").empty();
}

/// The host marks with "B" an invoice that it has billed itself.
bool IsBilled(const Recordset& row) {
    return row.Text("TransactionInvSendBillFlag") == "B";
}

std::chrono::days GraceDaysOf(const Recordset& row, Connection& db) {
    return GetGraceDaysFromTerms(db, row.Text("ProjectQBLInkID"), row.Text("ClientQBLinkID"));
}

void FillHeader(RequestElement invoice, const Recordset& row, std::string_view stateElement) {
    invoice["CustomerRef/ListID"].Set(row["ProjectQBLInkID"]);
    invoice["RefNumber"].SetCutIfPresent(row["TransactionInvNum"]);
    if (!row.IsNull("InvoiceDate")) invoice["TxnDate"].Set(FixMinDate(row["InvoiceDate"].Date()));

    const RequestElement address = invoice["BillAddress"];
    address["Addr1"].SetCutIfPresent(row["ClientCompany"]);
    address["Addr2"].SetCutIfPresent(row["ClientStreet"]);
    address["Addr3"].SetCutIfPresent(row["ClientStreet2"]);
    address["City"].SetCutIfPresent(row["ClientCity"]);
    address[stateElement].SetCutIfPresent(row["ClientState"]);
    address["PostalCode"].SetCutIfPresent(row["ClientZip"]);
}

/// Appends the line with all but its numbers and its tax code.
RequestElement AppendLine(RequestElement invoice, const InvoiceLine& line) {
    const RequestElement element = invoice.Append("InvoiceLineAdd");
    if (line.itemLink.empty()) {
        element["ItemRef/FullName"].Set(line.itemName);
    } else {
        element["ItemRef/ListID"].Set(line.itemLink);
    }
    if (!line.description.IsNull()) element["Desc"].Set(line.description.Text());
    if (!line.classId.empty()) element["ClassRef/ListID"].Set(line.classId);
    if (!line.incomeAccountId.empty()) element["OverrideItemAccountRef/ListID"].Set(line.incomeAccountId);
    return element;
}

// The host has computed the taxes and they are lines of their own, so both ways mark the lines as free of tax.

void WriteLine(RequestElement invoice, const InvoiceLine& line) {
    const RequestElement element = AppendLine(invoice, line);
    // An Amount is the line's total whatever the quantity: 3 units at 30 stay 30, where a Rate of
    // 30 would make 90. A Lump goes out as a Rate for Canada and the UK.
    const bool isAmount = line.pricing == InvoiceLine::Amount || (line.pricing == InvoiceLine::Lump && !IsCanadaOrUK());
    element[isAmount ? "Amount" : "Rate"].Set(line.price);
    // Without a quantity, 1 makes a Rate equal to the total.
    if (!line.isSalesTax) element["Quantity"].Set(line.quantity.value_or(1));

    if (IsCanadaOrUK()) {
        // From SDK 3 on, just the lines that require a tax code get one here; below that, every
        // line does.
        if (line.isTaxCodeRequired || g_intSDKMajor < 3) element["TaxCodeRef/FullName"].Set("E");
    } else if (!line.isSalesTax) {
        element["SalesTaxCodeRef/FullName"].Set(IsCanadianOrUKCompany() ? "E" : "NON");
    }
}

void WriteLine_QBXML(RequestElement invoice, const InvoiceLine& line) {
    const RequestElement element = AppendLine(invoice, line);
    element[line.pricing == InvoiceLine::Amount ? "Amount" : "Rate"].Set(line.price.Money().ToFixed(2));
    if (!line.isSalesTax) element["Quantity"].Set(line.quantity ? FormatFixed(*line.quantity, 2) : "1");
    element["SalesTaxCodeRef/FullName"].Set("FRE");
}

void FillInvoice(RequestElement invoice, const Recordset& row, Connection& db) {
    FillHeader(invoice, row, StateElement(g_strQBCountry));
    if (IsBilled(row)) invoice["IsToBePrinted"].Set(false);
    if (!row.IsNull("InvoiceDate")) {
        const DateTime byTerms = row["InvoiceDate"].Date() + GraceDaysOf(row, db);
        // The row's own due date wins; the terms step in when it is null or cannot be read. Dated
        // 1 March with 30 grace days and no due date, the invoice falls due on 31 March.
        invoice["DueDate"].Set(FixMinDate(OrOnError(byTerms, [&] { return row["DueDate"].Or(byTerms).Date(); })));
    }
    for (const InvoiceLine& line : ChooseLines(db, row)) WriteLine(invoice, line);
}

void FillInvoice_QBXML(RequestElement invoice, const Recordset& row, Connection& db) {
    FillHeader(invoice, row, "State");
    invoice["BillAddress"].Keep();
    if (IsBilled(row)) invoice["IsToBePrinted"].Set("0");
    if (!row.IsNull("InvoiceDate")) {
        const std::chrono::days grace = GraceDaysOf(row, db);
        // Unlike the SDK way, this one does not look at the row's due date, and it writes none for
        // 0 grace days.
        if (grace.count() != 0) invoice["DueDate"].Set(FixMinDate(row["InvoiceDate"].Date() + grace));
    }
    for (const InvoiceLine& line : ChooseLines_QBXML(db, row)) WriteLine_QBXML(invoice, line);
}

bool Build(const Recordset& row, const std::function<void()>& fill) {
    // An error in the fill also ends in false, with the element perhaps half written, so the
    // caller must not send it then.
    return OrReport({"AssignInvoiceFldValues"}, false, [&] {
        if (!CanBeSent(row)) return false;
        fill();
        return true;
    });
}

}  // namespace

bool AssignInvoiceFldValues(RequestElement invoice, const Recordset& row, Connection& db) {
    return Build(row, [&] { FillInvoice(invoice, row, db); });
}

bool AssignInvoiceFldValues_QBXML(RequestElement invoice, const Recordset& row, Connection& db) {
    return Build(row, [&] { FillInvoice_QBXML(invoice, row, db); });
}

}  // namespace plqb
