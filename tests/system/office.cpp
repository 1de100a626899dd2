#include "system/office.h"

#include <fmt/core.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "sandbox/seed/seed.h"
#include "sync/invoices/export_items.h"

namespace plqb {
namespace {

/// What a record is known by; the first of these that it has stands.
///
/// Jobs are known by their own names, and references by the last level of theirs: a phase whose project was not in
/// QuickBooks when it was sent goes directly under the client and stays there, which is where it is put by design.
constexpr std::string_view kNames[] = {"Name", "RefNumber"};

std::string LastLevel(const std::string& fullName) {
    return fullName.substr(fullName.rfind(':') + 1);
}

/// What a record or a line holds of money and quantity.
constexpr std::string_view kFigures[] = {
    "TxnDate", "Subtotal",      "SalesTaxTotal",  "AppliedAmount", "BalanceRemaining", "TotalAmount", "AmountDue",
    "Amount",  "Balance",       "TotalBalance",   "UnusedPayment", "UnusedCredits",    "Duration",    "Quantity",
    "Rate",    "PaymentAmount", "DiscountAmount", "OpenBalance",   "IsActive"};

void Describe(const Element& element, std::string& text) {
    for (const std::string_view path : kNames) {
        if (element.Has(path)) {
            text += element.Text(path);
            break;
        }
    }
    for (const Element& child : element.Children()) {
        const std::string_view name = child.Name();
        if (name == "ParentRef") {
            continue;
        } else if (name.ends_with("Ref")) {
            text += " " + std::string(name) + "=" + LastLevel(child.Text("FullName"));
        } else if (std::ranges::find(kFigures, name) != std::end(kFigures)) {
            text += " " + std::string(name) + "=" + child.Text();
        } else if (name.ends_with("Ret")) {
            text += " [" + std::string(name) + ":";
            Describe(child, text);
            text += "]";
        }
    }
}

struct MoneyQuery {
    const char* table;
    Sql query;
    int columns;
};

std::vector<MoneyQuery> MoneyQueries() {
    return {
        {"invoice",
         Sql{"SELECT invoice_number, invoice_amount, invoice_paid, invoice_remaining, time_amount, expense_amount "
             "FROM invoice"},
         6},
        {"transaction_table", Sql{"SELECT amount, credit_amount, retainer_amount, flag_payment FROM transaction_table"},
         4},
        {"transaction_items", Sql{"SELECT amount FROM transaction_items"}, 1},
        {"Project",
         Sql{"SELECT project_name, ProjectName, ParentProjectID, clc_t_invoiced, clc_t_paid, clc_t_credit, "
             "clc_t_project_balance FROM Project"},
         7},
        {"time_expense", Sql{"SELECT clc_slip_code, hours, bill_rate, invoiced_amount FROM time_expense"}, 4},
        {"TransactionTable",
         Sql{"SELECT TransactionInvNum, TransactionInvBillAmt, TransactionPayAmtApplied, InvRetainerAmtApplied "
             "FROM TransactionTable"},
         4},
        {"Payment", Sql{"SELECT PayAmt FROM Payment"}, 1},
        {"ManInvDetail", Sql{"SELECT ManInvDetailAmt, ManInvDetailTot FROM ManInvDetail"}, 2},
        {"TimeEntry", Sql{"SELECT TEDescription, TEHours, TEBillRate FROM TimeEntry"}, 3},
        {"ExpenseLog", Sql{"SELECT ELDescription, ELUnits, ELChgAmt FROM ExpenseLog"}, 3},
    };
}

struct LinkQuery {
    const char* table;
    Sql query;
};

std::vector<LinkQuery> LinkQueries() {
    return {
        {"contact", Sql{"SELECT QBLinkID FROM contact"}},
        {"contact (vendors)", Sql{"SELECT QB_ID FROM contact"}},
        {"user_table", Sql{"SELECT QBLinkID FROM user_table"}},
        {"Project", Sql{"SELECT QBLinkID FROM Project"}},
        {"project_phase", Sql{"SELECT QBLinkID FROM project_phase"}},
        {"pref_job_codes", Sql{"SELECT QBLinkID FROM pref_job_codes"}},
        {"project_job_code", Sql{"SELECT QBLinkID FROM project_job_code"}},
        {"account_code", Sql{"SELECT QBLinkID FROM account_code"}},
        {"time_expense", Sql{"SELECT QBLinkID FROM time_expense"}},
        {"invoice", Sql{"SELECT QBLinkID FROM invoice"}},
        {"transaction_table", Sql{"SELECT QBLinkID FROM transaction_table"}},
        {"Client", Sql{"SELECT QBLinkID FROM Client"}},
        {"Employee", Sql{"SELECT QBLinkID FROM Employee"}},
        {"Activity", Sql{"SELECT QBLinkID FROM Activity"}},
        {"Expense", Sql{"SELECT QBLinkID FROM Expense"}},
        {"AccountList", Sql{"SELECT QBLinkID FROM AccountList"}},
        {"TimeEntry", Sql{"SELECT QBLinkID FROM TimeEntry"}},
        {"ExpenseLog", Sql{"SELECT QBLinkID FROM ExpenseLog"}},
        {"VendorBill", Sql{"SELECT QBLinkID FROM VendorBill"}},
        {"TransactionTable", Sql{"SELECT QBLinkID FROM TransactionTable"}},
        {"Payment", Sql{"SELECT QBLinkID FROM Payment"}},
    };
}

std::set<std::string> IdsIn(const sandbox::Company& company) {
    std::set<std::string> ids;
    for (const std::string_view kind : sandbox::Company::Kinds()) {
        for (const Element& record : company.All(kind)) ids.insert(IdOf(record));
    }
    return ids;
}

template <typename Map>
void ExpectSame(const Map& actual, const Map& expected, std::string_view what) {
    std::set<typename Map::key_type> keys;
    for (const auto& [key, value] : actual) keys.insert(key);
    for (const auto& [key, value] : expected) keys.insert(key);
    for (const auto& key : keys) {
        const auto found = actual.find(key);
        const auto wanted = expected.find(key);
        if (found == actual.end() || wanted == expected.end()) {
            ADD_FAILURE() << what << ' ' << key << (found == actual.end() ? " is missing" : " is new");
        } else {
            EXPECT_EQ(found->second, wanted->second) << what << ' ' << key;
        }
    }
}

/// Collects one difference, as a test would report it.
struct Said {
    std::vector<std::string>& into;
    std::ostringstream text;

