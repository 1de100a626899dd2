/*
 * Compares the host's database with the QuickBooks company after a send or fetch of a random round
 * trip, and records a failure for what breaks an invariant. Check drives a step's comparisons in a
 * fixed order, because several of them read state that an earlier one wrote: the bill lines seen
 * so far, the gone lines already reported, and what the host took of a line. The two methods that
 * note holders, stamps, unsent slips and held invoices before a step have to run ahead of it,
 * since their sets tell what the step itself made. Bill lines are followed through replacement by
 * copies, while payments, invoices, slips, dates and addresses are compared directly. Much of the
 * code gathers facts into About, so that a failure can be matched to a known limit.
 * CheckSettledFields stands apart: it compares fields that have to agree once the office has
 * settled.
 */
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

#include "services/keys.h"
#include "system/round_trip_parts.h"

namespace plqb::trip {
namespace {

/// Host columns and QuickBooks elements of a client, project, vendor or employee, and the rates of job codes and the
/// prices of items, that no send or fetch may change unless a user typed them. The streets and places of the older
/// tables follow what the sends give QuickBooks, as the README says, and are left to that limit.
bool IsOtherHeldField(const std::string& group, const std::string& field, bool isHost) {
    // The patterns are static so that they are compiled once, as this runs for field after field
    // of the compared rows. regex_match takes the whole name: "EmpHPhone" matches, a longer name
    // that merely contains it does not.
    static const std::regex host(
        "project_address[12]|project_city|project_state|project_zip|ClientPhone|ClientMainPhone|ClientFax|"
        "ClientEmail|EmpHPhone|EmpContactPhone|MobileNumber|EmpHFax|EmpEmail");
    // The leading slash ties a path to the top of the record: "/ShipAddress/PostalCode" matches,
    // the same element nested under another one does not. IsNameOrStreet takes any prefix instead.
    static const std::regex record(
        "/(Bill|Ship|Vendor|Employee)Address/(PostalCode|Province|County)|/(Phone|AltPhone|Mobile|Pager|Fax|Email)|"
        "/SalesOrPurchase/Price|/SalesAndPurchase/SalesPrice");
    if (isHost) {
        // The table has to be asked for as well, because other tables have a column of this name:
        // in time_expense, bill_rate is the rate of one slip and no rate of a job code.
        const bool isRate = field == "bill_rate" && (group == "pref_job_codes" || group == "project_job_code");
        return isRate || (group == "Activity" && field == "AC_BillRate") || std::regex_match(field, host);
    }
    return std::regex_match(field, record);
}

/// The link columns of the host, each of which holds a record once.
struct LinkColumn {
    const char* table;
    const char* column;
};
// Each pair is counted on its own, so a contact that holds the same id in both of its link columns
// is no duplicate, while two contacts with one id in the same column are. The slips and rows of
// bill lines are not listed, as CheckBillLines counts those by line.
constexpr LinkColumn kLinkColumns[] = {
    {"contact", "QBLinkID"},      {"contact", "QB_ID"},          {"user_table", "QBLinkID"},
    {"Project", "QBLinkID"},      {"project_phase", "QBLinkID"}, {"pref_job_codes", "QBLinkID"},
    {"account_code", "QBLinkID"}, {"invoice", "QBLinkID"},       {"transaction_table", "QBLinkID"},
    {"Client", "QBLinkID"},       {"Employee", "QBLinkID"},      {"Activity", "QBLinkID"},
    {"Expense", "QBLinkID"},      {"AccountList", "QBLinkID"},   {"VendorBill", "QBLinkID"},
    {"Payment", "QBLinkID"}};

/// Host columns and QuickBooks elements that hold a name or an address line, which no send or fetch may change
/// unless a user typed it.
bool IsNameOrStreet(const std::string& group, const std::string& field, bool isHost) {
    static const std::regex host(
        "contact_name|first_name|last_name|company_name|address[1-5]|city|state|zip|ClientCompany|ClientFName|"
        "ClientLName|ClientStreet2?|ClientCity|EmpFName|EmpLName|EmpCompany|clc_user_name|project_name|phase_name|"
        "AccountName");
    static const std::regex record("(.*/)?(Name|CompanyName|FirstName|LastName|MiddleName|Addr[1-5]|City|State)");
    if (isHost) return std::regex_match(field, host);
    // A path through a Ref element shows another record's name. It changes when that other record
    // is renamed, without anyone having touched this one, so it is left out of the comparison.
    return !field.ends_with("Ref/FullName") && field.find("Ref/") == std::string::npos &&
           std::regex_match(field, record) && KeepsItsText(group, field);
}

}  // namespace

// Runs once after a step, with the holdings taken before it. CheckBillLines has to come before
// NoteLines, because it knows a copy by its not being in m_lines yet or by its first sighting
// being later than the gone line's last. CheckBillMoney has to come after both: it looks up
// present lines in m_lines, reads what was taken of them, and leaves out the gone lines that
// CheckBillLines reported.
void Trip::Check(const Holdings& before, bool isSend, const std::vector<enTables>& tables, const std::string& step) {
    const Holdings after = HoldingsOf(*this);
    // The count of checks is the clock of this class: the first, last and met marks of a line and
    // the marks of fetches are values of it. It moves on before anything is noted, so that what
    // this step shows is later than what the previous check saw.
    ++m_checks;
    // Holds the latest fetch of vendor bills, while m_linesFetched below holds the first fetch of
    // bill lines once m_earlierChecks is set, and is then left alone.
    if (!isSend && Carries(tables, false, enVendorBill)) m_vendorBillsFetched = m_checks;
    if (!isSend && m_linesFetched < 0 && m_earlierChecks >= 0 &&
        (Carries(tables, false, enVendorBill) || Carries(tables, false, enExpenseLog)))
        m_linesFetched = m_checks;
    CheckProtected(after, step);
    CheckLinks(step);
    CheckBillLines(step);
    const bool isLinesFetch = !isSend && (Carries(tables, false, enVendorBill) || Carries(tables, false, enExpenseLog));
    // On the Australian way the expense log writes rows of bill lines too, so its fetch counts as
    // meeting the charge there. Elsewhere a fetch of vendor bills alone does.
    const bool isChargeNoted =
        !isSend && (Carries(tables, false, enVendorBill) || (IsAustralian() && Carries(tables, false, enExpenseLog)));
    // A fetch under the mode that never overwrites still meets the lines, but does not take their
    // changed charges. The first flag is therefore narrower than the second.
    NoteLines(isLinesFetch && m_mode != Mode::SavedNeverOverwrite, isLinesFetch, isChargeNoted);
    CheckBillMoney(isSend, tables, step);
    CheckPayments(step);
    CheckPostings(isSend, tables, step);
    CheckItemsHeldOnce(step);
    CheckSlips(step);
    CheckSentSlips(isSend, tables, step);
    CheckInvoiceLines(isSend, tables, step);
    CheckDates(step);
    CheckInvoicesPaid(isSend, tables, step);
    CheckWatches(isSend, tables, step);
    CheckUntouched(before, after, step);
    for (const std::string& unsound : UnsoundAddresses(after, "an address")) {
        if (!IsTypedTwice(unsound)) Fail(kStreetsSound, unsound, step);
    }
    // What nothing may overwrite has not travelled: it still may, once the options change.
    if (!IsNeverOverwrite()) Release(isSend, tables);
}

void Trip::CheckProtected(const Holdings& after, const std::string& step) {
    // Once reported, a row is gone: the model gives it once.
    for (const std::string& row : LostProtected(after)) Fail(kKeptRows, row, step);
}

// Counts, column by column, how many rows hold the same link, and fails for each link held more
// than once. Two projects with one QBLinkID give a count of 2 and one failure that names the
// record. Null and empty links are not counted, as any number of rows may be unlinked.
void Trip::CheckLinks(const std::string& step) {
    for (const auto& [table, column] : kLinkColumns) {
        std::map<std::string, int> held;
        for (const auto& row : database.Rows(table)) {
            // A discount is posted as a credit beside the payment's posting, under the payment's link.
            const bool isCredit = std::ranges::any_of(row, [](const auto& field) {
                return field.first == "flag_credit" && !field.second.IsNull() && field.second.Int() != 0;
            });
            // The table name is a plain character pointer, so it is wrapped in a string_view:
            // comparing it directly with the literal would compare addresses instead of text.
            if (std::string_view(table) == "transaction_table" && isCredit) continue;
            for (const auto& [name, value] : row) {
                if (name == column && !value.IsNull() && !value.Text().empty()) ++held[value.Text()];
            }
        }
        for (const auto& [link, count] : held) {
            if (count > 1) {
                Fail(kLinkedOnce, fmt::format("{} rows of {}.{} hold {}", count, table, column, Describe(link)), step);
            }
        }
    }
}

// Makes the text that failures show for an id, by trying the kinds of the company in turn. A
// record without a FullName, such as a bill, is shown by its RefNumber. An id that QuickBooks no
// longer has still gives a readable text, so that failures about deleted records can be described.
std::string Trip::Describe(const std::string& id) {
    for (const std::string_view kind : sandbox::Company::Kinds()) {
        if (const Element record = company.Find(kind, id)) {
            return fmt::format("{} {} ({})", kind,
                               record.Text("FullName").empty() ? record.Text("RefNumber") : record.Text("FullName"),
                               id);
        }
    }
    return "the record " + id + ", which QuickBooks does not have";
}

// Writes a line's charge as one text and gives it with and without quantity and amount. Item "I1"
// for customer "C9", quantity 2 and amount 150 give "I1 for C9 2 150.00" and "I1 for C9". A line
// without a quantity leaves two spaces in a row, "I1 for C9  150.00". AmountOf, CustomerOf and
// ChargesAlike cut this text at its spaces, so a change of the layout has to be made in all of
// them.
std::pair<std::string, std::string> Trip::ChargeOf(const Element& line) {
    const std::string what =
        line.Text("ItemRef/ListID") + line.Text("AccountRef/ListID") + " for " + line.Text("CustomerRef/ListID");
    return {
        what + " " + line.Text("Quantity") + " " + fmt::format("{:.2f}", line.Get("Amount").Or(0).Money().ToDouble()),
        what};
}

// Brings m_lines up to date with the lines on the bills now. A line that left its bill keeps its
// entry and its old last mark, which is how it is known as gone later. The charge now and the
// charge taken are kept apart: a line first seen at 100 and changed to 120 is charged 120 after a
// send, but taken stays 100 until a fetch that lets changes in.
void Trip::NoteLines(bool isTaken, bool isMet, bool isChargeNoted) {
    for (const Element& bill : company.All("Bill")) {
        for (const Element& line : bill.Children()) {
            const std::string id = line.Text("TxnLineID");
            // The loop goes over whatever elements the bill has; one without a TxnLineID is no
            // line.
            if (id.empty()) continue;
            auto [charged, what] = ChargeOf(line);
            // The lookup creates an empty entry for a new id, and the empty bill of that entry is
            // what tells a first sighting. It has to be read before the entry is written below.
            SeenLine& seen = m_lines[id];
            const bool isFirst = seen.bill.empty();
            if (isFirst) seen.first = m_checks;
            if (isFirst || isTaken) seen.taken = charged;
            // Copied here because charged is moved away in the assignment that follows. The old
            // marks are read there too: the new value is built completely before it replaces the
            // entry.
            std::string chargedWhenMet = isChargeNoted ? charged : seen.chargedWhenMet;
            seen = {IdOf(bill), std::string(line.Name()),    std::move(charged), std::move(what),          seen.first,
                    m_checks,   isMet ? m_checks : seen.met, seen.taken,         std::move(chargedWhenMet)};
        }
    }
}

// Counts the rows of both older tables together, as a line's row may stand in either. More than
// one in the sum means that the line is held twice.
int Trip::HeldRows(const std::string& id) {
    return static_cast<int>(office.db
                                .Scalar(Sql{"SELECT (SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?) + "
                                            "(SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?)",
                                            id, id})
                                .Int());
}

// A slip that is not billable does not count: the host charges nobody with it, so it does not hold
// the line's money a second time.
int Trip::HeldSlips(const std::string& id) {
    return static_cast<int>(
        office.db.Scalar(Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ? AND charge_status_id = 1", id})
            .Int());
}

// Chooses which gone line to blame when a gone line and a copy both hold money. The answer is
// another gone line of the same bill, kind, item and job where the copy may as well be that one's,
// otherwise the line asked about. Take lines A and B, both of 100, replaced by copies A2 and B2,
// of which the fetch let in A2 alone. Asked about A and A2, it finds that B still holds money
// while B2, an equal copy, holds nothing, and gives B.
std::pair<std::string, Trip::SeenLine> Trip::LineThatMayOwnCopy(const std::string& id, const SeenLine& gone,
                                                                const Element& copy,
                                                                const std::vector<Element>& lines) {
    const std::string charged = ChargeOf(copy).first;
    const auto isOnBill = [&](const std::string& lineId) {
        return std::ranges::any_of(lines, [&](const Element& line) { return line.Text("TxnLineID") == lineId; });
    };
    // Whether the line came after `left` left the bill.
    const auto isNewSince = [&](const std::string& lineId, const SeenLine& left) {
        // A line that is not in m_lines came with this very step, as NoteLines has not run yet.
        // Otherwise its first sighting has to be later than the last sighting of the gone line:
        // lines once seen side by side are no copies of each other.
        const auto seen = m_lines.find(lineId);
        return seen == m_lines.end() || seen->second.first > left.last;
    };
    // A copy of the gone line other than `copy`, of the charge given, that the fetch kept out.
    const auto isCopyKeptOut = [&](const SeenLine& line, const std::string& charge) {
        return std::ranges::any_of(lines, [&](const Element& each) {
            const std::string lineId = each.Text("TxnLineID");
            const bool isNew = isNewSince(lineId, line);
            // Kept out means that neither a row nor a billable slip holds the line. The charge is
            // compared by value, so that a quantity typed as "2" and one typed as "2.00" still
            // match.
            return lineId != copy.Text("TxnLineID") && isNew && each.Name() == line.kind &&
                   ChargesAlike(ChargeOf(each).first, charge) && HeldRows(lineId) + HeldSlips(lineId) == 0;
        });
    };
    std::vector<std::pair<std::string, SeenLine>> others;
    // Candidates are lines that left the bill, were not reported yet and still hold something in
    // the host. One whose money was already given up cannot be held twice.
    for (const auto& [otherId, other] : m_lines) {
        if (otherId == id || other.bill != gone.bill || other.kind != gone.kind || other.what != gone.what ||
            m_reportedGone.contains(otherId) || isOnBill(otherId) || HeldRows(otherId) + HeldSlips(otherId) == 0)
            continue;
        // Its own copy, of the same charge, holds nothing.
        if (isCopyKeptOut(other, charged)) return {otherId, other};
        others.emplace_back(otherId, other);
    }
    // The line's own copy, of what it charged, holds nothing: the copy let in may be that of another line that left
    // the bill before it came.
    if (isCopyKeptOut(gone, gone.taken)) {
        // Of the remaining candidates, one that was still on the bill when the copy first appeared
        // cannot have been replaced by it, so it is passed over.
        for (const auto& [otherId, other] : others) {
            if (isNewSince(copy.Text("TxnLineID"), other)) return {otherId, other};
        }
    }
    return {id, gone};
}

// Works in two parts. First each line now on a bill may have at most one row and one billable
// slip. Then each line that left a bill which still has lines is set against the newer lines
// there: where both it and a copy of the same kind, item and job hold something, the host carries
// one charge twice. It reports a gone line once and blames a copy once, so later steps do not
// repeat the failure.
void Trip::CheckBillLines(const std::string& step) {
    std::map<std::string, std::vector<Element>> now;  // by bill
    for (const Element& bill : company.All("Bill")) {
        for (const Element& line : bill.Children()) {
            const std::string id = line.Text("TxnLineID");
            if (id.empty()) continue;
            now[IdOf(bill)].push_back(line);
            const int rows = HeldRows(id);
            const int slips = HeldSlips(id);
            // Remembered beyond the life of the row: once the line is gone and its row too, this
            // is what tells a line that lost its row from one that never had any.
            if (rows > 0) m_rowed.insert(id);
            // One row and one billable slip together are in order, since the two record different
            // sides of the line, cost and charge. Two of the same sort are not.
            if (rows > 1 || slips > 1) {
                Fail(kLineHeldOnce,
                     fmt::format("line {} of bill {}: {} rows, {} billable slips", id, bill.Text("RefNumber"), rows,
                                 slips),
                     step);
            }
        }
    }
    for (const auto& [id, gone] : m_lines) {
        const auto lines = now.find(gone.bill);
        // A bill that was deleted, or has no lines left, is not in the map. Its gone lines have no
        // copy to be compared with and are left alone.
        if (lines == now.end() || m_reportedGone.contains(id)) continue;
        if (std::ranges::any_of(lines->second, [&](const Element& line) { return line.Text("TxnLineID") == id; }))
            continue;
        const int rows = HeldRows(id);
        const int slips = HeldSlips(id);
        // A gone line that holds nothing any more was given up by the host, so a copy may hold the
        // money.
        if (rows + slips == 0) continue;
        for (const Element& copy : lines->second) {
            const std::string copyId = copy.Text("TxnLineID");
            const auto seen = m_lines.find(copyId);
            // At the first check after a replacement the copy is unknown to m_lines. At a later
            // check its first mark decides: a gone line last seen at check 4 and a line first seen
            // at check 5 can be original and copy.
            const bool isNew = seen == m_lines.end() || seen->second.first > gone.last;
            const auto [charged, what] = ChargeOf(copy);
            if (!isNew || copy.Name() != gone.kind || what != gone.what) continue;
            const int copyRows = HeldRows(copyId);
            const int copySlips = HeldSlips(copyId);
            // A copy's row or slip is one line's money: where two gone lines of the same item and job each have a
            // copy, a fetch cannot tell whose copy is whose, and the one that it keeps out may be the other's.
            if (copyRows + copySlips == 0 || m_blamedCopies.contains(copyId)) continue;
            // Nor can it tell a copy from another that charges the same: where one of them is kept out, and another
            // line of the same item and job that left the bill holds its money, the copy let in may be that line's.
            const auto [blamedId, blamed] = LineThatMayOwnCopy(id, gone, copy, lines->second);
            const int blamedRows = HeldRows(blamedId);
            const int blamedSlips = HeldSlips(blamedId);
            // Both marks are set for the line and the copy actually blamed, which need not be the
            // gone line that this round of the loop started from. CheckBillMoney also leaves out
            // the lines in m_reportedGone, so that the same double charge does not show again as a
            // wrong sum.
            m_reportedGone.insert(blamedId);
            m_blamedCopies.insert(copyId);
            About about;
            // Compared with what the host last took of the line, not with what it charged last: a
            // change in QuickBooks that no fetch let in is unknown to the host.
            about.facts.insert(charged == blamed.taken ? "copy charges the same" : "copy charges otherwise");
            if (office.db.Exists(
                    Sql{"SELECT * FROM time_expense WHERE QBLinkID = ? AND invoice_id IS NOT NULL", blamedId}))
                about.facts.insert("invoiced");
            // The queries are kept with their tables because they are used twice: here to ask
            // whether the host's user changed a holder, and further down whether a holder was
            // there at the start.
            const std::pair<const char*, Sql> held[] = {
                {"time_expense", Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", blamedId}},
                {"TimeEntry", Sql{"SELECT TEID FROM TimeEntry WHERE QBLinkID = ?", blamedId}},
                {"ExpenseLog", Sql{"SELECT ELID FROM ExpenseLog WHERE QBLinkID = ?", blamedId}}};
            for (const auto& [table, query] : held) {
                for (const std::string& row : Column(query)) {
                    if (IsProtected(table, row)) about.facts.insert("changed in the host");
                }
            }
            if (blamed.kind == "ExpenseLineRet") about.facts.insert("expense line");
            if (office.db.Exists(Sql{"SELECT * FROM ExpenseLog WHERE QBLinkID = ? AND ExpID = 'FROMQB:'", blamedId}))
                about.facts.insert("booked to the placeholder expense code");
            // This step's own fetch counts, because Check sets the mark before it calls this
            // method. With the line last seen at check 4 and vendor bills fetched at check 5, the
            // fact holds.
            if (m_vendorBillsFetched > blamed.last) about.facts.insert("vendor bills fetched since");
            if (!m_rowed.contains(blamedId) && blamedRows == 0) about.facts.insert("its line never had a row");
            // Of a slip that an earlier version sent: what tells the copy until a fetch met its line.
            if (const auto sent = m_sentByEarlierVersions.find(blamedId);
                sent != m_sentByEarlierVersions.end() && (m_linesFetched < 0 || m_linesFetched > blamed.last)) {
                // Added when no fetch has met lines since the earlier office was set up, or when
                // the first one that did came after this line was last seen. In both cases no
                // fetch could write down what the line charges while it was still on its bill.
                about.facts.insert(sent->second ? "its slip sent by an earlier version, which wrote down its line "
                                                  "without what it charges, and no fetch met the line since"
                                                : "its slip sent by an earlier version, which did not write down its "
                                                  "line, and no fetch met the line since");
            }
            for (const Recordset& slip : office.db.Open(
                     Sql{"SELECT hours, bill_rate FROM time_expense WHERE QBLinkID = ? AND charge_status_id = 1",
                         blamedId})) {
                // The slip's own charge is its hours at its rate, leaving out markup and tax. A
                // copy without a quantity counts as 1. Quantities may differ by rounding noise and
                // amounts by less than half a cent.
                const double hours = slip["hours"].Or(0).Double();
                const Currency amount = slip["bill_rate"].Or(0).Money() * hours;
                if (std::abs(copy.Get("Quantity").Or(1).Double() - hours) > 1e-9 ||
                    std::abs((copy.Get("Amount").Or(0).Money() - amount).ToDouble()) >= 0.005)
                    about.facts.insert("copy charges otherwise than its slip");
            }
            if (copySlips > 0) about.facts.insert("its copy holds a slip");
            // The bill stands in the host, but without the parameter that a fetched bill is marked
            // with, so it was entered there. The next test tells a line without its own mark in
            // the same way.
            if (office.db.Exists(Sql{"SELECT * FROM VendorBill WHERE QBLinkID = ?", blamed.bill}) &&
                !office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBFETCHEDBILL_" + blamed.bill}))
                about.facts.insert("on a bill entered in the host");
            if (!office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBFETCHEDLINE_" + blamedId}))
                about.facts.insert("no record that a fetch made its row");
            // True when none of the holders, slips included, was there when the play began. The
            // names asked for have the form "TimeEntry 12", table and key with a space between
            // them.
            const bool rowsMadeSince = std::ranges::none_of(held, [&](const auto& each) {
                return std::ranges::any_of(Column(each.second), [&](const std::string& row) {
                    return IsRowAtStart(std::string(each.first) + " " + row);
                });
            });
            if (blamedRows > 0 && rowsMadeSince) about.facts.insert("its row was made since the start");
            for (const std::string& slip :
                 Column(Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", blamedId})) {
                if (IsSlipMadeInHost(slip)) about.facts.insert("its slip was made in the host");
            }
            // The facts are written out before about is moved into the failure. They come from a
            // set, so the same facts give the same text in each play, whatever order they were
            // found in.
            std::string facts;
            for (const std::string& fact : about.facts) facts += ", " + fact;
            Fail(kReplacedOnce,
                 fmt::format("line {} of bill {}, gone, holds {} rows and {} billable slips; its copy {} holds {} "
                             "and {}{}",
                             blamedId, Describe(blamed.bill), blamedRows, blamedSlips, copyId, copyRows, copySlips,
                             facts),
                 step, std::move(about));
            // One copy is enough for a gone line. Going on would blame further lines for the same
            // money.
            break;
        }
    }
}

bool Trip::ChargesAlike(const std::string& one, const std::string& other) {
    // "2" and "2.00" are one quantity: QuickBooks writes a number as it was typed.
    const auto whatOf = [](const std::string& charged) {
        // Cuts the last two words, quantity and amount, and leaves item and customer: "I1 for C9 2
        // 150.00" becomes "I1 for C9". With an empty quantity the two adjoining spaces give the
        // same result.
        return charged.substr(0, charged.rfind(' ', charged.rfind(' ') - 1));
    };
    return whatOf(one) == whatOf(other) && AmountOf(one) == AmountOf(other);
}

// Reads amount and quantity back from the text that ChargeOf wrote: "I1 for C9 2 150.00" gives
// 150.00 and 2, "I1 for C9  150.00" gives 150.00 and no quantity. An empty text makes stod throw,
// so callers have to leave out lines of which nothing was noted.
std::pair<Currency, std::optional<double>> Trip::AmountOf(const std::string& charged) {
    const std::size_t cut = charged.rfind(' ');
    const std::size_t before = charged.rfind(' ', cut - 1);
    const std::string quantity = charged.substr(before + 1, cut - before - 1);
    return {Currency::FromDouble(std::stod(charged.substr(cut + 1))),
            quantity.empty() ? std::nullopt : std::optional(std::stod(quantity))};
}

// Looks the key up without creating an entry. An empty entry would later pass for a project
// already noted in CheckBillMoney.
std::string Trip::ProjectTaken(const std::string& key) const {
    const auto found = m_projectTaken.find(key);
    return found == m_projectTaken.end() ? std::string() : found->second;
}

// ---- The money of bills

std::string Trip::CustomerOf(const std::string& charged) {
    // Skips the five characters of " for " and takes the text up to the next space. A line without
    // a customer reads "I1 for  2 150.00", where that space follows at once, so the result is
    // empty.
    const std::string after = charged.substr(charged.find(" for ") + 5);
    return after.substr(0, after.find(' '));
}

// Gives the columns of either older table the same names, so that RowHolding can read both. The
// query ends after the table, which lets a caller add a condition or read the whole table.
Sql Trip::RowsOf(const RowTable& rows) {
    return Sql{"SELECT "} + rows.key + Sql{" AS row_key, "} + rows.quantity + Sql{" AS quantity, "} + rows.cost +
           Sql{" AS cost, ProjectID FROM "} + rows.table;
}

// Names a row by table and key, as in "TimeEntry 12", and gives its money as quantity times cost,
// with nulls counted as 0. Snapshots before and after a step meet under this name, so both have to
// be built here.
std::pair<std::string, Trip::Holding> Trip::RowHolding(const RowTable& rows, const Recordset& row) {
    return {std::string(rows.table.Text()) + " " + row.Text("row_key"),
            {Currency::FromDouble(row["quantity"].Or(0).Double() * row["cost"].Or(0).Double()),
             RowProject(row["ProjectID"])}};
}

// These texts are keys of sums as well as words in messages. CheckBillMoney tests for the
// beginning "rows of project " and for the ending ", no project", so their wording cannot change
// alone. As rows and slips begin differently, one project has a separate sum for each.
std::string Trip::RowProject(const Value& project) {
    return "rows of project " + project.Or(std::string()).Text();
}

std::string Trip::SlipProject(const Value& project) {
    return "slips of project " + project.Or(std::string()).Text();
}

// Gives the project to which a fetch would book a row of this charge. A charge without a customer,
// or one whose customer is no project of the host, gets a text of its own that ends in ", no
// project".
std::string Trip::RowProjectOf(const std::string& charged) {
    const std::string customer = CustomerOf(charged);
    const Value project = office.db.Scalar(Sql{"SELECT ProjectID FROM Project WHERE QBLinkID = ?", customer});
    return customer.empty() || project.IsNull() ? "rows of customer " + customer + ", no project" : RowProject(project);
}

std::string Trip::SlipProjectOf(const std::string& charged) {
    const std::string customer = CustomerOf(charged);
    // A fetched slip is booked to the phase that the customer is, a sent one stays on its project.
    Value project = office.db.Scalar(Sql{"SELECT project_id FROM project_phase WHERE QBLinkID = ?", customer});
    // The customer is looked up as a phase first, and as a project only when no phase has the
    // link. A customer that is neither leaves the value null and gets the text without a project.
    if (project.IsNull())
        project = office.db.Scalar(Sql{"SELECT project_id FROM Project WHERE QBLinkID = ?", customer});
    return customer.empty() || project.IsNull() ? "slips of customer " + customer + ", no project"
                                                : SlipProject(project);
}

// Gathers the rows and slips that the host holds of one line, with their money by project, and
// fails for a holder that differs from what the host took of the line. rowTaken and slipTaken are
// texts of ChargeOf and must not be empty. passedOver holds the earlier charges, for rows and for
// slips, of a line whose customer was removed. Once a holder was changed in the host nothing is
// reported here; isHostsHand tells the caller to judge the line by CheckHostsHand instead.
Trip::HeldMoney Trip::MoneyHeldOf(const std::string& id, const std::string& bill, const std::string& rowTaken,
                                  const std::string& slipTaken, bool isBillable, const std::string& step,
                                  const std::optional<std::pair<std::string, std::string>>& passedOver) {
    HeldMoney held;
    auto [amount, quantity] = AmountOf(rowTaken);
    std::optional<std::pair<Currency, std::optional<double>>> before;  // of a passed-over line
    if (passedOver) {
        before = AmountOf(passedOver->first);
        held.passedOver.emplace(before->first, AmountOf(passedOver->second).first);
    }
    // An Australian slip's twin in the older table has the slip's key: a hand in either is a hand in both.
    for (const Sql& query : {Sql{"SELECT TEID FROM TimeEntry WHERE QBLinkID = ?", id},
                             Sql{"SELECT ELID FROM ExpenseLog WHERE QBLinkID = ?", id},
                             Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", id}}) {
        // This runs before the comparisons, because one changed holder silences them for the whole
        // line.
        for (const std::string& key : Column(query)) {
            for (const char* table : {"TimeEntry", "ExpenseLog", "time_expense"})
                held.isHostsHand = held.isHostsHand || IsProtected(table, key);
        }
    }
    // `kept`: of a line that the fetches pass over, what the holder keeps of it: what the line charged when the
    // host last took it with its customer.
    const auto differs = [&](const std::string& holder, const std::string& what, double is, double should,
                             std::optional<double> kept = std::nullopt) {
        // Less than half a cent, or half a hundredth of a quantity, counts as equal, which absorbs
        // what rounding and floating point leave.
        if (held.isHostsHand || std::abs(is - should) < 0.005) return;
        // A holder is named "table key", so the first space parts the two for the failure.
        const std::size_t space = holder.find(' ');
        About about{.side = "host",
                    .group = holder.substr(0, space),
                    .key = holder.substr(space + 1),
                    .field = what,
                    .was = kept ? fmt::format("{:.2f}", *kept) : "",
                    .is = fmt::format("{:.2f}", is),
                    .follows = {fmt::format("{:.2f}", should)}};
        if (passedOver) about.facts.insert(kCustomerRemoved);
        Fail(kLineMoney,
             fmt::format("{} holds {} {} of line {} of {}, which charges {} {}", holder, what, is, id, Describe(bill),
                         what, should),
             step, std::move(about));
    };
    // Reads before at the time of the call. It therefore gives the earlier quantity of the rows
    // first, and that of the slips once before has been set anew further down.
    const auto keptQuantity = [&] { return before ? before->second : std::nullopt; };
    for (const RowTable& rows : kRowTables) {
        for (const Recordset& row : office.db.Open(RowsOf(rows) + Sql{" WHERE QBLinkID = ?", id})) {
            const auto [key, holding] = RowHolding(rows, row);
            held.rows.push_back(key);
            held.rowMoney += holding.money;
            held.rowMoneyOf[holding.project] += holding.money;
            held.holders[key] = {holding, {amount, ProjectTaken("rows " + id)}};
            // The quantity is compared row by row, but the amount just once, for the sum of the
            // rows. A line that charges no quantity has nothing to compare it with.
            if (quantity) differs(key, "quantity", row["quantity"].Or(0).Double(), *quantity, keptQuantity());
        }
    }
    if (!held.rows.empty()) {
        differs(held.rows.front(), "amount", held.rowMoney.ToDouble(), amount.ToDouble(),
                before ? std::optional(before->first.ToDouble()) : std::nullopt);
    }
    // From here on the same two variables stand for what the slips took, which can differ from
    // what the rows took, as different fetches write them.
    std::tie(amount, quantity) = AmountOf(slipTaken);
    if (passedOver) before = AmountOf(passedOver->second);
    for (const Recordset& slip : office.db.Open(
             Sql{"SELECT time_expense_id, hours, total, markup, tax1, tax2, charge_status_id, project_id FROM "
                 "time_expense WHERE QBLinkID = ?",
                 id})) {
        const std::string key = "time_expense " + slip.Text("time_expense_id");
        const bool isBillableSlip = slip["charge_status_id"].Or(0).Int() == 1;
        // A slip with the wrong flag is reported before slips that are not billable are skipped.
        // After that only billable slips add to the sums.
        if (isBillableSlip != isBillable) {
            differs(key, "billable flag", isBillableSlip ? 1 : 0, isBillable ? 1 : 0);
        }
        if (!isBillableSlip) continue;
        held.slips.push_back(key);
        const Currency total = slip["total"].Or(0).Money();
        held.slipMoney += total;
        held.slipMoneyOf[SlipProject(slip["project_id"])] += total;
        // A slip's total holds markup and taxes, which the bill's line does not know. With a
        // markup of 10 and taxes of 5 and 0 the factor is 1.10 times 1.05, or 1.155, so a line of
        // 100 has to stand as 115.50 on its slip.
        const double terms = (1 + slip["markup"].Or(0).Double() / 100) *
                             (1 + (slip["tax1"].Or(0).Double() + slip["tax2"].Or(0).Double()) / 100);
        const auto charged = [&](Currency of) { return Currency::FromDouble(of.ToDouble() * terms); };
        held.holders[key] = {{total, SlipProject(slip["project_id"])}, {charged(amount), ProjectTaken("slips " + id)}};
        differs(key, "amount", total.ToDouble(), charged(amount).ToDouble(),
                before ? std::optional(charged(before->first).ToDouble()) : std::nullopt);
        if (quantity) differs(key, "quantity", slip["hours"].Or(0).Double(), *quantity, keptQuantity());
    }
    return held;
}

// Has to run before the step, and starts afresh each time. It keeps what each row and billable
// slip holds, for CheckHostsHand to tell an untouched holder from a changed one. It also keeps the
// LastUpdated stamps of bills and expenses as the fetch will find them, because the fetch may
// write new ones.
void Trip::NoteHoldersBeforeStep() {
    m_holdersBefore.clear();
    // Also those that carry no line id yet: a send links the host's slip to the line that it makes of it.
    for (const RowTable& rows : kRowTables) {
        for (const Recordset& row : office.db.Open(RowsOf(rows))) m_holdersBefore.insert(RowHolding(rows, row));
    }
    for (const Recordset& slip : office.db.Open(
             Sql{"SELECT time_expense_id, total, project_id FROM time_expense WHERE charge_status_id = 1"})) {
        m_holdersBefore["time_expense " + slip.Text("time_expense_id")] = {slip["total"].Or(0).Money(),
                                                                           SlipProject(slip["project_id"])};
    }
    m_expenseStamps.clear();
    for (const Recordset& row :
         office.db.Open(Sql{"SELECT QBLinkID, LastUpdated FROM ExpenseLog WHERE QBLinkID IS NOT NULL"})) {
        m_expenseStamps[row.Text("QBLinkID")] = row["LastUpdated"];
    }
    m_billStamps.clear();
    for (const Recordset& row :
         office.db.Open(Sql{"SELECT QBLinkID, LastUpdated FROM VendorBill WHERE QBLinkID IS NOT NULL"})) {
        m_billStamps[row.Text("QBLinkID")] = row["LastUpdated"];
    }
}

// Cuts the given time of the bill to its day and shifts that by the time zone, as the stamps of
// the host are compared with it. With a bias of 300 minutes, daylight time on and a daylight bias
// of -60, the shift is 60 + 300 - 60 = 300 minutes, so the day's midnight becomes 05:00. Without
// daylight time the bias alone counts.
DateTime Trip::QuickBooksDayOf(const std::string& bill, const char* time) {
    const TimeZone zone = system.CurrentTimeZone();
    const std::chrono::minutes daylight = zone.isDaylightTime ? std::chrono::minutes(60) : std::chrono::minutes{};
    return company.Find("Bill", bill).Get(time).Date().Date() + daylight + zone.bias +
           (zone.isDaylightTime ? zone.daylightBias : std::chrono::minutes{});
}

// Foretells whether a fetch of vendor bills lets this bill into the host, from the stamps noted
// before the step. Reading the stamp now would give what the fetch left instead of what it decided
// by.
bool Trip::IsBillTakenByVendorBills(const std::string& bill) {
    const auto stamp = m_billStamps.find(bill);
    // A bill of a vendor that the host does not hold is passed over.
    if (stamp == m_billStamps.end()) {
        return office.db.Exists(
            Sql{"SELECT * FROM Employee WHERE QBLinkID = ?", company.Find("Bill", bill).Text("VendorRef/ListID")});
    }
    // After the two modes that settle it at once, the newer side wins: a bill without a stamp is
    // taken, and a stamp equal to QuickBooks' time lets QuickBooks in. On the Australian way the
    // stamp is not asked.
    if (m_mode == Mode::Off) return true;
    if (m_mode == Mode::SavedNeverOverwrite) return false;
    return IsAustralian() || stamp->second.IsNull() || stamp->second.Date() <= QuickBooksDayOf(bill, "TimeModified");
}

// The like question for a row that the expense log writes, by the stamp of the expense and not of
// the bill. It is compared with the time at which the bill was created, where the vendor bills'
// rule uses the time of the last change. A line that had no row before the step is taken.
bool Trip::IsRowTakenByExpenseLog(const std::string& id, const std::string& bill) {
    const auto stamp = m_expenseStamps.find(id);
    if (m_mode == Mode::Off || stamp == m_expenseStamps.end() || stamp->second.IsNull()) return true;
    return stamp->second.Date() <= QuickBooksDayOf(bill, "TimeCreated");
}

// Judges a line whose holder the host's user changed. Such a holder may stay as it was before the
// step or, if the step takes the line, hold what the line charges, but nothing else. A slip of 80
// whose line charges 100 may be 80 or 100 after a taking fetch, and 80 alone after another step;
// 180 fails either way.
void Trip::CheckHostsHand(const std::string& id, const HeldMoney& money, const std::string& step) {
    for (const auto& [key, holding] : money.holders) {
        const auto& [is, taken] = holding;
        const auto before = m_holdersBefore.find(key);
        const bool isRow = !key.starts_with("time_expense ");
        // A holder that was not there before the step was made by it, so it has no earlier state
        // to keep and must hold what the line charges. Otherwise the flag of its own part decides,
        // the first for rows and the second for slips.
        const bool isTaken = before == m_holdersBefore.end() || money.takes[isRow ? 0 : 1];
        if ((before != m_holdersBefore.end() && is.Is(before->second)) || (isTaken && is.Is(taken))) continue;
        Fail(kHostsHand,
             fmt::format("{} of line {} of {} holds {} on {}; it held {} on {}, and the line charges {} on {}", key, id,
                         Describe(m_lines.at(id).bill), is.money.ToDouble(), is.project,
                         before == m_holdersBefore.end() ? 0.0 : before->second.money.ToDouble(),
                         before == m_holdersBefore.end() ? "nothing" : before->second.project, taken.money.ToDouble(),
                         taken.project),
             step);
    }
}

// Checks that what the host holds of a bill equals what the bill's lines charge, by project, for
// rows and for billable slips apart. The first loop updates what the host took of each line and
// collects its holders. The second adds holders and charges up, leaving out lines that the host's
// user changed, and the last compares the sums. Lines of a bill that is gone or has no lines left
// are not looked at.
void Trip::CheckBillMoney(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
    // The number of failures at the start shows later whether a single line has already failed.
    // The sums are then skipped, as they would report the same difference again.
    const std::size_t failures = m_failures.size();
    // Rows have to equal charged, and slips have to equal billable. The four are kept together
    // because a failure prints them all.
    struct Sums {
        Currency charged;
        Currency rows;
        Currency slips;
        Currency billable;
    };
    std::map<std::string, std::map<std::string, Sums>> sums;  // by bill, then the project of rows or of slips
    std::map<std::string, std::set<std::string>> current;     // line ids, by bill
    for (const Element& bill : company.All("Bill")) {
        for (const Element& line : bill.Children()) {
            if (!line.Text("TxnLineID").empty()) current[IdOf(bill)].insert(line.Text("TxnLineID"));
        }
    }
    std::map<std::string, HeldMoney> held;  // by line id
    for (const auto& [id, seen] : m_lines) {
        const auto lines = current.find(seen.bill);
        if (lines == current.end() || m_reportedGone.contains(id) || seen.taken.empty()) continue;
        // Stays empty for a line that left its bill. Such a line counts as billable and as having
        // a customer, as its bill no longer says otherwise.
        Element line;
        for (const Element& each : company.Find("Bill", seen.bill).Children()) {
            if (each.Text("TxnLineID") == id) line = each;
        }
        const bool isBillable = !line || line.Text("BillableStatus") != "NotBillable";
        const bool hasCustomer = !line || !line.Text("CustomerRef/ListID").empty();
        // What the host took of the line: what it charged when the host first held it, whatever the options, and
        // what it charged at each later fetch whose options let QuickBooks' change in.
        // Rows are the fetch of vendor bills', slips the expense log's; on the Australian way the expense log
        // writes the rows of expense lines too.
        const bool takes[] = {
            !isSend && (Carries(tables, false, enVendorBill) ||
                        (IsAustralian() && seen.kind == "ExpenseLineRet" && Carries(tables, false, enExpenseLog) &&
                         IsRowTakenByExpenseLog(id, seen.bill))),
            !isSend && Carries(tables, false, enExpenseLog)};
        // Rows and slips are followed separately from here on, index 0 for rows and 1 for slips,
        // under the keys "rows <id>" and "slips <id>". One fetch can bring one part up to date and
        // leave the other as it was.
        const int counts[] = {HeldRows(id), HeldSlips(id)};
        for (int part = 0; part < 2; ++part) {
            const std::string key = (part == 0 ? "rows " : "slips ") + id;
            // Holding a line for the first time is a take in itself, whatever step or option led
            // to it, a send included. From then on the taken charge changes with a take alone, so
            // an edit in QuickBooks that the host has not fetched is no difference.
            const bool isFirstHeld = !m_moneyHeld.contains(key) && counts[part] > 0;
            if (counts[part] > 0) m_moneyHeld.insert(key);
            if (isFirstHeld) m_moneyTaken[key] = line ? ChargeOf(line).first : seen.charged;
            // A take of the line that this part has not followed yet.
            if (!isFirstHeld && takes[part] && m_takenSeen[key] != seen.taken) m_moneyTaken[key] = seen.taken;
            if (!m_moneyTaken.contains(key)) m_moneyTaken[key] = seen.taken;
            // Remembers which take this part has followed. Without it, a fetch that does not let
            // changes in would set the charge noted at the first holding back to an older one.
            if (isFirstHeld || takes[part]) m_takenSeen[key] = seen.taken;
            // Stays at the last charge that had a customer. When QuickBooks' user removes the
            // customer, this is what the holders may still carry.
            if (hasCustomer || !m_customerTaken.contains(key)) m_customerTaken[key] = m_moneyTaken[key];
            // A take of a line that is charged to no project of the host moves none of its holders.
            const std::string project = part == 0 ? RowProjectOf(m_moneyTaken[key]) : SlipProjectOf(m_moneyTaken[key]);
            // A text without a project is stored only while nothing is noted yet, so that a known
            // project is not lost to a later charge that has none in the host.
            if (!project.ends_with(", no project") || !m_projectTaken.contains(key)) m_projectTaken[key] = project;
        }
        // A billable line that a fetch took, of a bill that the host holds and of a project that it has, is
        // the host's to hold from then on: on its row, or on the slip that went out as it.
        const bool isItemPlaced =
            line && (seen.kind == "ExpenseLineRet" ||
                     office.db.Exists(Sql{"SELECT * FROM Activity WHERE QBLinkID = ?", line.Text("ItemRef/ListID")}) ||
                     office.db.Exists(Sql{"SELECT * FROM Expense WHERE QBLinkID = ?", line.Text("ItemRef/ListID")}));
        const bool isBillTaken =
            (Carries(tables, false, enVendorBill) && IsBillTakenByVendorBills(seen.bill)) ||
            (IsAustralian() && seen.kind == "ExpenseLineRet" && Carries(tables, false, enExpenseLog));
        // Once due, a line stays due. If its row is lost in a later step, the line still enters
        // the sums with nothing held, and its bill comes out short.
        if (isItemPlaced && isBillable && takes[0] && isBillTaken &&
            RowProjectOf(ChargeOf(line).first).starts_with("rows of project ")) {
            m_moneyDue.insert(id);
        }
        // The fetches pass over a line without its customer: its holders may keep what they took of it before.
        const auto passedOver =
            hasCustomer ? std::nullopt
                        : std::optional(std::pair(m_customerTaken["rows " + id], m_customerTaken["slips " + id]));
        HeldMoney money = MoneyHeldOf(id, seen.bill, m_moneyTaken["rows " + id], m_moneyTaken["slips " + id],
                                      isBillable, step, passedOver);
        // CheckHostsHand has to know whether the step could overwrite a holder. Under the mode
        // that never overwrites, the fetch reads the line but may not change what is there.
        for (int part = 0; part < 2; ++part) money.takes[part] = takes[part] && m_mode != Mode::SavedNeverOverwrite;
        // A line that holds nothing is kept only if it is still on its bill and due. Any other
        // empty line has no part in the sums.
        if (!money.rows.empty() || !money.slips.empty() || (line && m_moneyDue.contains(id)))
            held.emplace(id, std::move(money));
    }
    const auto isHeld = [](const HeldMoney& money) { return !money.rows.empty() || !money.slips.empty(); };
    for (const auto& [id, money] : held) {
        const SeenLine& seen = m_lines.at(id);
        // A line changed in the host leaves the sums with both its holders and its charge, so the
        // other lines of the bill can still be compared.
        if (money.isHostsHand) {
            CheckHostsHand(id, money, step);
            continue;
        }
        Currency rowAmount = AmountOf(m_moneyTaken.at("rows " + id)).first;
        Currency slipAmount = AmountOf(m_moneyTaken.at("slips " + id)).first;
        // Of a line that the fetches passed over, its bill charges the host what its holders kept of it.
        if (money.passedOver) {
            // The earlier amount replaces the current one only when the holders carry exactly
            // that. If they carry anything else, the sum is judged by the newer charge and can
            // fail.
            if (money.rowMoney == money.passedOver->first) rowAmount = money.passedOver->first;
            if (money.slipMoney == money.passedOver->second) slipAmount = money.passedOver->second;
        }
        std::map<std::string, Sums>& projects = sums[seen.bill];
        for (const auto& [project, rowMoney] : money.rowMoneyOf) projects[project].rows += rowMoney;
        for (const auto& [project, slipMoney] : money.slipMoneyOf) projects[project].slips += slipMoney;
        // A gone line that the host still holds stands for its copy until the host takes the copy: then the
        // bill charges the copy alone.
        const bool isCopied = !current.at(seen.bill).contains(id) && std::ranges::any_of(held, [&](const auto& other) {
            const SeenLine& copy = m_lines.at(other.first);
            return isHeld(other.second) && current.at(seen.bill).contains(other.first) && copy.bill == seen.bill &&
                   copy.first > seen.last && copy.kind == seen.kind && copy.what == seen.what;
        });
        // What the gone line holds has been added above, and its charge is now left out. If line
        // and copy each hold 100 in rows, the rows come to 200 against a charge of 100, and the
        // bill fails. This is how money held twice shows in the sums.
        if (isCopied) continue;
        // A line that the host should hold and holds nothing of is charged on its rows' side, unless it is the
        // copy of a gone line that still holds its money, on its bill or on the bill that QuickBooks moved it
        // from, whatever customer QuickBooks has given the copy since. A line that came after the last fetch that
        // met the gone one may be taken for its copy, as no fetch saw the two side by side.
        const bool isLeftOut = !isHeld(money) && !std::ranges::any_of(held, [&](const auto& other) {
            const SeenLine& gone = m_lines.at(other.first);
            // The customer is not part of this comparison, as ItemOf is applied to both texts, and
            // the bill may be another one too. The rule for copies above is stricter: it asks for
            // the same bill and customer.
            return isHeld(other.second) && !current.at(gone.bill).contains(other.first) && seen.first > gone.met &&
                   gone.kind == seen.kind && ItemOf(gone.what) == ItemOf(seen.what);
        });
        // A line held by a slip alone adds nothing to the rows' side, because a slip that the host
        // sent need not have a row.
        if (!money.rows.empty() || isLeftOut) {
            projects[m_projectTaken.at("rows " + id)].charged += rowAmount;
        }
        if (!money.slips.empty()) projects[m_projectTaken.at("slips " + id)].billable += slipAmount;
    }
    if (m_failures.size() > failures) return;
    for (const auto& [bill, projects] : sums) {
        for (const auto& [project, sum] : projects) {
            if (sum.rows == sum.charged && sum.slips == sum.billable) continue;
            Fail(kBillHeld,
                 fmt::format("{} for {}: rows hold {}, billable slips {}; its lines charge {} and, billable, {}",
                             Describe(bill), project, sum.rows.ToDouble(), sum.slips.ToDouble(), sum.charged.ToDouble(),
                             sum.billable.ToDouble()),
                 step);
        }
    }
}

// ---- Payments, items, names and streets

void Trip::CheckPayments(const std::string& step) {
    // The first amount that QuickBooks is seen to hold for a payment is kept as the limit, even if
    // the payment is changed or deleted afterwards. The host may hold less, but not more: a
    // payment of 100 posted twice adds up to 200 and fails. A payment that QuickBooks has already
    // lost at the first look has no limit and is skipped.
    const bool isAustralian = IsAustralian();
    const std::vector<std::string> links =
        Column(isAustralian ? Sql{"SELECT DISTINCT QBLinkID FROM Payment WHERE QBLinkID IS NOT NULL"}
                            : Sql{"SELECT DISTINCT QBLinkID FROM transaction_table WHERE flag_payment = 1 AND "
                                  "QBLinkID IS NOT NULL"});
    for (const std::string& link : links) {
        if (!m_booked.contains(link)) {
            const Element payment = company.Find("ReceivePayment", link);
            if (!payment) continue;
            m_booked[link] = payment.Get("TotalAmount").Or(0).Money();
        }
        const Currency held =
            isAustralian
                ? office.db.Scalar(Sql{"SELECT SUM(PayAmt) FROM Payment WHERE QBLinkID = ?", link}).Or(0).Money()
                : office.db
                      .Scalar(Sql{"SELECT SUM(amount) FROM transaction_table WHERE QBLinkID = ? AND flag_payment = 1",
                                  link})
                      .Or(0)
                      .Money();
        if (held > m_booked[link]) {
            Fail(kPaymentHeld,
                 fmt::format("{}: the host holds {}, QuickBooks held {}", Describe(link), held.ToDouble(),
                             m_booked[link].ToDouble()),
                 step);
        }
    }
}

// Looks for doubles on both sides: an item in QuickBooks beside another of which it bears the
// numbered name, and two job codes of the same name at the host's top level. Codes under a parent
// may share a name, as the parent tells them apart.
void Trip::CheckItemsHeldOnce(const std::string& step) {
    std::map<std::string, std::string> items;  // by full name: the kind
    for (const char* kind : {"ItemService", "ItemOtherCharge"}) {
        for (const Element& item : company.All(kind)) items.emplace(item.Text("FullName"), kind);
    }
    for (const auto& [name, kind] : items) {
        // The numbered name alone is no failure, since a user may have typed it. The item whose
        // name it was made from has to stand beside it.
        const std::optional<std::string> twin = NameNumbered(name);
        if (twin && items.contains(*twin)) Fail(kNoTwin, fmt::format("{} {} beside {}", kind, name, *twin), step);
    }
    std::map<std::string, int> codes;  // by name: the host's codes at the top level
    if (IsAustralian()) {
        // The Australian way keeps its job codes in the older table, a sub-item's name in the column of sub-items. A
        // fetch that finds the key of an item's name taken writes a counter there instead: the row of an item that
        // QuickBooks holds at the top level stands there, whatever that column holds.
        for (const Recordset& row :
             office.db.Open(Sql{"SELECT ActivityCode, ActivitySub, QBLinkID FROM Activity WHERE ActivityCode <> ''"})) {
            const Element item = company.Find("ItemService", row.Text("QBLinkID"));
            if (row.Text("ActivitySub").empty() || (item && !item.Has("ParentRef"))) ++codes[row.Text("ActivityCode")];
        }
    } else {
        // Top level is written in two ways, a null parent and kZeroKey. Leaving one out would miss
        // a double of which each code is written differently.
        for (const Recordset& row :
             office.db.Open(Sql{"SELECT description, COUNT(*) AS codes FROM pref_job_codes WHERE parent_id IS NULL OR "
                                "parent_id = ? GROUP BY description",
                                std::string(kZeroKey)})) {
            codes[row.Text("description")] = static_cast<int>(row["codes"].Int());
        }
    }
    for (const auto& [name, count] : codes) {
        if (count <= 1) continue;
        About about{.side = "host",
                    .group = "pref_job_codes",
                    .field = "description",
                    .is = name,
                    .deletedOrMoved = DeletedOrMoved()};
        // A code of the name that the host's user put under another code, whose item QuickBooks' user renamed.
        if (!IsAustralian()) {
            for (const Recordset& code : office.db.Open(
                     Sql{"SELECT pref_job_code_id, QBLinkID FROM pref_job_codes WHERE description = ?", name})) {
                const Element item = company.Find("ItemService", code.Text("QBLinkID"));
                // This fact needs both sides: the item has a new name in QuickBooks, and the
                // host's user had moved its code under another one. Together they leave a code
                // with the old name at the top.
                if (item && item.Text("Name") != name && IsCodePutUnder(code.Text("pref_job_code_id")))
                    about.facts.insert("put under another code, its item renamed");
            }
        }
        Fail(kNoTwin, fmt::format("{} job codes \"{}\" at the top level", count, name), step, std::move(about));
    }
}

// Gives what the host booked of a payment, by the QuickBooks id of the invoice, or nothing where
// the two sides cannot be compared. Nothing is given for a payment that no fetch received and,
// outside the Australian way, for one with a part applied to no invoice. An empty map is
// different: the payment is comparable and booked to no invoice.
std::optional<std::map<std::string, Currency>> Trip::PostingsOf(const Element& payment) {
    const std::string link = IdOf(payment);
    std::map<std::string, Currency> postings;
    if (!IsAustralian()) {
        if (!office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBRECEIVED_" + link}))
            return std::nullopt;
        for (const Recordset& row :
             office.db.Open(Sql{"SELECT Item.amount, Item.invoice_id, Invoice.QBLinkID AS InvoiceLink FROM "
                                "(transaction_table Posting INNER JOIN transaction_items Item ON Item.trans_id = "
                                "Posting.trans_id) LEFT JOIN invoice Invoice ON Invoice.invoice_id = "
                                "Item.invoice_id WHERE Posting.QBLinkID = ? AND Posting.flag_payment = 1",
                                link})) {
            if (row.IsNull("invoice_id")) return std::nullopt;  // applied to no invoice
            // Added up rather than set, as several items of a posting may go to one invoice.
            postings[row.Text("InvoiceLink")] += row["amount"].Or(0).Money();
        }
        return postings;
    }
    const std::vector<std::string> booked =
        Column(Sql{"SELECT PayID FROM Payment WHERE QBLinkID = ? AND PayEnteredBy = 'KXQB'", link});
    // The payment has to stand in exactly one row, and that row has to be one that the fetch
    // entered. With a second row it would be open which of them the applications belong to.
    if (booked.size() != 1 || Column(Sql{"SELECT PayID FROM Payment WHERE QBLinkID = ?", link}).size() != 1)
        return std::nullopt;
    // The Australian applications name an invoice by project and number and not by its link, so
    // this map leads back to the link. An invoice is entered under the host's number and under
    // QuickBooks' number, as the application may carry either.
    std::map<std::string, std::string> numbered;  // "project/number" of each invoice that QuickBooks applies to
    for (const Element& application : payment.Children("AppliedToTxnRet")) {
        for (const Recordset& invoice :
             office.db.Open(Sql{"SELECT TransactionInvNum, ProjectID FROM TransactionTable WHERE QBLinkID = ? AND "
                                "PayID IS NULL",
                                application.Text("TxnID")})) {
            for (const std::string& number : {invoice.Text("TransactionInvNum"), application.Text("RefNumber")})
                numbered.emplace(invoice.Text("ProjectID") + "/" + number, application.Text("TxnID"));
        }
    }
    for (const Recordset& row :
         office.db.Open(Sql{"SELECT TransactionInvNum, ProjectID, TransactionPayAmtApplied FROM TransactionTable "
                            "WHERE PayID = ?",
                            booked.front()})) {
        const std::string number = row.Text("ProjectID") + "/" + row.Text("TransactionInvNum");
        const auto invoice = numbered.find(number);
        // A number that leads to no invoice keeps a text such as "invoice P1/1001". No QuickBooks
        // id equals it, so it shows as a difference instead of being dropped.
        postings[invoice == numbered.end() ? "invoice " + number : invoice->second] +=
            row["TransactionPayAmtApplied"].Or(0).Money();
    }
    return postings;
}

// After a fetch that carried payments, compares what QuickBooks applies of a payment, invoice by
// invoice, with what the host booked. Other steps are skipped, as the host learns of a changed
// application by such a fetch.
void Trip::CheckPostings(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
    if (isSend || !Carries(tables, false, enPayments)) return;
    const std::string log = Log();
    for (const Element& payment : company.All("ReceivePayment")) {
        const std::optional<std::map<std::string, Currency>> postings = PostingsOf(payment);
        if (!postings) continue;
        std::map<std::string, Currency> applied;
        for (const Element& application : payment.Children("AppliedToTxnRet")) {
            const std::string invoice = application.Text("TxnID");
            const bool isHeld =
                IsAustralian() ? office.db.Exists(Sql{
                                     "SELECT * FROM TransactionTable WHERE QBLinkID = ? AND PayID IS NULL", invoice})
                               : office.db.Exists(Sql{"SELECT * FROM invoice WHERE QBLinkID = ?", invoice});
            // An application to an invoice that the host does not hold cannot be booked there, so
            // it is not asked for.
            if (isHeld) applied[invoice] += application.Get("Amount").Or(0).Money();
        }
        // Amounts of zero are removed on both sides, because an application of nothing may be
        // written as a zero or not at all, and both mean the same.
        std::erase_if(applied, [](const auto& each) { return each.second == Currency{}; });
        std::map<std::string, Currency> held = *postings;
        std::erase_if(held, [](const auto& each) { return each.second == Currency{}; });
        if (held == applied) continue;
        const auto text = [&](const std::map<std::string, Currency>& amounts) {
            std::string said;
            Currency sum;
            for (const auto& [invoice, amount] : amounts) {
                said += fmt::format("{} on {}, ", amount.ToDouble(), Describe(invoice));
                sum += amount;
            }
            return said + fmt::format("{} in all", sum.ToDouble());
        };
        About about{.side = "host", .group = "ReceivePayment", .key = IdOf(payment)};
        if (IsPaymentChanged(IdOf(payment))) about.facts.insert(kPaymentChanged);
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            // The space after the id keeps an id from matching the log line of a longer one that
            // begins with it.
            if (line.find("Payment " + IdOf(payment) + " ") != std::string::npos) {
                if (line.ends_with('\r')) line.pop_back();
                about.logged.push_back(line);
            }
        }
        Fail(kPostings,
             fmt::format("{}: the host holds {}; QuickBooks applies {}", Describe(IdOf(payment)), text(held),
                         text(applied)),
             step, std::move(about));
    }
}

// Follows edits until a step settles them. The function handed over gives true when the edit needs
// no more watching, because it arrived, was rightly overwritten or has failed, and false while it
// waits for another step. A step in the edit's own direction has to bring it across; a step the
// other way has to leave it alone unless the options let the other side's value win.
void Trip::CheckWatches(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
    EndWatches([&](const std::string& record, const trip::Watch& watch) {
        // For an edit typed in the host a send goes towards the other side, for one typed in
        // QuickBooks a fetch does.
        const bool towardsOther = isSend == watch.isTypedInHost;
        const bool isCarried = Carries(tables, isSend, watch.table);
        const bool isTakenAlso = towardsOther && watch.alsoTakenBy && Carries(tables, isSend, *watch.alsoTakenBy);
        if (!isCarried && !isTakenAlso) return false;
        // With the options off the other side's values go over the edit, where that side holds the record and a value
        // of it; and so they do on a tie, unless nothing may be overwritten: equal times transfer.
        const bool isTie = watch.isTied && m_mode != Mode::SavedNeverOverwrite;
        const bool goesOver = m_mode == Mode::Off && !watch.isOverNothing;
        // A step against the edit may overwrite it only if the other side can hold the record: it
        // was linked when the edit was made, or it has gone over by this send since. In that case
        // the edit is lost by the rules, and watching ends.
        if (!towardsOther && (goesOver || isTie) && (watch.wasLinked || (isSend && watch.isSentOver))) return true;
        if (!towardsOther && (m_mode != Mode::Off || watch.isOverNothing) && watch.here &&
            watch.here() != watch.typed) {
            Fail(kStays, fmt::format("{}: typed {}, now {}", watch.what, Joined(watch.typed), Joined(watch.here())),
                 step, AboutOf(watch, watch.here()));
            return true;
        }
        // A linked record is not changed on the other side when nothing may be overwritten. A
        // record without a link is added there, so its edit still travels.
        const bool travels = !(IsNeverOverwrite() && watch.wasLinked);
        // A send adds again a linked record that QuickBooks lost, as nothing is overwritten there.
        const bool isLost = watch.isTypedInHost && std::ranges::none_of(sandbox::Company::Kinds(), [&](auto kind) {
                                return static_cast<bool>(company.Find(kind, watch.link));
                            });
        if (towardsOther && !travels && !isLost && watch.there && watch.there() != watch.before) {
            // Nothing may overwrite what the other side held of the record: the edit stays out of it.
            Fail(kStays,
                 fmt::format("{}: typed {}, which nothing may overwrite on the other side, where {} is now {}",
                             watch.what, Joined(watch.typed), Joined(watch.before), Joined(watch.there())),
                 step, AboutOf(watch, watch.there()));
            return true;
        }
        // Without a way to read the other side there is nothing to compare, and the edit counts as
        // carried.
        if (towardsOther && travels && !watch.there) return true;
        if (towardsOther && travels && watch.edit == "name of client" && IsNameInUse(watch.typed.front(), watch.link)) {
            return true;  // a name that another record took meanwhile: the send numbers it
        }
        if (towardsOther && travels) {
            const std::vector<std::string> there = watch.there();
            // Either the lines have to be equal and in order, or each typed line has to be found
            // within some line held there. In the second case empty lines count as found: "12 Main
            // St" and an empty line have arrived when the other side holds "Acme" and "12 Main St,
            // Rear".
            const bool reached =
                watch.thereInOrder
                    ? there == watch.typed
                    : std::ranges::all_of(watch.typed, [&](const std::string& line) {
                          return line.empty() || std::ranges::any_of(there, [&](const std::string& held) {
                                     return held.find(line) != std::string::npos;
                                 });
                      });
            // The step carried just the second table that may take the edit along. That it did not
            // is no failure yet, because a step of the edit's own table is still to come.
            if (!reached && !isCarried) return false;
            if (!reached) {
                About about = AboutOf(watch, there);
                // Also a name that was free when it was typed, and that the same send gave another record first: a
                // send adds employees before it modifies vendors, and numbers one whose name the vendor holds.
                if ((watch.table == enClients || watch.table == enVendors) &&
                    IsNameInUse(HostNameOf(record), watch.link)) {
                    about.facts.insert("named in the host as another QuickBooks record");
                    const std::vector<std::string> shown = Boxes();
                    // Takes the messages shown since the mark m_boxesBefore, so that those of
                    // earlier steps are not held against this edit.
                    about.boxes.assign(shown.begin() + static_cast<std::ptrdiff_t>(m_boxesBefore), shown.end());
                }
                if (watch.edit == "line of bill" && IsRowKeptFromChange(record)) about.facts.insert(kRowKeptFromChange);
                Fail(kReaches,
                     fmt::format("{}: typed {}, the other side holds {}", watch.what, Joined(watch.typed),
                                 Joined(there)),
                     step, std::move(about));
            }
            return true;
        }
        // A step against the edit that left it in place ends here too, so the edit goes on being
        // watched until a step takes it over.
        return false;
    });
}

// Tells whether a row of the line holds other money than the line charged when a fetch last met
// it, which means that the row has gone its own way. Without a noted charge, or without a row, the
// answer is no.
bool Trip::IsRowKeptFromChange(const std::string& id) {
    const auto seen = m_lines.find(id);
    if (seen == m_lines.end() || seen->second.chargedWhenMet.empty()) return false;
    const double met = AmountOf(seen->second.chargedWhenMet).first.ToDouble();
    bool isAny = false;
    bool isOtherwise = false;
    for (const Sql& query : {Sql{"SELECT TEHours, TECostRate FROM TimeEntry WHERE QBLinkID = ?", id},
                             Sql{"SELECT ELUnits, ELCost FROM ExpenseLog WHERE QBLinkID = ?", id}}) {
        for (const Recordset& row : office.db.Open(query)) {
            isAny = true;
            const double charged = row.At(0).Or(0).Double() * row.At(1).Or(0).Money().ToDouble();
            // The slack of one and a half cents allows for a cost rounded to the cent: 3 hours at
            // 33.33 make 99.99 against a line of 100.00, which is no change.
            isOtherwise = isOtherwise || std::abs(charged - met) >= 0.015;
        }
    }
    return isAny && isOtherwise;
}

std::string Trip::HostNameOf(const std::string& contact) {
    return office.db.Scalar(Sql{"SELECT contact_name FROM contact WHERE contact_id = ?", contact})
        .Or(std::string())
        .Text();
}

// Asks four kinds, because QuickBooks keeps the names of customers, vendors, employees and other
// names unique across these lists. The record with the given id is the name's own holder and does
// not count.
bool Trip::IsNameInUse(const std::string& name, const std::string& id) {
    for (const std::string_view kind : {"Customer", "Vendor", "Employee", "OtherName"}) {
        if (const Element record = company.Find(kind, name); record && IdOf(record) != id) return true;
    }
    return false;
}

About Trip::AboutOf(const trip::Watch& watch, std::vector<std::string> held) {
    return {.edit = watch.edit,
            .typedIn = watch.isTypedInHost ? "host" : "QuickBooks",
            .wasLinked = watch.wasLinked,
            .typed = watch.typed,
            .held = std::move(held),
            .before = watch.before,
            .company = watch.company};
}

// Quotes each line, so that an empty one stays visible: a single empty line gives two quotation
// marks, while no lines at all give "nothing".
std::string Trip::Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "\"" : " / \"") + line + "\"";
    return text.empty() ? "nothing" : text;
}

// Widens the keys that the plan touched to the rows that refer to them, since a change of one
// record may rightly reach those. A touched contact C1 brings in a project row that holds C1, by
// the project's own key and its link; the second pass then finds the rows that hold that project.
// Records further away may stay outside.
std::set<std::string> Trip::TouchedNow() {
    std::set<std::string> touched = TouchedKeys();
    // The rows that hold a touched key, and the records that they link to.
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& table : database.Tables()) {
            for (const auto& row : database.Rows(table)) {
                const bool holds = std::ranges::any_of(row, [&](const auto& cell) {
                    return !cell.second.IsNull() && touched.contains(cell.second.Text());
                });
                if (!holds) continue;
                for (const auto& [column, value] : row) {
                    // From a row that holds a touched key, its links and its first column, which
                    // serves as its key, are taken. Its other cells are left, as taking them would
                    // soon mark nearly everything as touched.
                    if ((column == "QBLinkID" || column == "QB_ID" || column == row.front().first) && !value.IsNull())
                        touched.insert(value.Text());
                }
            }
        }
    }
    // Rows without a link bring in an empty text. Left in the set, it would match any empty field
    // in CheckUntouched and switch the comparison off for those records.
    touched.erase("");
    return touched;
}

// Compares names, addresses, phones and rates before and after the step, for records that no edit
// touched, and fails for a changed one. Records that exist on just one side of the step are
// skipped, so additions and removals are not judged here. A record that holds a touched key in any
// field is skipped whole.
void Trip::CheckUntouched(const Holdings& before, const Holdings& after, const std::string& step) {
    const std::set<std::string> touched = TouchedNow();
    const auto compare = [&](const Groups& was, const Groups& is, bool isHost) {
        for (const auto& [group, entries] : was) {
            const auto now = is.find(group);
            if (now == is.end()) continue;
            for (const auto& [key, fields] : entries) {
                const auto entry = now->second.find(key);
                if (entry == now->second.end() || touched.contains(key)) continue;
                const bool holdsTouched = std::ranges::any_of(
                    entry->second, [&](const auto& field) { return touched.contains(field.second); });
                if (holdsTouched) continue;
                for (const auto& [field, text] : fields) {
                    const bool isOther = IsOtherHeldField(group, field, isHost);
                    // A field that was empty may be filled by a step. What is held to is that an
                    // existing value neither changes nor disappears.
                    if (text.empty() || text == "NULL" || !(IsNameOrStreet(group, field, isHost) || isOther)) continue;
                    const auto found = entry->second.find(field);
                    const std::string value = found == entry->second.end() ? "nothing" : found->second;
                    // The exceptions from here on cover values that are written differently or
                    // that follow another record by rule. They are asked before the plain
                    // comparison, which knows texts alone.
                    if (isOther && (IsSameHeldValue(field, text, value) || IsRateFollowed(group, key, field, value)))
                        continue;
                    if (!isHost && IsFirstNameOfVendorsName(group, key, field, value)) continue;
                    if (!isHost && IsBillAddressOfJobsClient(group, key, field, value)) continue;
                    if (isHost && IsNumberGoneWithItsEmployee(group, key, field, text, value)) continue;
                    if (value != text) {
                        Fail(kUntouched,
                             fmt::format("{} {} {} was \"{}\", is \"{}\"", isHost ? "host" : "QuickBooks", group,
                                         key + " " + field, text, value),
                             step,
                             {.side = isHost ? "host" : "QuickBooks",
                              .group = group,
                              .key = key,
                              .field = field,
                              .was = text,
                              .is = value,
                              .follows = Follows(isHost, group, key, field)});
                    }
                }
            }
        }
    };
    compare(before.rows, after.rows, true);
    compare(before.records, after.records, false);
    CheckUntouchedCommunications(touched, step);
}

// Does the same for phones and e-mail addresses, which stand in rows of their own. A row is
// excused when its contact, address or link was touched. One that is gone counts as "nothing" and
// so differs from a number.
void Trip::CheckUntouchedCommunications(const std::set<std::string>& touched, const std::string& step) {
    const std::map<std::string, Communication> now = CommunicationsOf();
    for (const auto& [key, was] : m_communicationsBefore) {
        if (was.text.empty() || touched.contains(was.contact) || touched.contains(was.address) ||
            touched.contains(was.link))
            continue;
        const auto found = now.find(key);
        const std::string is = found == now.end() ? "nothing" : found->second.text;
        const bool isEmail = was.kind == kEmailKind;
        // Numbers are compared by their digits, so "(555) 010-0199" and "5550100199" are the same;
        // e-mail addresses have to be equal as written.
        if (isEmail ? is == was.text : DigitsOf(is) == DigitsOf(was.text)) continue;
        Fail(
            kUntouched,
            fmt::format("host communications of contact {} ({}) was \"{}\", is \"{}\"", was.contact, was.kind, was.text,
                        is),
            step,
            {.side = "host", .group = "communications", .key = key, .field = "description", .was = was.text, .is = is});
    }
}

// Takes the change texts apart again to fill in About. In "QuickBooks: Customer 80-1 /Phone ..."
// the group and key are found by trying the known records, and the field is the word after them.
// The wording that Changes gives therefore has to keep this beginning.
std::vector<std::pair<std::string, About>> Trip::RecordChanges(const Groups& now, const Groups& settled) {
    std::vector<std::pair<std::string, About>> changes;
    for (const std::string& change : Changes(now, settled, "QuickBooks")) {
        About about{.side = "QuickBooks", .deletedOrMoved = DeletedOrMoved()};
        for (const auto& [group, records] : now) {
            for (const auto& [key, fields] : records) {
                // The space at the end of the prefix keeps key "80-1" from matching a change of
                // "80-12".
                if (!change.starts_with("QuickBooks: " + group + " " + key + " ")) continue;
                about.group = group;
                about.key = key;
                const std::size_t at = change.find(' ', ("QuickBooks: " + group + " " + key + " ").size());
                about.field =
                    change.substr(("QuickBooks: " + group + " " + key + " ").size(),
                                  at == std::string::npos ? std::string::npos
                                                          : at - ("QuickBooks: " + group + " " + key + " ").size());
                // The record's names are passed along, so that the failure can be matched with the
                // deleted or moved items by name.
                for (const char* name : {"/Name", "/FullName", "Name", "FullName"}) {
                    if (const auto found = fields.find(name); found != fields.end())
                        about.follows.push_back(found->second);
                }
            }
        }
        changes.emplace_back(change, std::move(about));
    }
    return changes;
}

// ---- Time slips and invoices

void Trip::CheckSlips(const std::string& step) {
    // Sets each host time slip that is linked to a time entry of QuickBooks against that entry,
    // field by field. Slips without a link, or whose entry is gone, have nothing to agree with.
    const std::map<std::string, SlipValues> entries = QuickBooksTimeEntries();
    for (const auto& [key, held] : HostTimeSlips()) {
        const auto& [values, link] = held;
        const auto entry = entries.find(link);
        if (link.empty() || entry == entries.end() || entry->second == values) continue;
        const TypedSlip* typedHere = TypedSlipOf(key);
        const TypedSlip* typedThere = TypedEntryOf(link);
        // Takes a field as two functions, one that gives the value to compare and one that gives
        // it as text, so that both fields share the way a failure is built.
        const auto check = [&](const char* field, const auto& of, const auto& said) {
            if (of(values) == of(entry->second)) return;
            About about{.side = "host",
                        .group = "TimeTracking",
                        .key = link,
                        .field = field,
                        .was = said(values),
                        .is = said(entry->second)};
            // These facts note that the differing value was typed on one side after the two were
            // linked and still stands there. Both can hold at once, when each user changed the
            // same slip.
            if (typedHere != nullptr && typedHere->wasLinked && of(typedHere->values) == of(values))
                about.facts.insert("the host's value typed there after its time entry was added");
            if (typedThere != nullptr && typedThere->wasLinked && of(typedThere->values) == of(entry->second))
                about.facts.insert("QuickBooks' value typed there after the host held the time entry");
            std::string text = fmt::format("slip {} holds {} \"{}\", its time entry {} holds \"{}\"", key, field,
                                           about.was, Describe(link), about.is);
            Fail(kSlipsAgree, std::move(text), step, std::move(about));
        };
        check(
            "Duration", [](const SlipValues& each) { return each.minutes; },
            [](const SlipValues& each) { return fmt::format("{} minutes", each.minutes); });
        check(
            "IsBillable", [](const SlipValues& each) { return each.isBillable; },
            [](const SlipValues& each) { return std::string(each.isBillable ? "billable" : "not billable"); });
        // No edit changes a date: a time entry's goes with it, both ways.
        if (values.date != entry->second.date) {
            Fail(kDates,
                 fmt::format("slip {} is dated {}, its time entry {} {}", key, values.date, Describe(link),
                             entry->second.date),
                 step, {.side = "host", .group = "TimeTracking", .key = link, .field = "TxnDate"});
        }
    }
}

// Has to run before the step. CheckSentSlips takes a slip that was unlinked here and is linked
// afterwards as sent by this step, and CheckInvoiceLines takes an invoice that was not held here
// and is afterwards as carried by it. Time slips, of type 1, are left out, as they do not go out
// as lines of bills.
void Trip::NoteSentBeforeStep() {
    m_unsentSlips.clear();
    for (const std::string& slip : Column(Sql{"SELECT time_expense_id FROM time_expense WHERE slip_type_id <> 1 AND "
                                              "(QBLinkID IS NULL OR QBLinkID = '')"}))
        m_unsentSlips.insert(slip);
    m_heldInvoices.clear();
    for (const std::string& link :
         Column(IsAustralian() ? Sql{"SELECT QBLinkID FROM TransactionTable WHERE QBLinkID IS NOT NULL"}
                               : Sql{"SELECT QBLinkID FROM invoice WHERE QBLinkID IS NOT NULL"}))
        m_heldInvoices.insert(link);
}

// Compares each slip that this send turned into a line of a bill with that line, in quantity,
// amount, billable flag and date. Slips sent earlier are not looked at, because either side may
// have been edited since.
void Trip::CheckSentSlips(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
    if (!isSend || !Carries(tables, true, enExpenseLog)) return;
    std::map<std::string, std::pair<Element, std::size_t>> lines;  // by line id: its bill, and its place there
    for (const Element& bill : company.All("Bill")) {
        const std::vector<Element> items = bill.Children("ItemLineRet");
        for (std::size_t place = 0; place < items.size(); ++place)
            lines[items[place].Text("TxnLineID")] = {bill, place};
    }
    for (const Recordset& slip : office.db.Open(
             Sql{"SELECT time_expense_id, hours, bill_rate, charge_status_id, slip_date, QBLinkID FROM time_expense "
                 "WHERE slip_type_id <> 1 AND QBLinkID IS NOT NULL"})) {
        const std::string key = slip.Text("time_expense_id");
        const auto found = lines.find(slip.Text("QBLinkID"));
        if (!m_unsentSlips.contains(key) || found == lines.end()) continue;
        const auto& [bill, place] = found->second;
        const Element line = bill.Children("ItemLineRet")[place];
        const auto differ = [&](const char* field, const std::string& host, const std::string& quickBooks) {
            if (host == quickBooks) return;
            Fail(kSentSlips,
                 fmt::format("slip {} holds {} \"{}\", its line {} of {} \"{}\"", key, field, host,
                             line.Text("TxnLineID"), Describe(IdOf(bill)), quickBooks),
                 step,
                 {.side = "QuickBooks",
                  .group = "Bill",
                  .key = IdOf(bill),
                  .field = field,
                  .was = host,
                  .is = quickBooks});
        };
        const Value hours = slip["hours"];
        // A slip without hours has to give a line without a quantity. Both become an empty text,
        // so an invented 0 or 1 would show as a difference.
        differ("quantity", hours.IsNull() ? "" : fmt::format("{:.2f}", hours.Double()),
               line.Text("Quantity").empty() ? "" : fmt::format("{:.2f}", line.Get("Quantity").Double()));
        // Rounded to the cent with halves away from zero: 1.5 hours at 33.33 are 49.995 and have
        // to be charged as 50.00.
        differ("amount",
               (slip["bill_rate"].Or(0).Money() * hours.Or(0).Double()).Round(2, Halves::AwayFromZero).ToFixed(2),
               line.Get("Amount").Or(0).Money().ToFixed(2));
        if (!slip.IsNull("charge_status_id"))
            differ("billable flag", slip["charge_status_id"].Int() == 1 ? "Billable" : "NotBillable",
                   line.Text("BillableStatus"));
        // A bill is dated by the last of its slips, on the Australian way by the first.
        const std::size_t dating = IsAustralian() ? 0 : bill.Children("ItemLineRet").size() - 1;
        // The date belongs to the whole bill, so only the slip that sets it is compared. Of three
        // item lines that is the one at place 2, or at place 0 on the Australian way.
        if (place == dating) differ("date", DayOf(slip["slip_date"]), DayOf(bill.Get("TxnDate")));
    }
}

// Checks the lines of an invoice that this step carried, in either direction. After a send, each
// time slip of the invoice has to be met by a line of its quantity and amount. After an Australian
// fetch, each line has to be met by a detail row in the host. Invoices that were held before the
// step are skipped.
void Trip::CheckInvoiceLines(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
    if (!Carries(tables, isSend, enInvoices)) return;
    const bool isAustralian = IsAustralian();
    // The lines of the other side, as quantity and amount to the cent, each to be met once.
    const auto differ = [&](const std::string& invoice, const std::string& what, About about) {
        Fail(kInvoiceLines, fmt::format("{}: {}", Describe(invoice), what), step, std::move(about));
    };
    // Straight to the cent, as QuickBooks rounds quantity times rate: by way of four places, 598.0249875 would first
    // become 598.025 and then 598.03.
    const auto money = [](double amount) { return Currency::FromDouble(plqb::Round(amount, 2, Halves::AwayFromZero)); };
    for (const Element& invoice : company.All("Invoice")) {
        const std::string id = IdOf(invoice);
        // Only an invoice that the step carried: the host holds it now, and did not before.
        if (m_heldInvoices.contains(id) ||
            !office.db.Exists(isAustralian ? Sql{"SELECT * FROM TransactionTable WHERE QBLinkID = ?", id}
                                           : Sql{"SELECT * FROM invoice WHERE QBLinkID = ?", id}))
            continue;
        std::vector<Element> lines;
        for (const Element& line : invoice.Children("InvoiceLineRet")) {
            // QuickBooks holds what a line charges as its quantity at its rate, to the cent.
            if (line.Has("Rate") && line.Has("Quantity") &&
                money(line.Get("Rate").Double() * line.Get("Quantity").Double()) != line.Get("Amount").Or(0).Money())
                differ(id,
                       fmt::format("its line of {} at {} charges {}", line.Text("Quantity"), line.Text("Rate"),
                                   line.Text("Amount")),
                       {.side = "QuickBooks", .group = "Invoice", .key = id, .field = "Amount"});
            lines.push_back(line);
        }
        if (isSend) {
            // Each time slip of an invoice that the send took goes as a line of its quantity and amount, where the
            // invoice lists its slips: at the rate invoiced, on the Australian way at its bill rate, to the cent. An
            // Australian slip names its project's job code, or where a fetch made it the row of its code in Activity.
            const Sql slips =
                isAustralian
                    ? Sql{"SELECT Entry.TEHours * COALESCE(Entry.WUD, 1) AS units, Entry.TEBillRate AS rate, "
                          "Entry.TEBill AS charged, NULL AS invoiced, COALESCE(Code.QBLinkID, Older.QBLinkID) AS item "
                          "FROM TimeEntry Entry INNER JOIN TransactionTable Invoice ON Invoice.TransactionID = "
                          "Entry.TransactionID LEFT JOIN project_job_code Job ON Job.project_job_code_id = "
                          "Entry.ActivityID LEFT JOIN pref_job_codes Code ON Code.pref_job_code_id = "
                          "Job.pref_job_code_id LEFT JOIN Activity Older ON Older.ActivityID = Entry.ActivityID "
                          "WHERE Invoice.QBLinkID = ?",
                          id}
                    : Sql{"SELECT Slip.hours AS units, Slip.bill_rate AS rate, Slip.charge_status_id AS charged, "
                          "Slip.invoiced_amount AS invoiced, Code.QBLinkID AS item FROM time_expense Slip INNER JOIN "
                          "invoice ON invoice.invoice_id = Slip.invoice_id LEFT JOIN project_job_code Job ON "
                          "Job.project_job_code_id = Slip.job_code_id LEFT JOIN pref_job_codes Code ON "
                          "Code.pref_job_code_id = Job.pref_job_code_id WHERE Slip.slip_type_id = 1 AND "
                          "invoice.QBLinkID = ?",
                          id};
            std::vector<std::pair<std::string, std::string>> sent;  // quantity and amount of each slip, to the cent
            // Becomes true when a line of the invoice names the item of one of its slips. An
            // invoice that lists no slip item is written in another form, and its slips cannot be
            // looked for line by line.
            bool isListed = false;
            // As QuickBooks holds them: an Australian slip's hours to two places, at its rate to the cent; an SDK
            // slip's hours to five, at what was invoiced of it an hour, to five.
            const auto places = [](double number, int count) {
                const double scale = std::pow(10.0, count);
                return std::round(number * scale) / scale;
            };
            for (const Recordset& slip : office.db.Open(slips)) {
                const double hours = slip["units"].Or(0).Double();
                // A slip without hours makes no line, and the rate further down divides by the
                // hours.
                if (hours <= 0) continue;
                const double units = places(hours, isAustralian ? 2 : 5);
                isListed = isListed || std::ranges::any_of(lines, [&](const Element& line) {
                               return !slip.Text("item").empty() && line.Text("ItemRef/ListID") == slip.Text("item");
                           });
                // An empty charge status counts as charged. Elsewhere status 1 alone is charged;
                // on the Australian way any value other than 0 is.
                const bool isCharged =
                    slip["charged"].Or(1).Int() != 0 && (isAustralian || slip["charged"].Or(1).Int() == 1);
                const double rate = isAustralian             ? money(slip["rate"].Or(0).Double()).ToDouble()
                                    : slip.IsNull("charged") ? places(slip["rate"].Or(0).Double(), 5)
                                                             : places(slip["invoiced"].Or(0).Double() / hours, 5);
                // Worked out from the rounded hours and the rounded rate, as QuickBooks does it.
                // 1.5 hours invoiced at 100 give a rate of 66.66667, and 1.5 times that is
                // 100.000005, which is 100.00 to the cent. A slip that is not charged has to go
                // out at 0.
                const Currency amount = isCharged ? money(units * rate) : Currency{};
                sent.emplace_back(fmt::format("{:.2f}", units), amount.ToFixed(2));
            }
            if (!isListed) continue;
            for (const auto& [quantity, amount] : sent) {
                const auto line = std::ranges::find_if(lines, [&](const Element& each) {
                    return fmt::format("{:.2f}", each.Get("Quantity").Or(1).Double()) == quantity &&
                           each.Get("Amount").Or(0).Money().ToFixed(2) == amount;
                });
                if (line != lines.end()) {
                    // A line that was matched is taken out, so two equal slips need two equal
                    // lines.
                    lines.erase(line);
                    continue;
                }
                differ(id, fmt::format("it holds no line of a slip's {} that charges {}", quantity, amount),
                       {.side = "QuickBooks", .group = "Invoice", .key = id, .field = "InvoiceLineRet", .was = amount});
            }
            continue;
        }
        // The Australian fetch writes each line as a detail of the invoice: its units, its rate and its amount.
        if (!isAustralian) continue;
        const std::vector<std::string> transactions =
            Column(Sql{"SELECT TransactionID FROM TransactionTable WHERE QBLinkID = ? AND PayID IS NULL", id});
        if (transactions.empty()) continue;
        const std::string& transaction = transactions.front();
        struct Detail {
            double units;
            double rate;
            Currency amount;
        };
        std::vector<Detail> details;
        for (const Recordset& detail : office.db.Open(Sql{
                 "SELECT ItemUnits, ItemRate, ManInvDetailAmt FROM ManInvDetail WHERE TransactionID = ?", transaction}))
            details.push_back({detail["ItemUnits"].Or(1).Double(), detail["ItemRate"].Or(0).Double(),
                               detail["ManInvDetailAmt"].Or(0).Money()});
        for (const Element& line : lines) {
            const Currency amount = line.Get("Amount").Or(0).Money();
            // A line with neither item nor amount carries text alone, and no detail is asked for
            // it.
            if (line.Text("ItemRef/ListID").empty() && amount == Currency{}) continue;
            const double units = line.Get("Quantity").Or(1).Double();
            const bool isHeld = std::ranges::any_of(details, [&](const Detail& detail) {
                // The amount has to be equal, and units times rate has to give it again to the
                // cent. A detail with the right amount but a rate that does not lead to it would
                // therefore not count.
                return detail.amount == amount && std::abs(detail.units - units) < 0.00001 &&
                       money(detail.rate * units) == amount;
            });
            if (!isHeld)
                differ(
                    id,
                    fmt::format("the host holds no detail of its line of {} that charges {}", units, amount.ToFixed(2)),
                    {.side = "host", .group = "ManInvDetail", .key = transaction, .was = amount.ToFixed(2)});
        }
    }
}

// Compares by day, so a time of day on one side makes no difference. A link whose record
// QuickBooks no longer has is skipped.
void Trip::CheckDates(const std::string& step) {
    // No edit changes a date: a bill or an invoice holds the same day on both sides, whichever side made it.
    const std::pair<const char*, Sql> dated[] = {
        {"Bill", Sql{"SELECT QBLinkID, BillDate AS day FROM VendorBill WHERE QBLinkID IS NOT NULL"}},
        {"Invoice", IsAustralian()
                        ? Sql{"SELECT QBLinkID, InvoiceDate AS day FROM TransactionTable WHERE "
                              "QBLinkID IS NOT NULL AND PayID IS NULL"}
                        : Sql{"SELECT QBLinkID, invoice_date AS day FROM invoice WHERE QBLinkID IS NOT NULL"}}};
    for (const auto& [kind, query] : dated) {
        for (const Recordset& row : office.db.Open(query)) {
            const Element record = company.Find(kind, row.Text("QBLinkID"));
            if (!record || DayOf(row["day"]) == DayOf(record.Get("TxnDate"))) continue;
            Fail(kDates, fmt::format("{} is dated {} in the host", Describe(IdOf(record)), DayOf(row["day"])), step,
                 {.side = "host",
                  .group = kind,
                  .key = IdOf(record),
                  .field = "TxnDate",
                  .was = DayOf(row["day"]),
                  .is = DayOf(record.Get("TxnDate"))});
        }
    }
}

// Gives what the host holds as paid on one invoice, by the link of the payment; what has no link
// gathers under the empty text. row is the host's row of that invoice.
std::map<std::string, Currency> Trip::HostPaidBy(const std::string& invoice, const Recordset& row) {
    std::map<std::string, Currency> paid;
    if (!IsAustralian()) {
        for (const Recordset& item :
             office.db.Open(Sql{"SELECT Posting.QBLinkID, Posting.flag_payment, Posting.flag_credit, Item.clc_payment, "
                                "Item.amount FROM transaction_table Posting INNER JOIN transaction_items Item ON "
                                "Item.trans_id = Posting.trans_id WHERE Item.invoice_id = ?",
                                row.Text("invoice_id")})) {
            if (item["flag_payment"].Or(0).Int() == 1) {
                // clc_payment comes first, and the amount stands in only where it is null. The
                // credit beside a payment, its discount, is added under the same link, so a
                // payment of 95 with a discount of 5 counts as 100.
                paid[item.Text("QBLinkID")] += item["clc_payment"].Or(item["amount"].Or(0)).Money();
            } else if (item["flag_credit"].Or(0).Int() == 1) {
                paid[item.Text("QBLinkID")] += item["amount"].Or(0).Money();
            }
        }
        return paid;
    }
    const Element record = company.Find("Invoice", invoice);
    for (const Recordset& application : office.db.Open(
             Sql{"SELECT Application.TransactionPayAmtApplied, Application.TransactionInvNum, Payment.QBLinkID "
                 "FROM TransactionTable Application LEFT JOIN Payment ON Payment.PayID = Application.PayID "
                 "WHERE Application.PayID IS NOT NULL AND Application.ProjectID = ?",
                 row.Text("ProjectID")})) {
        const std::string number = application.Text("TransactionInvNum");
        const auto numbers = m_invoiceNumbers.find(invoice);
        // An application names the invoice by number alone, within the project. The number may be
        // the host's, QuickBooks' present one or one that QuickBooks gave it earlier, and
        // m_invoiceNumbers keeps those.
        const bool isOfInvoice = number == row.Text("TransactionInvNum") || number == record.Text("RefNumber") ||
                                 (numbers != m_invoiceNumbers.end() && numbers->second.contains(number));
        if (number.empty() || !isOfInvoice) continue;
        paid[application.Text("QBLinkID")] += application["TransactionPayAmtApplied"].Or(0).Money();
    }
    return paid;
}

// After a fetch that carried payments, compares what is paid and open on each invoice that both
// sides hold. Before it fails, it works out whether the difference is exactly what payments
// changed in QuickBooks, or discounts, account for, and notes that as a fact.
void Trip::CheckInvoicesPaid(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
    // Runs ahead of the early return, so that numbers are collected after sends and other fetches
    // as well. A number that QuickBooks changes between two fetches of payments would otherwise be
    // lost.
    NoteInvoiceNumbers();
    if (isSend || !Carries(tables, false, enPayments)) return;
    const bool isAustralian = IsAustralian();
    const std::string log = Log();
    for (const Element& invoice : company.All("Invoice")) {
        const std::string id = IdOf(invoice);
        const Recordset row =
            office.db.Open(isAustralian ? Sql{"SELECT * FROM TransactionTable WHERE QBLinkID = ? AND PayID IS NULL", id}
                                        : Sql{"SELECT * FROM invoice WHERE QBLinkID = ?", id});
        if (row.Eof()) continue;
        // QuickBooks gives the applied amount as a negative number: -40 means that 40 are paid.
        const Currency paid = -invoice.Get("AppliedAmount").Or(0).Money();
        const Currency open = invoice.Get("BalanceRemaining").Or(0).Money();
        const std::map<std::string, Currency> paidBy = HostPaidBy(id, row);
        Currency hostPaid;
        for (const auto& [payment, amount] : paidBy) hostPaid += amount;
        // The Australian host has no columns for paid and open, so the sum of the applications
        // stands for the first, and the second is set equal to QuickBooks' and never differs.
        if (!isAustralian) hostPaid = row["invoice_paid"].Or(0).Money();
        const Currency hostOpen = isAustralian ? open : row["invoice_remaining"].Or(0).Money();
        // Where the invoice itself charges otherwise on each side, what stays open differs by that.
        const bool isSameTotal = isAustralian || row["invoice_amount"].Or(0).Money() == open + paid;
        if (hostPaid == paid && (hostOpen == open || !isSameTotal)) continue;
        // What the host booked of payments that QuickBooks changed or removed since, against what they apply now.
        About about{.side = "host", .group = "Invoice", .key = id, .field = "paid"};
        Currency unfollowed;
        // Payments of both sides are needed: one that was deleted in QuickBooks is known to the
        // host alone, and one that was moved to this invoice since is known here by QuickBooks
        // alone.
        std::set<std::string> payments;
        for (const auto& [payment, amount] : paidBy) payments.insert(payment);
        for (const Element& payment : company.All("ReceivePayment")) {
            for (const Element& application : payment.Children("AppliedToTxnRet")) {
                if (application.Text("TxnID") == id) payments.insert(IdOf(payment));
            }
        }
        for (const std::string& payment : payments) {
            // Only what the plan changed or removed in QuickBooks is not followed; any other payment, also one that
            // the host sent, counts as it stands.
            if (!IsPaymentChanged(payment)) continue;
            const Element record = company.Find("ReceivePayment", payment);
            // This has to be the log's own wording, letter for letter, as it is searched for as
            // text.
            const std::string passed = "Payment " + payment +
                                       " was passed over, because what the host booked of it was changed in "
                                       "QuickBooks since.";
            const std::string why = !record && HoldsPayment(payment)        ? "removed in QuickBooks"
                                    : log.find(passed) != std::string::npos ? passed
                                    : IsSentByHost(payment)                 ? "sent by the host"
                                                                            : "";
            // With none of the three reasons the payment should have been followed, so its
            // difference is not explained away.
            if (why.empty()) continue;
            Currency applied;
            for (const Element& application : record ? record.Children("AppliedToTxnRet") : std::vector<Element>{}) {
                if (application.Text("TxnID") == id)
                    applied +=
                        application.Get("Amount").Or(0).Money() + application.Get("DiscountAmount").Or(0).Money();
            }
            const auto booked = paidBy.find(payment);
            // The part that the host still counts beyond what applies now. If it booked 100 and
            // the payment now applies 60, that is 40. The host must then have exactly 40 more paid
            // and, where the open amount can be compared, 40 less open.
            unfollowed += (booked == paidBy.end() ? Currency{} : booked->second) - applied;
            about.logged.push_back(why);
        }
        if (unfollowed != Currency{} && hostPaid - paid == unfollowed &&
            (isAustralian || !isSameTotal || hostOpen - open == -unfollowed))
            about.facts.insert("differs by what the host booked of payments changed in QuickBooks since");
        // The discounts that QuickBooks holds on the invoice of the payments that the host booked.
        Currency discounts;
        for (const Element& payment : company.All("ReceivePayment")) {
            if (!paidBy.contains(IdOf(payment))) continue;
            for (const Element& application : payment.Children("AppliedToTxnRet")) {
                if (application.Text("TxnID") == id) discounts += application.Get("DiscountAmount").Or(0).Money();
            }
        }
        // The host is short by exactly the discounts: QuickBooks counts 100 as settled by a
        // payment of 95 and a discount of 5, and the host counts 95.
        if (discounts != Currency{} && paid - hostPaid == discounts)
            about.facts.insert("differs by the discounts of the payments that the host booked");
        about.was = hostPaid.ToFixed(2);
        about.is = paid.ToFixed(2);
        Fail(kInvoicePaid,
             fmt::format("{}: the host holds {} paid and {} open, QuickBooks {} and {}", Describe(id),
                         hostPaid.ToFixed(2), hostOpen.ToFixed(2), paid.ToFixed(2), open.ToFixed(2)),
             step, std::move(about));
    }
}

bool Trip::HoldsPayment(const std::string& payment) {
    return office.db.Exists(
        IsAustralian() ? Sql{"SELECT * FROM Payment WHERE QBLinkID = ?", payment}
                       : Sql{"SELECT * FROM transaction_table WHERE QBLinkID = ? AND flag_payment = 1", payment});
}

// On the Australian way the row itself says who entered the payment, and an empty entry counts as
// the host's. Elsewhere a payment that the host holds without the parameter that marks a received
// one was sent by it.
bool Trip::IsSentByHost(const std::string& payment) {
    if (IsAustralian()) {
        return office.db.Exists(Sql{
            "SELECT * FROM Payment WHERE QBLinkID = ? AND (PayEnteredBy IS NULL OR PayEnteredBy <> 'KXQB')", payment});
    }
    return HoldsPayment(payment) &&
           !office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBRECEIVED_" + payment});
}

// Numbers are added and none is removed, because an application in the host may go on naming the
// invoice by a number that QuickBooks has replaced.
void Trip::NoteInvoiceNumbers() {
    for (const Element& invoice : company.All("Invoice"))
        m_invoiceNumbers[IdOf(invoice)].insert(invoice.Text("RefNumber"));
}

// ---- Once the office settled

void Trip::CheckSettledFields(const std::string& step) {
    // What nothing may overwrite stays on its side.
    if (IsNeverOverwrite()) return;
    const auto differ = [&](const std::string& what, const std::string& host, const std::string& quickBooks,
                            About about = {}) {
        // The two values are filled in here, so that callers pass just what places the difference.
        about.was = host;
        about.is = quickBooks;
        Fail(kSettledSame, fmt::format("{}: the host holds \"{}\", QuickBooks \"{}\"", what, host, quickBooks), step,
             std::move(about));
    };
    if (IsAustralian()) {
        // The Australian fetches write the older tables, which its sends do not read: those hold QuickBooks' phones,
        // e-mail addresses, states and postal codes, where QuickBooks holds one.
        for (const std::string_view kind : kPersonKinds) {
            const bool isClient = kind == "Customer";
            const std::string block = isClient ? "BillAddress" : kind == "Vendor" ? "VendorAddress" : "EmployeeAddress";
            const std::pair<std::string, std::string> fields[] = {
                {"Phone", isClient ? "ClientPhone" : "EmpHPhone"},
                {"Email", isClient ? "ClientEmail" : "EmpEmail"},
                {block + "/State", isClient ? "ClientState" : "EmpState"},
                {block + "/PostalCode", isClient ? "ClientZip" : "EmpZip"}};
            for (const Element& record : company.All(kind)) {
                // A customer with a parent is a job, which the host keeps as a project and not in
                // its table of clients.
                if (record.Has("ParentRef")) continue;
                const Recordset row =
                    office.db.Open(isClient ? Sql{"SELECT * FROM Client WHERE QBLinkID = ?", IdOf(record)}
                                            : Sql{"SELECT * FROM Employee WHERE QBLinkID = ? AND IsSub = ?",
                                                  IdOf(record), kind == "Vendor" ? -1 : 0});
                if (row.Eof()) continue;
                for (const auto& [field, column] : fields) {
                    std::string quickBooks = record.Text(field);
                    std::string host = row[column].Or(std::string()).Text();
                    if (field == "Phone") {
                        quickBooks = DigitsOf(quickBooks);
                        host = DigitsOf(host);
                    }
                    // An empty value in QuickBooks asks nothing of the host, which may keep what
                    // it has. "None" is treated as empty too.
                    if (quickBooks.empty() || quickBooks == "None" || host == quickBooks) continue;
                    differ(fmt::format("{} of {} {} in the older table", column, kind, record.Text("Name")), host,
                           quickBooks, {.side = "host", .group = isClient ? "Client" : "Employee", .field = field});
                }
            }
        }
        return;
    }
    for (const Recordset& row :
         office.db.Open(Sql{"SELECT project_name, QBLinkID, project_address1, project_address2 FROM Project "
                            "INNER JOIN project_address ON project_address.project_id = Project.project_id"})) {
        const Element job = company.Find("Customer", row.Text("QBLinkID"));
        if (!job) continue;
        for (const auto& [column, field] :
             {std::pair{"project_address1", "ShipAddress/Addr1"}, {"project_address2", "ShipAddress/Addr2"}}) {
            // An empty street line in the host is not compared, so a street that only QuickBooks
            // holds is no failure here.
            if (row.Text(column).empty() || row.Text(column) == job.Text(field)) continue;
            About about{.side = "host", .group = "project_address", .field = column};
            // The host's user typed the street, and QuickBooks' user changed the job after that.
            if (IsChangedInQuickBooksAfterHost(row.Text("QBLinkID")))
                about.facts.insert("changed in QuickBooks after the host");
            // A fetch that wrote the row dated it with the day alone: QuickBooks' job of that day is the newer.
            const std::string dated =
                office.db.Scalar(Sql{"SELECT modify_date FROM Project WHERE QBLinkID = ?", row.Text("QBLinkID")})
                    .Or(std::string())
                    .Text();
            // A date without a time, or one at midnight, is taken as a day alone. The comparison
            // below uses the first ten characters, the day, and an equal day already counts as the
            // job being the newer.
            const bool isDayAlone = dated.size() == 10 || dated.ends_with(" 00:00:00");
            if (!dated.empty() && isDayAlone && job.Text("TimeModified").substr(0, 10) >= dated.substr(0, 10))
                about.facts.insert("dated by a fetch before its job");
            differ("the street of project " + row.Text("project_name"), row.Text(column), job.Text(field),
                   std::move(about));
        }
    }
    for (const std::string_view kind : kPersonKinds) {
        for (const Person& person : People(*this, kind)) {
            const Element record = company.Find(kind, person.link);
            if (!record) continue;
            const std::string host = HostPhoneOf(*this, person.address);
            const std::string quickBooks = DigitsOf(record.Text("Phone"));
            // Both sides are plain digits here, so the way a number is written does not matter. A
            // number that just one side holds is a difference as well.
            if (host != quickBooks) differ("the phone of " + person.kind + " " + person.name, host, quickBooks);
        }
    }
    for (const Recordset& row : office.db.Open(Sql{"SELECT description, bill_rate, QBLinkID FROM pref_job_codes"})) {
        const Element item = company.Find("ItemService", row.Text("QBLinkID"));
        // A project's code linked to the item takes its price; an item priced by a percentage keeps it.
        if (!item || item.Has("SalesOrPurchase/PricePercent") ||
            office.db.Exists(Sql{"SELECT * FROM project_job_code WHERE QBLinkID = ?", row.Text("QBLinkID")}))
            continue;
        // A fetch gives an item without a price the rate 0.
        const std::string host = MoneyText(row.Text("bill_rate"));
        // An item without a price is compared as 0, in the same form that MoneyText gives the
        // host's rate, so that the two texts can be equal.
        const std::string price = PriceOf(item).empty() ? MoneyText("0") : PriceOf(item);
        if (host != price) differ("the rate of job code " + row.Text("description"), host, price);
    }
}

}  // namespace plqb::trip
