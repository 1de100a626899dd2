#include "sync/common/bills.h"

#include <fmt/core.h>

#include <algorithm>
#include <unordered_map>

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

/// What a line charges, or what a send makes a line of a row charge: the Quantity to two decimals, and the Amount.
struct Charge {
    std::optional<double> quantity;
    std::optional<Currency> amount;  ///< a line without one charges nothing that was sent

    bool operator==(const Charge&) const = default;
};

Charge ChargeOf(const Element& line) {
    return {ParseNumber(line.Text("Quantity")), Currency::Parse(line.Text("Amount"))};
}

Charge SentCharge(const Value& quantity, const Value& rate) {
    return {quantity.IsNull() ? std::nullopt : ParseNumber(FormatFixed(quantity.Double(), 2)),
            BillLine::AmountOf(quantity, rate)};
}

/// A line is made of a row when their Desc and their charges are alike.
struct Made {
    std::string description;
    Charge charge;

    bool operator==(const Made&) const = default;
};

struct MadeHash {
    std::size_t operator()(const Made& made) const {
        const auto [quantity, amount] = made.charge;
        std::size_t hash = std::hash<std::string>()(made.description);
        // 0.0 and -0.0 are alike, and so must hash alike.
        hash = hash * 31 + (quantity ? std::hash<double>()(*quantity + 0.0) : 1);
        return hash * 31 + (amount ? std::hash<std::int64_t>()(amount->Scaled()) : 2);
    }
};

bool CollectLineIds(const Element& parent, std::unordered_set<std::string>& ids) {
    for (const Element& line : parent.Children()) {
        if (!line.Name().ends_with("LineRet")) continue;
        std::string id = line.Text("TxnLineID");
        if (id.empty() || !CollectLineIds(line, ids)) return false;
        ids.insert(std::move(id));
    }
    return true;
}

Made MadeOf(const Element& line) {
    return {line.Text("Desc"), ChargeOf(line)};
}

Made MadeOf(const Recordset& row, const LineColumns& columns) {
    return {row.Text(columns.description), SentCharge(row[columns.quantity], row[columns.rate])};
}

}  // namespace

/// Each held row once, and the rows in the orders in which lines choose them. A row that is taken stays in those
/// orders, marked, and a choice walks past it once and for all.
struct HeldRows::Rows {
    struct Row {
        std::string key;
        bool isHeld = true;
    };
    /// Rows in the order of their keys, and how far the rows before `next` are all taken.
    struct Order {
        std::vector<std::size_t> rows;
        std::size_t next = 0;
    };

    std::vector<Row> rows;  ///< in the order of their keys
    std::size_t heldCount = 0;
    Order all;
    Order unclaimed;  ///< those that no line of the bill was made of
    std::unordered_map<Made, Order, MadeHash> alike;

    std::optional<std::size_t> FirstHeld(Order& order) const {
        while (order.next < order.rows.size() && !rows[order.rows[order.next]].isHeld) ++order.next;
        if (order.next == order.rows.size()) return std::nullopt;
        return order.rows[order.next];
    }

    /// The row for a line, by the rules of `HeldRows`. Those ask for a row that no other line was made of, and
    /// `unclaimed` holds those that no line at all was made of: the same rows here, since a held row that this line
    /// was made of would have been chosen first.
    std::optional<std::size_t> Choose(const Element& line) {
        if (const auto found = alike.find(MadeOf(line)); found != alike.end()) {
            if (const auto row = FirstHeld(found->second)) return row;
        }
        if (const auto row = FirstHeld(unclaimed)) return row;
        return FirstHeld(all);
    }

    void Take(std::size_t row) {
        rows[row].isHeld = false;
        --heldCount;
    }
};

HeldRows::HeldRows(Connection& db, const LinkedRows& rows, Element bill)
    : m_db(db), m_rows(rows), m_bill(std::move(bill)) {}

HeldRows::~HeldRows() = default;

void HeldRows::Read(const std::string& txnId) {
    m_held = std::make_unique<Rows>();
    std::unordered_map<Made, int, MadeHash> linesMade;
    for (const Element& line : m_bill.Children("ItemLineRet")) ++linesMade[MadeOf(line)];
    for (Recordset held = m_db.Open(Sql{m_rows.selectHeld, txnId}); !held.Eof(); held.MoveNext()) {
        const std::size_t position = m_held->rows.size();
        Made made = MadeOf(held, m_rows.sent);
        m_held->rows.push_back({held.Text(m_rows.key)});
        m_held->all.rows.push_back(position);
        if (!linesMade.contains(made)) m_held->unclaimed.rows.push_back(position);
        m_held->alike[std::move(made)].rows.push_back(position);
    }
    m_held->heldCount = m_held->rows.size();
}

std::optional<std::string> HeldRows::Adopt(const Element& line) {
    const std::string lineId = line.Text("TxnLineID");
    const std::string txnId = IdOf(m_bill);
    if (lineId.empty() || txnId.empty()) return std::nullopt;
    if (!m_held) Read(txnId);
    if (m_held->heldCount == 0 || m_db.Exists(Sql{m_rows.selectByLink, lineId})) return std::nullopt;

    // A row that something else has linked since it was read is held no longer, and the line chooses again.
    while (const std::optional<std::size_t> chosen = m_held->Choose(line)) {
        m_held->Take(*chosen);
        const std::string& key = m_held->rows[*chosen].key;
        if (m_db.Execute(Sql{m_rows.adopt, lineId, key, txnId}) > 0) return key;
    }
    return std::nullopt;
}

std::optional<std::unordered_set<std::string>> LineIdsOf(const Element& bill) {
    std::unordered_set<std::string> ids;
    if (!CollectLineIds(bill, ids)) return std::nullopt;
    return ids;
}

Currency BillLine::AmountOf(const Value& quantity, const Value& rate) {
    return (rate.Or(0).Money() * quantity.Or(0).Double()).Round(2, Halves::AwayFromZero);
}

bool ChargesAsSent(const Element& line, const Value& quantity, const Value& rate) {
    return ChargeOf(line) == SentCharge(quantity, rate);
}

bool ChargesAs(const Element& line, std::string_view quantity, std::string_view amount) {
    return ChargeOf(line) == Charge{ParseNumber(quantity), Currency::Parse(amount)};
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