    explicit Said(std::vector<std::string>& list) : into(list) {}
    Said(const Said&) = delete;
    Said& operator=(const Said&) = delete;
    ~Said() { into.push_back(text.str()); }

    template <typename T>
    Said& operator<<(const T& value) {
        text << value;
        return *this;
    }
};

/// The host tables that hold nothing of the books: the settings (with each table's last-send time), and the phones
/// and addresses of communications, which each import of a person replaces.
bool IsLeftOut(std::string_view table) {
    return table == "PLSTable" || table == "communications";
}

std::string Text(const Value& value) {
    return value.IsNull() ? "NULL" : value.Text();
}

void Flatten(const Element& element, const std::string& path, Fields& fields) {
    const std::vector<Element> children = element.Children();
    if (children.empty()) {
        fields[path] += element.Text();
        return;
    }
    std::map<std::string, int> seen;  // lines of one name stand apart by their place
    for (const Element& child : children) {
        const std::string name(child.Name());
        if (IsStamp(name)) continue;
        const int place = seen[name]++;
        Flatten(child, path + "/" + name + (place > 0 ? "#" + std::to_string(place) : ""), fields);
    }
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

OfficeWorld::OfficeWorld(const std::string& name) : country(name) {
    company.SetEdition({.country = country});
    sandbox::Seed(office, company, country, kNow.Date());
}

bool OfficeWorld::RunOffice(const std::function<void()>& beforeFetch) {
    bool succeeded = true;
    const auto transfer = [&](bool isSend, enTables table) {
        bool done = false;
        IgnoringErrors([&] { done = isSend ? Send(table) : Fetch(table); });
        succeeded &= done;
    };
    transfer(true, enAll);
    transfer(true, enExpenseLog);
    // That send leaves the ids of its bills there, which the fetch would take for its filter.
    CPLQBBridge::SetPassedID({});
    if (beforeFetch) beforeFetch();
    transfer(false, enAll);
    return succeeded;
}

std::vector<std::string> AddCourierSlips(OfficeWorld& world, int count, bool isHoursTheSetNumber) {
    Connection& db = world.office.db;
    const Recordset drawings =
        db.Open(Sql{"SELECT * FROM time_expense WHERE description = 'Drawings to the planning office'"});
    std::vector<std::string> descriptions;
    if (drawings.Eof()) return descriptions;
    for (int set = 1; set <= count; ++set) {
        const std::string description = fmt::format("Prints to the consultants, set {}", set);
        const int hours = isHoursTheSetNumber ? set : 1;
        const HostRow slip = world.office.Add("time_expense", "time_expense_id",
                                              {{"slip_type_id", 2},
                                               {"flag_approved", 1},
                                               {"user_id", drawings["user_id"]},
                                               {"project_id", drawings["project_id"]},
                                               {"phase_id", drawings["phase_id"]},
                                               {"account_code_id", drawings["account_code_id"]},
                                               {"description", description},
                                               {"hours", hours},
                                               {"bill_rate", 18},
                                               {"total", 18 * hours},
                                               {"charge_status_id", 1},
                                               {"slip_date", drawings["slip_date"]},
                                               {"modify_date", drawings["modify_date"]}});
        descriptions.push_back(description);
        if (!world.IsAustralian()) continue;
        // An Australian host keeps a slip's twin in the older table, under the same key.
        const Recordset twin = db.Open(Sql{"SELECT * FROM ExpenseLog WHERE ELID = ?", drawings["time_expense_id"]});
        world.office.Add("ExpenseLog", "ELID",
                         {{"ELID", slip.key},
                          {"ELDate", twin["ELDate"]},
                          {"EmployeeID", twin["EmployeeID"]},
                          {"ProjectID", twin["ProjectID"]},
                          {"ExpID", twin["ExpID"]},
                          {"ELDescription", description},
                          {"ELUnits", hours},
                          {"ELCost", 18},
                          {"ELChgAmt", 18 * hours},
                          {"ELMarkup", 0},
                          {"ELBillable", -1},
                          {"ELBilled", "N"},
                          {"ELPosted", -1},
                          {"LastUpdated", twin["LastUpdated"]}});
    }
    return descriptions;
}

const SpecialItemEdit kSpecialItemEdits[3] = {
    {"deleted", [](sandbox::Company& books, const std::string& item) { books.Remove(item); }},
    {"moved under another item",
     [](sandbox::Company& books, const std::string& item) {
         books.Change(item, {{"ParentRef", IdOf(books.Add("ItemService", {{"Name", "Write-offs"}}))}});
     }},
    {"renamed",
     [](sandbox::Company& books, const std::string& item) {
         books.Change(item, {{"Name", "Adjustments"}});
     }},
};

std::optional<std::string> NameNumbered(const std::string& name) {
    static const std::regex numbered("(.*:)?[0-9]+ ?(.+)");
    std::smatch parts;
    if (!std::regex_match(name, parts, numbered)) return std::nullopt;
    return parts[1].str() + parts[2].str();
}

std::size_t ExpectNoTwinOfTheSpecialItem(OfficeWorld& world) {
    std::size_t atTop = 0;
    for (const Element& item : world.company.All("ItemService")) {
        const std::optional<std::string> numbered = NameNumbered(item.Text("Name"));
        EXPECT_FALSE(numbered == "Adjustment" || numbered == "Adjustments") << item.Text("FullName");
        if (item.Text("FullName") == kAdjustmentItem) ++atTop;
        const double codes =
            world.office.db
                .Scalar(world.IsAustralian()
                            ? Sql{"SELECT COUNT(*) FROM Activity WHERE QBLinkID = ?", IdOf(item)}
                            : Sql{"SELECT COUNT(*) FROM pref_job_codes WHERE QBLinkID = ?", IdOf(item)})
                .Double();
        EXPECT_LE(codes, 1) << item.Text("FullName");
    }
    return atTop;
}

Books BooksOf(OfficeWorld& world) {
    Books books;
    for (const std::string_view kind : sandbox::Company::Kinds()) {
        std::vector<std::string> texts;
        for (const Element& record : world.company.All(kind)) Describe(record, texts.emplace_back());
        std::ranges::sort(texts);
        if (!texts.empty()) books.records[std::string(kind)] = std::move(texts);
    }
    for (const auto& [table, count] : world.simulation.RowCounts()) books.rows[table] = count;

    Connection& db = world.office.db;
    const std::set<std::string> ids = IdsIn(world.company);
    for (const auto& [table, query] : LinkQueries()) {
        std::multiset<std::string> links;
        for (const Recordset& row : db.Open(query)) {
            if (const std::string link = row.At(0).Or(std::string()).Text(); !link.empty()) links.insert(link);
        }
        if (links.empty()) continue;
        books.links[table] = {
            .linked = links.size(),
            .records = std::set(links.begin(), links.end()).size(),
            .unknown = static_cast<std::size_t>(
                std::ranges::count_if(links, [&](const std::string& link) { return !ids.contains(link); })),
        };
    }

    for (const auto& [table, query, columns] : MoneyQueries()) {
        std::vector<std::string> texts;
        for (const Recordset& row : db.Open(query)) {
            std::string& text = texts.emplace_back();
            for (int column = 0; column < columns; ++column) text += row.At(column).Or(std::string("-")).Text() + " ";
        }
        std::ranges::sort(texts);
        if (!texts.empty()) books.money[table] = std::move(texts);
    }
    return books;
}

void ExpectSameBooks(const Books& actual, const Books& expected) {
    ExpectSame(actual.records, expected.records, "QuickBooks' records of the kind");
    ExpectSame(actual.rows, expected.rows, "the rows of the host's table");
    ExpectSame(actual.links, expected.links, "the links of the host's table");
    ExpectSame(actual.money, expected.money, "the money in the host's table");
}

/// What every write of a row or a record moves, with or without an edit.
bool IsStamp(std::string_view name) {
    static const std::set<std::string_view, std::less<>> stamps = {"create_date",       "modify_date", "LastUpdated",
                                                                   "PayLastModifiedOn", "TimeCreated", "TimeModified",
                                                                   "EditSequence"};
    return stamps.contains(name);
}

Holdings HoldingsOf(OfficeWorld& world) {
    Holdings holdings;
    for (const std::string& table : world.database.Tables()) {
        if (IsLeftOut(table)) continue;
        const std::vector<sandbox::SqliteDatabase::NamedRow> rows = world.database.Rows(table);
        // Tables with a key have it first; the few without are known by their whole row.
        std::set<std::string> firsts;
        for (const auto& row : rows) firsts.insert(Text(row.front().second));
        const bool isKeyed = firsts.size() == rows.size();
        for (const auto& row : rows) {
            Fields fields;
            std::string whole;
            for (const auto& [column, value] : row) {
                if (IsStamp(column)) continue;
                whole += (fields[column] = Text(value)) + "|";
            }
            holdings.rows[table][isKeyed ? Text(row.front().second) : whole] = std::move(fields);
        }
    }
    for (const std::string_view kind : sandbox::Company::Kinds()) {
        for (const Element& record : world.company.All(kind)) {
            Flatten(record, {}, holdings.records[std::string(kind)][IdOf(record)]);
        }
    }
    return holdings;
}

/// Reports each row or record that came or went, and each field that moved or came.
std::vector<std::string> Changes(const Groups& actual, const Groups& expected, const std::string& what) {
    std::vector<std::string> differences;
    std::set<std::string> groups;
    for (const auto& [group, held] : actual) groups.insert(group);
    for (const auto& [group, held] : expected) groups.insert(group);
    static const std::map<std::string, Fields> none;
    const auto of = [](const Groups& all, const std::string& group) -> const std::map<std::string, Fields>& {
        const auto found = all.find(group);
        return found == all.end() ? none : found->second;
    };
    for (const std::string& group : groups) {
        const auto& now = of(actual, group);
        const auto& was = of(expected, group);
        for (const auto& [key, fields] : was) {
            if (!now.contains(key)) Said{differences} << what << ": " << group << " " << key << " is gone";
        }
        for (const auto& [key, fields] : now) {
            const auto before = was.find(key);
            if (before == was.end()) {
                Said{differences} << what << ": " << group << " " << key << " is new";
                continue;
            }
            std::set<std::string> names;
            for (const auto& [field, text] : fields) names.insert(field);
            for (const auto& [field, text] : before->second) names.insert(field);
            for (const std::string& field : names) {
                const auto is = fields.find(field);
                const auto had = before->second.find(field);
                const std::string from = had == before->second.end() ? "nothing" : Quoted(had->second);
                const std::string to = is == fields.end() ? "nothing" : Quoted(is->second);
                if (from != to)
                    Said{differences} << what << ": " << group << " " << key << " " << field << " was " << from
                                      << ", is " << to;
            }
        }
    }
    return differences;
}

/// Of a host column or QuickBooks element that the seed or a first round gave a row or a record, by its name or the
/// last step of its path: whether its text must stand after any number of rounds. What the sends write over
/// QuickBooks' text by design need not:
/// - item modifies give QuickBooks the host's sales text and price, so those of an item that QuickBooks had first
///   follow the host's, and the Australian ones write the active flag as 1 or 0;
/// - a vendor's modify writes the company over the street into the first line of the vendor's address;
/// - phones go back in the library's layout, and a job whose status is None as in progress.
bool KeepsItsText(const std::string& group, const std::string& field) {
    const std::string name = field.substr(field.rfind('/') + 1);
    if (group.starts_with("Item") && (name == "Desc" || name == "SalesDesc" || name == "SalesPrice")) return false;
    if (group.starts_with("Item") && name == "IsActive") return false;
    if (group == "Vendor" && field == "/VendorAddress/Addr1") return false;
    if (group == "Customer" && field == "/JobStatus") return false;
    return !(field.starts_with("/") && name.ends_with("Phone"));
}

/// Reports each field that a row or a record was given, by the seed or by a round, and that is no longer there. What
/// was left empty may be filled from the other side.
std::vector<std::string> LostTexts(const Groups& actual, const Groups& given, const std::string& what) {
    std::vector<std::string> differences;
    for (const auto& [group, rows] : given) {
        const auto found = actual.find(group);
        for (const auto& [key, fields] : rows) {
            const Fields* now = nullptr;
            if (found != actual.end()) {
                if (const auto row = found->second.find(key); row != found->second.end()) now = &row->second;
            }
            if (now == nullptr) {
                Said{differences} << what << ": " << group << " " << key << " is gone";
                continue;
            }
            for (const auto& [field, text] : fields) {
                if (text.empty() || text == "NULL" || !KeepsItsText(group, field)) continue;
                const auto is = now->find(field);
                if (is == now->end() || is->second != text) {
                    Said{differences} << what << ": " << group << " " << key << " " << field << " was " << Quoted(text)
                                      << ", is " << (is == now->end() ? "nothing" : Quoted(is->second));
                }
            }
        }
    }
    return differences;
}

/// Reports an address that holds the same line twice, or the placeholder that a send writes where there is no line.
/// Either comes of reading back, as a street, a line that a send placed for another purpose. A line of two lines, the
/// vendor's company over its street, is the layout of a vendor's modify and stands apart.
std::vector<std::string> UnsoundAddresses(const Holdings& holdings, const std::string& what) {
    std::vector<std::string> differences;
    static const std::regex line("(.*/)?(Addr[1-5]|.*address[1-5])");
    const auto expectSound = [&](const std::string& group, const std::string& key, const Fields& fields, bool isHost) {
        std::map<std::string, std::string> linesByBlock;  // the block's path, and its lines so far
        for (const auto& [field, text] : fields) {
            if (!std::regex_match(field, line) || text.empty() || text == "NULL" ||
                text.find("\r\n") != std::string::npos)
                continue;
            if (isHost && text == ".")
                Said{differences} << what << ": " << group << " " << key << " " << field << " is \".\"";
            std::string& lines = linesByBlock[field.substr(0, field.rfind('/') + 1)];
            if (lines.find("\n" + text + "\n") != std::string::npos) {
                Said{differences} << what << ": " << group << " " << key << " holds " << Quoted(text) << " twice";
            }
            lines += "\n" + text + "\n";
        }
    };
    for (const auto& [table, rows] : holdings.rows) {
        for (const auto& [key, fields] : rows) expectSound(table, key, fields, true);
    }
    for (const auto& [kind, records] : holdings.records) {
        for (const auto& [id, fields] : records) expectSound(kind, id, fields, false);
    }
    return differences;
}

}  // namespace plqb
