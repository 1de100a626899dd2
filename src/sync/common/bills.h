#pragma once

// What the sends of bills have in common: expense slips and vendor bills both go out as bills with item lines, and
// QuickBooks' refusals of them are told alike. And how the fetches find the rows that went out as a bill's lines.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/currency.h"
#include "platform/database.h"
#include "platform/qbxml/request.h"
#include "sync/common/send_loop.h"

namespace plqb {

/// One item line. Whatever is Null or empty stays out of the request.
struct BillLine {
    std::string hostKey;  ///< of the row that the line comes from, which gets the line's TxnLineID
    std::string itemLink;
    std::string jobLink;
    std::string classLink;
    Value description;
    Value quantity;
    Currency amount;
    std::optional<bool> isBillable;

    /// What the vendor is owed for that many units at that rate, a Null counting as 0, rounded once, to cents.
    static Currency AmountOf(const Value& quantity, const Value& rate);
};

/// Where a table keeps what goes out as a line of a bill.
struct LineColumns {
    std::string_view description;
    std::string_view quantity;
    std::string_view rate;
};

/// Whether a line of a bill in QuickBooks still charges what a send made of that many units at that rate: its Quantity
/// is the one that went, to two decimals, and its Amount is what they come to.
bool ChargesAsSent(const Element& line, const Value& quantity, const Value& rate);

/// Whether a line of a bill charges what another line's Quantity and Amount, as QuickBooks writes them, charged.
bool ChargesAs(const Element& line, std::string_view quantity, std::string_view amount);

/// The ids of all the bill's lines, those in item groups too. Nothing when a line has none: then no line can be told
/// to have left the bill. A bill's record always comes with its lines, so a bill without any has none in QuickBooks.
std::optional<std::unordered_set<std::string>> LineIdsOf(const Element& bill);

/// How the rows of a table that go out as lines of bills are found by their lines.
struct LinkedRows {
    SqlLiteral<1> selectByLink;
    /// Those that hold a bill's TxnID in place of their lines' ids, in the order of their keys: see `HeldRows`.
    SqlLiteral<1> selectHeld;
    /// Gives a row, by its key, the line's id in place of the bill's TxnID that it holds.
    SqlLiteral<3> adopt;
    std::string_view key;
    LineColumns sent;
};

/// The expense slips, which go out as lines of the expense log's bills.
inline constexpr LinkedRows kSentSlips{
    "SELECT * FROM time_expense WHERE QBLinkID = ?",
    "SELECT * FROM time_expense WHERE QBLinkID = ? ORDER BY time_expense_id",
    "UPDATE time_expense SET QBLinkID = ? WHERE time_expense_id = ? AND QBLinkID = ?;",
    "time_expense_id",
    {"description", "hours", "bill_rate"}};

/// The rows of one table that a bill holds in place of its lines' ids, read once for the bill when a line first needs
/// them, so that each line costs the same however many lines the bill has.
///
/// A send whose bill's lines could not be read back links each of the bill's rows to the bill itself, in the order in
/// which its query gave them, which no database need give again. So a line that no row holds yet takes the row that it
/// was made of; failing that (the row was changed since), a row that no other line of the bill was made of; and among
/// rows that are alike, the first in the order of their keys. The row then holds the line as any row that was linked
/// to it does.
class HeldRows {
public:
    HeldRows(Connection& db, const LinkedRows& rows, Element bill);
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;
    ~HeldRows();

    /// Gives the key of the row that the line took; nothing when it took none.
    std::optional<std::string> Adopt(const Element& line);

private:
    struct Rows;

    void Read(const std::string& txnId);

    Connection& m_db;
    const LinkedRows& m_rows;
    Element m_bill;
    std::unique_ptr<Rows> m_held;  ///< once read
};

/// How long a bill without a due date gives the host to pay it.
inline constexpr std::chrono::days kPaymentPeriod{30};

struct Bill {
    std::string vendorLink;
    DateTime date{1990, 1, 1};
    std::optional<DateTime> dueDate;  ///< when not given, `kPaymentPeriod` after `date`
    Value refNumber;
    std::vector<BillLine> lines;
};

/// Fills a BillAdd, of either way.
void FillBill(RequestElement billAdd, const Bill& bill);

/// The version of the documents in which bills travel on the qbXML way.
inline constexpr QBVersion kBillVersion_QBXML{3, 0};

/// The bill that was just added, asked for again with its lines: on the qbXML way the answer to an add does not give
/// their TxnLineIDs. Raises when the bill cannot be had.
Element ReadBackBill_QBXML(const Element& added);

/// The TxnLineIDs of the lines of a bill that was just added, in their order, as `readLineIds` has them from the record
/// in the answer to the add. When they cannot be had, the bill is in QuickBooks but none of its rows knows its line:
/// `holdEveryRow` is then given the bill's TxnID to link each of them to, which keeps the next send from adding the
/// bill again and lets a fetch of the bill give each row its line's id. The error is raised again, to end the run.
std::vector<std::string> ReadLineIdsOrHoldRows(
    const Element& added, const std::function<std::vector<std::string>(const Element& added)>& readLineIds,
    const std::function<void(const std::string& txnId)>& holdEveryRow);

/// "There was a problem in transfering Bill(s). ...", naming the `lists` before "and Projects".
std::string BillProblemText(std::string_view lists);

/// How an error that ends a send of bills is shown: as that problem, when QuickBooks found the request invalid.
void ShowBillSendError(const Error& error, std::string_view procedure);

/// An invalid reference ends the run; any other refusal asks whether to go on. True when the run goes on.
bool ReportRefusedBill(SendRun& run, const Response& response);

}  // namespace plqb
