#include "system/office.h"

#include <algorithm>
#include <set>

#include "sandbox/seed/seed.h"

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

}  // namespace plqb
