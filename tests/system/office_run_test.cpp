// The sample office, synced end to end in each country: everything that has a direction moves, nothing moves twice,
// and both sides agree on the money.

#include <fmt/core.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <span>

#include "services/keys.h"
#include "support/sabotage.h"
#include "sync/common/retainer_items.h"
#include "sync/invoices/export_items.h"
#include "system/earlier_office.h"
#include "system/office.h"
#include "system/round_trip.h"

namespace plqb {
namespace {

using Counts = sandbox::Simulation::Counts;

/// What grew from one count to the next, and by how much.
Counts Growth(const Counts& before, const Counts& after) {
    Counts growth;
    for (const auto& [name, count] : after) {
        const auto was = before.find(name);
        const std::size_t old = was == before.end() ? 0 : was->second;
        if (count != old) growth[name] = count - old;
    }
    return growth;
}

std::set<std::string> Names(const Counts& counts) {
    std::set<std::string> names;
    for (const auto& [name, count] : counts) names.insert(name);
    return names;
}

/// The invoice, credit memo or payment of that id; absent when QuickBooks has none.
Element Transaction(const sandbox::Company& company, const std::string& id) {
    for (const std::string_view kind : {"Invoice", "CreditMemo", "ReceivePayment"}) {
        if (Element found = company.Find(kind, id)) return found;
    }
    return {};
}

Currency Total(const Element& sale) {
    return sale.Get("Subtotal").Or(0).Money() + sale.Get("SalesTaxTotal").Or(0).Money();
}

/// A retainer is booked as an invoice whose charge is paid off by a line of the same amount.
Currency Charged(const Element& sale) {
    Currency charged = 0;
    for (const Element& line : sale.Children("InvoiceLineRet")) {
        charged += std::max(line.Get("Amount").Or(0).Money(), Currency(0));
    }
    return charged;
}

/// What QuickBooks holds of money for the host's payment, retainer or credit.
Currency Received(const Element& record) {
    return record.Name() == "InvoiceRet" ? Charged(record) : record.Get("TotalAmount").Or(0).Money();
}

/// The answer without any element of that name, as QuickBooks leaves out a reference that a record does not have.
std::string Without(std::string answer, const std::string& name) {
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    for (std::size_t start = answer.find(open); start != std::string::npos; start = answer.find(open, start)) {
        answer.erase(start, answer.find(close, start) + close.size() - start);
    }
    return answer;
}

class OfficeRun : public testing::TestWithParam<const char*>, public OfficeWorld {
protected:
    OfficeRun() : OfficeWorld(GetParam()) {}

    void TearDown() override {
        EXPECT_EQ(database.OpenConnections(), 1) << "only the office's own may be left";
        EXPECT_EQ(desktop.Progress().alive, 0);
    }

    /// Every host row of the query that is linked agrees with its record in QuickBooks, and the ids of the records
    /// that they are linked to.
    std::set<std::string> ExpectAgreement(const Sql& query, Currency (*figure)(const Element&)) {
        std::set<std::string> linked;
        for (const Recordset& row : office.db.Open(query)) {
            const std::string link = row.Text("QBLinkID");
            if (link.empty()) continue;
            const Element record = Transaction(company, link);
            EXPECT_TRUE(record) << row.Text("what") << " is linked to " << link << ", which QuickBooks does not have";
            EXPECT_EQ(row["amount"].Money(), figure(record)) << row.Text("what");
            linked.insert(link);
        }
        return linked;
    }

    /// That both sides agree on every sale and payment that the host links, and that the host holds each one that
    /// QuickBooks has. Gives the ids of the records that the host's rows are linked to.
    std::set<std::string> ExpectAgreementOnAllMoney() {
        std::set<std::string> linked;
        const auto agree = [&](const Sql& query, Currency (*figure)(const Element&)) {
            linked.merge(ExpectAgreement(query, figure));
        };
        if (IsAustralian()) {
            agree(Sql{"SELECT TransactionInvNum AS what, TransactionInvBillAmt AS amount, QBLinkID FROM "
                      "TransactionTable WHERE PayID IS NULL"},
                  [](const Element& sale) { return sale.Name() == "CreditMemoRet" ? -Total(sale) : Total(sale); });
            agree(Sql{"SELECT PayID AS what, PayAmt AS amount, QBLinkID FROM Payment"}, Received);
        } else {
            agree(Sql{"SELECT invoice_number AS what, invoice_amount AS amount, QBLinkID FROM invoice"}, Total);
            agree(Sql{"SELECT invoice_number AS what, invoice_remaining AS amount, QBLinkID FROM invoice"},
                  [](const Element& sale) { return sale.Get("BalanceRemaining").Money(); });
            agree(Sql{"SELECT invoice_number AS what, invoice_paid AS amount, QBLinkID FROM invoice"},
                  [](const Element& sale) { return -sale.Get("AppliedAmount").Money(); });
            agree(Sql{"SELECT trans_id AS what, amount, QBLinkID FROM transaction_table"}, Received);
            // What each payment paid off, line by line.
            agree(Sql{"SELECT t.trans_id AS what, SUM(i.amount) AS amount, t.QBLinkID FROM transaction_table t "
                      "JOIN transaction_items i ON i.trans_id = t.trans_id WHERE t.flag_payment = 1 "
                      "GROUP BY t.trans_id, t.QBLinkID"},
                  [](const Element& payment) {
                      Currency applied = 0;
                      for (const Element& line : payment.Children("AppliedToTxnRet")) {
                          applied += line.Get("Amount").Money();
                      }
                      return applied;
                  });
        }
        ExpectAllHeld(linked);
        return linked;
    }

    /// That every invoice, credit memo and payment in QuickBooks has its row in the host.
    void ExpectAllHeld(const std::set<std::string>& linked) {
        for (const std::string_view kind : {"Invoice", "CreditMemo", "ReceivePayment"}) {
            for (const Element& record : company.All(kind)) {
                EXPECT_TRUE(linked.contains(IdOf(record))) << kind << ' ' << record.Text("RefNumber");
            }
        }
    }
};
INSTANTIATE_TEST_SUITE_P(, OfficeRun, testing::Values("US", "CA", "UK", "AU"), CountryName);

TEST_P(OfficeRun, MovesEveryKindOfRecordThatHasADirection) {
    const Counts records = simulation.RecordCounts();
    const Counts rows = simulation.RowCounts();
    ASSERT_TRUE(RunOffice());

    EXPECT_THAT(Names(Growth(records, simulation.RecordCounts())),
                testing::IsSupersetOf({"Account", "Customer", "Employee", "Vendor", "ItemService", "ItemOtherCharge",
                                       "PayrollItemWage", "PaymentMethod", "TimeTracking", "Invoice", "ReceivePayment",
                                       "Bill"}));
    const std::set<std::string> fetched = Names(Growth(rows, simulation.RowCounts()));
    if (IsAustralian()) {
        EXPECT_THAT(fetched,
                    testing::IsSupersetOf({"Client", "Project", "Employee", "Activity", "Expense", "AccountList",
                                           "TimeEntry", "ExpenseLog", "TransactionTable", "ManInvDetail", "Payment"}));
    } else {
        EXPECT_THAT(fetched,
                    testing::IsSupersetOf({"contact", "address", "user_table", "Project", "project_phase",
                                           "pref_job_codes", "account_code", "AccountList", "time_expense", "invoice",
                                           "invoice_lineitems", "transaction_table", "transaction_items"}));
    }
    EXPECT_THAT(Log(), Not(HasSubstr("rror"))) << "QuickBooks refused nothing, and nothing failed";
}

TEST_P(OfficeRun, RunAgainDuplicatesNothingAndThenChangesNothing) {
    ASSERT_TRUE(RunOffice());
    const Counts records = simulation.RecordCounts();
    const Counts rows = simulation.RowCounts();

    // What the first fetch had to make up on the host, for records that it could not match, goes to QuickBooks now.
    ASSERT_TRUE(RunOffice());
    const Counts placeholders =
        IsAustralian() ? Counts{} : Counts{{"Employee", 1}, {"ItemOtherCharge", 1}, {"ItemService", 1}};
    EXPECT_EQ(Growth(records, simulation.RecordCounts()), placeholders);
    // ... and the employee among them comes back with its address and numbers.
    for (const auto& [table, growth] : Growth(rows, simulation.RowCounts())) {
        EXPECT_THAT(table, testing::AnyOf("address", "communications")) << "+" << growth;
    }

    const Books settled = BooksOf(*this);
    ASSERT_TRUE(RunOffice());
    ExpectSameBooks(BooksOf(*this), settled);
}

TEST_P(OfficeRun, BothSidesAgreeOnTheMoneyToTheCent) {
    ASSERT_TRUE(RunOffice());
    ASSERT_TRUE(RunOffice());

    EXPECT_GE(ExpectAgreementOnAllMoney().size(), 9U) << "the sample's invoices, credit memo, payments and retainer";
}

// Each expense line of QuickBooks' bills on a job that the host holds comes in as one slip, on either way. The
// Australian import of those lines takes the job's manager from the older columns of its project, which an Australian
// host keeps for every project, with its client and its manager in the older tables.
TEST_P(OfficeRun, HoldsEveryExpenseLineOfABillOnTheHostsJobsOnce) {
    const auto expectOlderKeysHeld = [&](const std::string& when) {
        if (!IsAustralian()) return;
        for (const Recordset& project : office.db.Open(Sql{"SELECT ProjectID, ClientID, EmployeeID FROM Project"})) {
            EXPECT_TRUE(office.db.Exists(Sql{"SELECT ClientID FROM Client WHERE ClientID = ?", project["ClientID"]}))
                << project.Text("ProjectID") << "'s client, " << when;
            EXPECT_TRUE(
                office.db.Exists(Sql{"SELECT EmployeeID FROM Employee WHERE EmployeeID = ?", project["EmployeeID"]}))
                << project.Text("ProjectID") << "'s manager, " << when;
        }
    };
    expectOlderKeysHeld("as seeded");
    ASSERT_TRUE(RunOffice());
    expectOlderKeysHeld("after a run");

    std::set<std::string> jobs;
    for (const Recordset& row : office.db.Open(Sql{"SELECT QBLinkID FROM Project WHERE QBLinkID IS NOT NULL"})) {
        jobs.insert(row.Text("QBLinkID"));
    }
    const auto slipsOf = [&](const std::string& line) {
        return office.db
            .Scalar(IsAustralian() ? Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?", line}
                                   : Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ?", line})
            .Int();
    };
    int lines = 0;
    for (const Element& bill : company.All("Bill")) {
        for (const Element& line : bill.Children("ExpenseLineRet")) {
            if (!jobs.contains(line.Text("CustomerRef/ListID"))) continue;
            ++lines;
            EXPECT_EQ(slipsOf(line.Text("TxnLineID")), 1) << line.Text("Memo");
        }
    }
    EXPECT_GE(lines, 2) << "the two of the boathouse";
    EXPECT_THAT(Log(), Not(HasSubstr("Skipping the record")));
}

// An invoice and a payment in QuickBooks on each job, those that the host made among them, come in once.
TEST_P(OfficeRun, HoldsWhatQuickBooksSellsAndReceivesOnEveryJob) {
    ASSERT_TRUE(RunOffice());
    const Value consulting = company.Find("ItemService", "Consulting").Get("ListID");
    std::set<std::string> jobs;
    for (const Recordset& row : office.db.Open(Sql{"SELECT QBLinkID FROM Project WHERE QBLinkID IS NOT NULL"})) {
        jobs.insert(row.Text("QBLinkID"));
    }
    ASSERT_GE(jobs.size(), 6U) << "the host's five, and the clinic's wing";
    int number = 7100;
    for (const std::string& job : jobs) {
        const Element invoice =
            company.Add("Invoice", {{"CustomerRef", job},
                                    {"RefNumber", std::to_string(++number)},
                                    {"TxnDate", kNow.Date() - std::chrono::days(3)},
                                    Line("InvoiceLineRet", {{"ItemRef", consulting}, {"Quantity", 2}})});
        company.Add("ReceivePayment", {{"CustomerRef", job},
                                       {"RefNumber", std::to_string(number)},
                                       {"TxnDate", kNow.Date() - std::chrono::days(1)},
                                       Line("AppliedToTxnRet", {{"TxnID", IdOf(invoice)}, {"Amount", 100}})});
    }

    ASSERT_TRUE(RunOffice());

    EXPECT_GE(ExpectAgreementOnAllMoney().size(), 9 + 2 * jobs.size());
}

// SQL Server takes "QBLinkID = NULL" for true of every row that is linked to nothing while ANSI_NULLS is off, so a
// reference that QuickBooks leaves out must find no host row at all.
TEST_P(OfficeRun, LooksNothingUpByAReferenceThatQuickBooksLeavesOut) {
    const struct {
        const char* query;
        std::vector<std::string> references;
    } kLeftOut[] = {
        {"CheckQueryRq", {"PayeeEntityRef", "CustomerRef"}},
        {"CreditCardChargeQueryRq", {"PayeeEntityRef", "CustomerRef"}},
        {"BillQueryRq", {"CustomerRef"}},  // a bill names customers on its lines alone
        {"EstimateQueryRq", {"ItemRef"}},
        {"TimeTrackingQueryRq", {"ItemServiceRef"}},
    };
    for (const auto& [query, references] : kLeftOut) {
        company.On(query).Rewrite([&references](std::string answer) {
            for (const std::string& reference : references) answer = Without(std::move(answer), reference);
            return answer;
        });
    }
    WatchLookupsByNullLink();

    RunOffice();
    RunOffice();

    EXPECT_THAT(lookupsByNullLink, IsEmpty());
}

/// How the host booked QuickBooks' time entry of that id: its bill rate, its activity on the qbXML way, and the link of
/// its project, for each row that holds it.
std::vector<std::string> TimeBooked(Connection& db, bool isQbxml, const std::string& id) {
    std::vector<std::string> booked;
    const Sql query = isQbxml
                          ? Sql{"SELECT t.TEBillRate, t.ActivityID, p.QBLinkID FROM TimeEntry t LEFT JOIN Project p "
                                "ON p.ProjectID = t.ProjectID WHERE t.QBLinkID = ?",
                                id}
                          : Sql{"SELECT s.bill_rate, p.QBLinkID FROM time_expense s LEFT JOIN Project p ON "
                                "p.project_id = s.project_id WHERE s.QBLinkID = ?",
                                id};
    for (const Recordset& row : db.Open(query)) {
        booked.push_back(
            isQbxml ? fmt::format("{} {} {}", row.At(0).Money().ToText(), row.Text("ActivityID"), row.Text("QBLinkID"))
                    : fmt::format("{} {}", row.At(0).Money().ToText(), row.Text("QBLinkID")));
    }
    return booked;
}

// QuickBooks' time comes in once, on the host's project of its job, at the rate of its employee or its service item:
// on a job that the host named and on one whose name the host leaves empty, as the fetch of jobs does for a job named
// by the project's id, with a service item and without one (which the SDK way does not import).
TEST_P(OfficeRun, BooksEachTimeEntryOfQuickBooksOnceOnTheProjectOfItsJob) {
    ASSERT_TRUE(RunOffice());
    const Element seeded = company.All("TimeTracking").at(0);
    const std::string consulting = IdOf(company.Find("ItemService", "Consulting"));
    const std::string wing = seeded.Text("CustomerRef/ListID");
    const std::string room =
        office.db.Scalar(Sql{"SELECT QBLinkID FROM Project WHERE project_name = ?", "Reading Room"}).Text();
    ASSERT_FALSE(room.empty());
    if (IsAustralian()) {
        EXPECT_EQ(office.db.Scalar(Sql{"SELECT ProjectName FROM Project WHERE QBLinkID = ?", wing}).Or("").Text(), "");
    }
    struct Entry {
        std::string job;
        bool hasItem;
        std::string id;
    };
    std::vector<Entry> entries{{wing, true, IdOf(seeded)}, {wing, false}, {room, true}, {room, false}};
    for (Entry& entry : entries) {
        if (!entry.id.empty()) continue;
        sandbox::RecordFields fields{{"TxnDate", kNow.Date() - std::chrono::days(2)},
                                     {"EntityRef", seeded.Text("EntityRef/ListID")},
                                     {"CustomerRef", entry.job},
                                     {"Duration", "PT2H0M0S"},
                                     {"IsBillable", true}};
        if (entry.hasItem) fields.push_back({"ItemServiceRef", consulting});
        entry.id = IdOf(company.Add("TimeTracking", fields));
    }

    ASSERT_TRUE(RunOffice());
    ASSERT_TRUE(RunOffice());

    for (const Entry& entry : entries) {
        SCOPED_TRACE(testing::Message() << (entry.job == wing ? "the wing" : "the reading room")
                                        << (entry.hasItem ? ", with an item" : ", without one"));
        const std::vector<std::string> booked = TimeBooked(office.db, IsAustralian(), entry.id);
        // Without a rate of her own or of an item, the employee's time is booked at 1.
        using Booked = std::vector<std::string>;
        if (IsAustralian()) {
            EXPECT_EQ(booked, Booked{entry.hasItem ? "160 CONSULT: " + entry.job : "1  " + entry.job});
        } else {
            EXPECT_EQ(booked, entry.hasItem ? Booked{"160 " + entry.job} : Booked{});
        }
    }
}

// A time entry takes its rates and its project's name from the host's rows of what it names, and is never looked at
// again: while the fetch of its service item, its employee or its job has failed, it waits, and a later fetch books it
// once, at the rate that QuickBooks' item brings.
TEST_P(OfficeRun, BooksATimeEntryAtItsItemsRateAfterTheFetchOfWhatItNamesFailed) {
    const Element entry = company.All("TimeTracking").at(0);
    const std::string wing = entry.Text("CustomerRef/ListID");
    for (const std::string reference : {"ItemServiceRef", "EntityRef", "CustomerRef"}) {
        SCOPED_TRACE(reference);
        OfficeWorld world(GetParam());
        const std::string link = entry.Text(reference + "/ListID");
        bool struck = false;
        const auto fail = FailStatement([link](const sandbox::Statement& statement) {
            return statement.writes &&
                   std::ranges::any_of(statement.values, [&](const Value& value) { return value.Text() == link; });
        });
        world.RunOffice([&] { fail(world, 1, struck); });
        CallOff(world);
        ASSERT_TRUE(struck);

        EXPECT_TRUE(world.RunOffice());
        EXPECT_TRUE(world.RunOffice());

        EXPECT_EQ(TimeBooked(world.office.db, IsAustralian(), IdOf(entry)),
                  std::vector<std::string>{IsAustralian() ? "160 CONSULT: " + wing : "160 " + wing});
    }
}

// The host's user bills time that QuickBooks' user entered, or a vendor's time on a bill, that a fetch brought. Such an
// entry holds the key of its code in the older table, by name ("CONSULT:") or as a company code's key; the host's own
// entry holds its project's code.
// Each goes out as a line of its hours and money on the item that its code stands for, and the invoice is sent once.
TEST_P(OfficeRun, BillsAFetchedTimeEntryOnTheItemOfItsCode) {
    if (!IsAustralian()) GTEST_SKIP() << "Only the older table keeps time under the key of a code.";
    const std::pair<const char*, std::function<void(sandbox::Company&, const std::string& item)>> kEdits[] = {
        {"as fetched", {}},
        {"its item renamed in QuickBooks",
         [](sandbox::Company& books, const std::string& item) {
             books.Change(item, {{"Name", "Advice"}});
         }},
        {"its item deleted in QuickBooks",
         [](sandbox::Company& books, const std::string& item) { books.Remove(item); }},
    };
    for (const auto& [editName, edit] : kEdits) {
        SCOPED_TRACE(editName);
        OfficeWorld world(GetParam());
        ASSERT_TRUE(world.RunOffice());
        const std::string room =
            world.office.db.Scalar(Sql{"SELECT project_id FROM Project WHERE project_name = ?", "Reading Room"}).Text();
        const std::string roomLink =
            world.office.db.Scalar(Sql{"SELECT QBLinkID FROM Project WHERE project_id = ?", room}).Text();
        const std::string priya = world.company.All("TimeTracking").at(0).Text("EntityRef/ListID");
        const std::string consulting = IdOf(world.company.Find("ItemService", "Consulting"));
        const std::string drafting = IdOf(world.company.Find("ItemService", "Drafting"));
        ASSERT_FALSE(roomLink.empty());
        ASSERT_FALSE(drafting.empty());
        const auto enter = [&](const std::string& item, const char* duration) {
            return IdOf(world.company.Add("TimeTracking", {{"TxnDate", kNow.Date() - std::chrono::days(1)},
                                                           {"EntityRef", priya},
                                                           {"CustomerRef", roomLink},
                                                           {"ItemServiceRef", item},
                                                           {"Duration", duration},
                                                           {"IsBillable", true}}));
        };
        const std::string advice = enter(consulting, "PT2H30M0S");
        const std::string plans = enter(drafting, "PT1H15M0S");
        ASSERT_TRUE(world.Fetch(enTimeEntries));
        const std::size_t before = world.company.Count("Invoice");
        EXPECT_EQ(world.office.db.Scalar(Sql{"SELECT ActivityID FROM TimeEntry WHERE QBLinkID = ?", advice}).Text(),
                  "CONSULT:");
        EXPECT_EQ(
            world.office.db.Scalar(Sql{"SELECT ActivityID FROM TimeEntry WHERE QBLinkID = ?", plans}).Text(),
            world.office.db.Scalar(Sql{"SELECT pref_job_code_id FROM pref_job_codes WHERE QBLinkID = ?", drafting})
                .Text());

        // A new invoice of the reading room bills the two, and an hour of drafting that the host's user entered.
        const Value roomDrafting = world.office.db.Scalar(
            Sql{"SELECT project_job_code_id FROM project_job_code WHERE project_id = ? AND pref_job_code_id = "
                "(SELECT pref_job_code_id FROM pref_job_codes WHERE QBLinkID = ?)",
                room, drafting});
        const HostRow invoice = world.office.Add("invoice", "invoice_id", {{"project_id", room}});
        // So also a vendor's time that the fetch of bills wrote from a line on a service item.
        const std::string survey = IdOf(world.company.Find("ItemService", "Survey Work"));
        const std::string surveyed =
            world.office.db
                .Scalar(Sql{"SELECT TEID FROM TimeEntry WHERE VendorBillID IS NOT NULL AND ActivityID = ?", "SURVEY:"})
                .Text();
        ASSERT_FALSE(surveyed.empty());
        world.office.db.Execute(Sql{"UPDATE TimeEntry SET TransactionID = ? WHERE QBLinkID IN (?, ?) OR TEID = ?",
                                    invoice.key, advice, plans, surveyed});
        world.office.Add("TimeEntry", "TEID",
                         {{"TransactionID", invoice.key},
                          {"ActivityID", roomDrafting},
                          {"TEDescription", "Sections"},
                          {"TEHours", 1},
                          {"TEBillRate", 95},
                          {"TEBill", -1}});
        std::vector<std::string> billed;
        Currency total;
        for (const auto& [item, entry] :
             {std::pair{consulting, Sql{"SELECT TEHours, TEBillRate FROM TimeEntry WHERE QBLinkID = ?", advice}},
              std::pair{drafting, Sql{"SELECT TEHours, TEBillRate FROM TimeEntry WHERE QBLinkID = ?", plans}},
              std::pair{survey, Sql{"SELECT TEHours, TEBillRate FROM TimeEntry WHERE TEID = ?", surveyed}},
              std::pair{drafting,
                        Sql{"SELECT TEHours, TEBillRate FROM TimeEntry WHERE TEDescription = ?", "Sections"}}}) {
            const Recordset row = world.office.db.Open(entry);
            const Currency amount = Currency::FromDouble(row["TEHours"].Double() * row["TEBillRate"].Double());
            total += amount;
            billed.push_back(fmt::format("{} {:.2f} {}", item, row["TEHours"].Double(), amount.ToFixed(2)));
        }
        ASSERT_EQ(billed.size(), 4U);
        const Value contact = world.office.db.Scalar(Sql{"SELECT contact_id FROM Project WHERE project_id = ?", room});
        world.office.Change(invoice, {{"contact_id", contact},
                                      {"invoice_number", "13-103"},
                                      {"invoice_method", "Hourly Rate"},
                                      {"invoice_date", kNow.Date()},
                                      {"remit_date", kNow.Date() + std::chrono::days(30)},
                                      {"flag_finalized", 1},
                                      {"invoice_paid", 0},
                                      {"clc_total_adjustment", 0},
                                      {"time_amount", total},
                                      {"invoice_amount", total},
                                      {"invoice_remaining", total},
                                      {"modify_date", kNow.Date()}});
        world.office.Add("TransactionTable", "TransactionID",
                         {{"TransactionID", invoice.key},
                          {"TransactionInvNum", "13-103"},
                          {"TransactionInvBillAmt", total},
                          {"InvoiceDate", kNow.Date()}});
        if (edit) edit(world.company, consulting);
        world.desktop.ClearHistory();

        if (!world.company.Find("ItemService", consulting)) {
            // As for a code that the host entered: QuickBooks refuses the dead link, and nothing is sent until the
            // host's user links the code to an item again.
            EXPECT_FALSE(world.Send(enInvoices));
            EXPECT_THAT(world.Boxes(), ElementsAre(HasSubstr("invalid reference to QuickBooks Item")));
            EXPECT_EQ(world.company.Count("Invoice"), before);
            const std::string again = IdOf(world.company.Add("ItemService", {{"Name", "Consulting"}}));
            world.office.db.Execute(Sql{"UPDATE Activity SET QBLinkID = ? WHERE QBLinkID = ?", again, consulting});
            billed.front().replace(0, consulting.size(), again);
            world.desktop.ClearHistory();
        }
        EXPECT_TRUE(world.Send(enInvoices));
        EXPECT_THAT(world.Boxes(), IsEmpty());
        ASSERT_EQ(world.company.Count("Invoice"), before + 1) << "sent once";
        const Element sent = world.company.Find("Invoice", "13-103");
        ASSERT_TRUE(sent);
        std::vector<std::string> lines;
        for (const Element& line : sent.Children("InvoiceLineRet")) {
            lines.push_back(fmt::format("{} {:.2f} {}", line.Text("ItemRef/ListID"), line.Get("Quantity").Double(),
                                        line.Get("Amount").Money().ToFixed(2)));
        }
        EXPECT_THAT(lines, testing::UnorderedElementsAreArray(billed));
        EXPECT_EQ(Total(sent), total);
    }
}

// The user replaces the bill's prints line in QuickBooks by a copy: the office then holds its money once, in the rows
// of the vendor bill and in the slips alike, and none of them keeps the line that is gone.
TEST_P(OfficeRun, HoldsTheMoneyOfABillLineThatWasReplacedOnce) {
    ASSERT_TRUE(RunOffice());
    const Element bill = company.Find("Bill", "R-2207");
    const std::vector<Element> items = bill.Children("ItemLineRet");
    ASSERT_THAT(TextsOf(items, "Desc"), ElementsAre("Survey of the slipway", "Plan prints"));
    const Element prints = items[1];
    const auto copy = [](const Element& line, bool keepsId) {
        sandbox::RecordFields fields{{"ItemRef", line.Text("ItemRef/ListID")},
                                     {"Desc", line.Text("Desc")},
                                     {"Quantity", line.Get("Quantity")},
                                     {"Cost", line.Get("Cost")},
                                     {"CustomerRef", line.Text("CustomerRef/ListID")}};
        if (keepsId) fields.push_back({"TxnLineID", line.Text("TxnLineID")});
        return Line("ItemLineRet", fields);
    };
    company.Change(IdOf(bill), {copy(items[0], true), copy(prints, false)});
    const std::string copied = company.Find("Bill", "R-2207").Children("ItemLineRet").at(1).Text("TxnLineID");

    ASSERT_TRUE(RunOffice());

    using Amounts = std::vector<std::string>;
    const auto held = [&](const Sql& query) {
        Amounts amounts;
        for (const Recordset& row : office.db.Open(query)) amounts.push_back(row["amount"].Money().ToText());
        return amounts;
    };
    for (const std::string& link : {prints.Text("TxnLineID"), copied}) {
        const bool isGone = link != copied;
        SCOPED_TRACE(isGone ? "the line that is gone" : "its copy");
        EXPECT_EQ(held(Sql{"SELECT ELChgAmt AS amount FROM ExpenseLog WHERE QBLinkID = ?", link}),
                  isGone ? Amounts{} : Amounts{"42"});
        // The qbXML way makes no slips of the item lines of bills.
        EXPECT_EQ(held(Sql{"SELECT total AS amount FROM time_expense WHERE QBLinkID = ?", link}),
                  isGone || IsAustralian() ? Amounts{} : Amounts{"42"});
    }
    // On the SDK way the fetch of the expense log, which comes first, removes the row with the slip of its line.
    EXPECT_THAT(Log(), HasSubstr(std::string(IsAustralian() ? "Move Vendor Bills to PL" : "Move Expenses to PL") +
                                 ": The ExpenseLog row with QBLinkID = '" + prints.Text("TxnLineID") +
                                 "' of Bill No. R-2207 is deleted"));
}

/// A line of a bill again, as a QuickBooks user types it over: with its own id, or as a new line in its place.
sandbox::RecordField Again(const Element& line, bool keepsId, const sandbox::RecordFields& changed = {}) {
    sandbox::RecordFields fields = changed;
    for (const std::string reference : {"ItemRef", "AccountRef", "CustomerRef", "ClassRef"}) {
        if (line.Has(reference)) fields.push_back({reference, line.Text(reference + "/ListID")});
    }
    for (const std::string field : {"Desc", "Memo", "Quantity", "Cost", "Amount"}) {
        const bool isChanged =
            std::ranges::any_of(changed, [&](const sandbox::RecordField& each) { return each.path == field; });
        if (line.Has(field) && !isChanged) fields.push_back({field, line.Get(field)});
    }
    if (keepsId) fields.push_back({"TxnLineID", line.Text("TxnLineID")});
    return Line(std::string(line.Name()), fields);
}

/// The office's user edits bills in QuickBooks and slips in the host between its rounds.
class OfficeBillEdit : public OfficeRun {
protected:
    static constexpr std::string_view kHostUser = "{0000000A-0000-0000-0000-000000000000}";

    /// Gives the bill its lines again, the one with that description as `edit` makes it, or not at all. Gives the id of
    /// the line in its place, or the line's own.
    std::string EditLine(const std::string& number, std::string_view description,
                         const std::function<std::optional<sandbox::RecordField>(const Element&)>& edit) {
        return EditLineOf(*this, number, description, edit);
    }

    static std::string EditLineOf(OfficeWorld& world, const std::string& number, std::string_view description,
                                  const std::function<std::optional<sandbox::RecordField>(const Element&)>& edit) {
        sandbox::Company& company = world.company;
        const Element bill = company.Find("Bill", number);
        sandbox::RecordFields lines;
        std::vector<std::string> before;
        for (const Element& line : bill.Children()) {
            if (!line.Name().ends_with("LineRet")) continue;
            before.push_back(line.Text("TxnLineID"));
            if (line.Text("Desc") == description || line.Text("Memo") == description) {
                if (std::optional<sandbox::RecordField> made = edit(line)) lines.push_back(std::move(*made));
            } else {
                lines.push_back(Again(line, true));
            }
        }
        world.system.Advance(std::chrono::minutes(1));
        company.Change(IdOf(bill), lines);
        for (const std::string& id : TextsOf(company.Find("Bill", number).Children(), "TxnLineID")) {
            if (!id.empty() && std::ranges::find(before, id) == before.end()) return id;
        }
        return {};
    }

    std::string LineOf(const std::string& number, std::string_view description) const {
        return LineOfIn(*this, number, description);
    }

    static std::string LineOfIn(const OfficeWorld& world, const std::string& number, std::string_view description) {
        for (const Element& line : world.company.Find("Bill", number).Children()) {
            if (line.Text("Desc") == description || line.Text("Memo") == description) return line.Text("TxnLineID");
        }
        return {};
    }

    void SetOptions(std::string_view option) {
        bridge.SetUsePreferencesKX(true);
        for (const std::string table : {"QBGET__Vendor Bill(QB)", "QBGET__Expense Log (QB)"}) {
            for (const std::string each : {"_OptNever", "_OptMostRecent"}) {
                office.SetSetting(table + each, each == option ? "True" : "False");
            }
        }
    }

    /// The host's user changes the slip, and the host stamps the change, in UTC, with the user.
    void ChangeSlip(const std::string& key, const Sql& change) {
        system.Advance(std::chrono::minutes(1));
        office.db.Execute(change);
        office.db.Execute(Sql{"UPDATE time_expense SET modified_by_id = ?, modify_date = ? WHERE time_expense_id = ?",
                              kHostUser, system.Now() + std::chrono::hours(5), key});
    }

    void ExpectHostsRowKeptWhenReplaced(bool isFetchedBefore) {
        const Recordset entry =
            office.db.Open(Sql{"SELECT TEID, TEDate FROM TimeEntry WHERE TEDescription = 'Fixture schedule review'"});
        const std::string key = entry.Text("TEID");
        const DateTime ownDate = entry["TEDate"].Date();
        office.db.Execute(Sql{"UPDATE TimeEntry SET TEMemo = 'agreed with the curator' WHERE TEID = ?", key});
        if (isFetchedBefore) {
            ASSERT_TRUE(RunOffice());
        } else {
            ASSERT_TRUE(Send(enAll));
        }
        const std::string old = LineOf("ALD-1041", "Fixture schedule review");
        ASSERT_FALSE(old.empty());
        const std::string copy =
            EditLine("ALD-1041", "Fixture schedule review", [](const Element& line) { return Again(line, false); });

        ASSERT_TRUE(Fetch(enVendorBill));

        const Recordset row = office.db.Open(Sql{"SELECT * FROM TimeEntry WHERE TEID = ?", key});
        ASSERT_FALSE(row.Eof()) << "the host's row stays";
        EXPECT_EQ(row.Text("TEMemo"), "agreed with the curator");
        EXPECT_EQ(row["TEDate"].Date(), ownDate);
        EXPECT_EQ(row.Text("QBLinkID"), old);
        EXPECT_EQ(RowsOf(copy), 0) << "the copy is kept out";
        EXPECT_THAT(Log(), HasSubstr("Move Vendor Bills to PL: Skipping the line with TxnLineID = '" + copy +
                                     "' of Bill No. ALD-1041, because the TimeEntry row with QBLinkID = '" + old +
                                     "', whose place it takes, was entered in the host"));
        const auto rows = simulation.RowCounts();
        ASSERT_TRUE(Fetch(enVendorBill));
        EXPECT_EQ(simulation.RowCounts(), rows);
        // The row holds the line's money though the line has no slip: the fetch of the expense log gives its copy none.
        ASSERT_TRUE(Fetch(enExpenseLog));
        EXPECT_EQ(SlipsOf(copy), 0);
        EXPECT_EQ(RowsOf(copy), 0);
    }

    /// Where the older tables know the vendor, project and expense code of the office's slips, as an Australian host's
    /// do, the fetch of vendor bills would give a copy of a slip's line a row. Without the code, it meets the bill but
    /// makes nothing of its lines.
    static void KnowSlipsInTheOlderTables(OfficeWorld& world, bool knowsCode = true) {
        if (world.IsAustralian()) return;
        const Recordset code =
            world.office.db.Open(Sql{"SELECT account_code_id, QBLinkID FROM account_code WHERE name = 'Courier'"});
        if (knowsCode) {
            world.office.Add(
                "Expense", "ExpID",
                {{"ExpID", code["account_code_id"]}, {"ExpDescription", "Courier"}, {"QBLinkID", code["QBLinkID"]}});
        }
        const Recordset vendor = world.office.db.Open(
            Sql{"SELECT contact_id, QB_ID FROM contact WHERE contact_name = 'Staff Reimbursements'"});
        world.office.Add("Employee", "EmployeeID",
                         {{"EmployeeID", vendor["contact_id"]}, {"IsSub", -1}, {"QBLinkID", vendor["QB_ID"]}});
        world.office.db.Execute(Sql{"UPDATE Project SET ProjectID = project_id WHERE ProjectID IS NULL"});
    }

    double Count(const Sql& query) { return office.db.Scalar(query).Double(); }
    double RowsOf(const std::string& link) {
        return Count(
            Sql{"SELECT (SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?) + (SELECT COUNT(*) FROM ExpenseLog "
                "WHERE QBLinkID = ?)",
                link, link});
    }
    double SlipsOf(const std::string& link) {
        return Count(Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ?", link});
    }
    std::string SlipOf(const std::string& link) {
        return office.db.Scalar(Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", link}).Text();
    }
};
INSTANTIATE_TEST_SUITE_P(, OfficeBillEdit, testing::Values("US", "CA", "UK", "AU"), CountryName);

// ALD-1041 was entered in the host and sent. Its "Fixture schedule review" keeps the host's row, with the memo and the
// date that the host gave it, when QuickBooks replaces the line, whether or not the bill was fetched before; the copy
// is kept out, with a log line that names it.
TEST_P(OfficeBillEdit, KeepsTheRowOfTheHostsOwnBillWhenQuickBooksReplacesItsLine) {
    ExpectHostsRowKeptWhenReplaced(true);
}

TEST_P(OfficeBillEdit, KeepsTheRowOfTheHostsOwnBillWhenQuickBooksReplacesItsLineBeforeAnyFetch) {
    ExpectHostsRowKeptWhenReplaced(false);
}

// R-2207's "Plan prints": the host's user changes the line's slip after QuickBooks replaced the line, or edited it in
// place. A fetch under the most-recent option keeps the host's change either way, and holds the line once.
TEST_P(OfficeBillEdit, KeepsTheHostsNewerChangeOfASlipWhetherTheLineWasReplacedOrEdited) {
    if (IsAustralian()) GTEST_SKIP() << "The qbXML way makes no slips.";
    ASSERT_TRUE(RunOffice());
    SetOptions("_OptMostRecent");
    const std::string old = LineOf("R-2207", "Plan prints");
    const std::string slip = SlipOf(old);
    ASSERT_FALSE(slip.empty());
    // One edition edits the line in place, the others replace it.
    const bool isReplaced = GetParam() != std::string_view("UK");
    const std::string copy = EditLine("R-2207", "Plan prints", [&](const Element& line) {
        return isReplaced ? Again(line, false) : Again(line, true, {{"Desc", "Plan prints, A1"}});
    });
    ChangeSlip(slip, Sql{"UPDATE time_expense SET hours = 14, total = 49, notes = 'two more sheets' WHERE "
                         "time_expense_id = ?",
                         slip});

    ASSERT_TRUE(Fetch(enAll));

    const Recordset kept = office.db.Open(Sql{"SELECT * FROM time_expense WHERE time_expense_id = ?", slip});
    ASSERT_FALSE(kept.Eof()) << "the host's change is kept";
    EXPECT_EQ(kept["hours"].Double(), 14);
    EXPECT_EQ(kept["total"].Money(), 49);
    EXPECT_EQ(kept.Text("notes"), "two more sheets");
    EXPECT_EQ(RowsOf(old), 1);
    if (isReplaced) {
        EXPECT_EQ(SlipsOf(copy), 0) << "the copy is no second slip";
        EXPECT_EQ(RowsOf(copy), 0);
        EXPECT_THAT(Log(), HasSubstr("Skipping the line with TxnLineID = '" + copy + "' of Bill No. R-2207"));
    }
    const auto rows = simulation.RowCounts();
    ASSERT_TRUE(Fetch(enAll));
    EXPECT_EQ(simulation.RowCounts(), rows);
}

// "Plan prints" replaced; a fetch of the expense log with the options off gives the copy the line's slip in place of
// the old one, and says so. The host adds a note to it, and a fetch under never-overwrite keeps it.
TEST_P(OfficeBillEdit, KeepsUnderNeverOverwriteTheSlipThatTheCopyOfALineGot) {
    if (IsAustralian()) GTEST_SKIP() << "The qbXML way makes no slips.";
    ASSERT_TRUE(RunOffice());
    const std::string old = LineOf("R-2207", "Plan prints");
    const std::string oldSlip = SlipOf(old);
    const std::string copy = EditLine("R-2207", "Plan prints", [](const Element& line) { return Again(line, false); });

    ASSERT_TRUE(Fetch(enExpenseLog));
    EXPECT_EQ(SlipsOf(old), 0);
    EXPECT_EQ(SlipsOf(copy), 1);
    EXPECT_THAT(Log(), HasSubstr("Move Expenses to PL: The slip with time_expense_id = '" + oldSlip +
                                 "' and QBLinkID = '" + old + "' of Bill No. R-2207 is deleted"));

    const std::string slip = SlipOf(copy);
    ChangeSlip(slip, Sql{"UPDATE time_expense SET notes = 'for the site office' WHERE time_expense_id = ?", slip});
    SetOptions("_OptNever");
    const auto rows = simulation.RowCounts();
    ASSERT_TRUE(Fetch(enExpenseLog));
    EXPECT_EQ(office.db.Scalar(Sql{"SELECT notes FROM time_expense WHERE time_expense_id = ?", slip}).Text(),
              "for the site office");
    EXPECT_EQ(simulation.RowCounts(), rows);
    EXPECT_THAT(Log(), Not(HasSubstr("time_expense_id = '" + slip + "'")));
}

// A bill's courier line of 48.60 that the host holds is replaced in QuickBooks, by a copy that charges the same or
// otherwise, or removed. A fetch of the expense log alone holds it by one billable slip, or on the qbXML way one row,
// not two, and by none once it is gone; so does a fetch of vendor bills after it.
TEST_P(OfficeBillEdit, HoldsAReplacedLineByOneSlipWhenOnlyTheExpenseLogIsFetched) {
    const struct {
        std::string_view name;
        std::function<std::optional<sandbox::RecordField>(const Element&)> edit;
        bool isHeld;
    } kEdits[] = {
        {"replaced", [](const Element& line) { return Again(line, false); }, true},
        {"replaced by one that charges otherwise",
         [](const Element& line) {
             return Again(line, false, {{"Amount", 50}});
         },
         true},
        // Its last expense line cannot leave a bill by the sample QuickBooks' change; one that no job is charged with
        // holds nothing in the host.
        {"removed, a line charged to no job in its place",
         [](const Element& line) -> std::optional<sandbox::RecordField> {
             return Line("ExpenseLineRet",
                         {{"AccountRef", line.Text("AccountRef/ListID")}, {"Amount", line.Get("Amount")}});
         },
         false},
    };
    for (const auto& [name, edit, isHeld] : kEdits) {
        SCOPED_TRACE(name);
        OfficeWorld world(GetParam());
        ASSERT_TRUE(world.RunOffice());
        const std::string old = LineOfIn(world, "R-2207", "Courier to site");
        ASSERT_FALSE(old.empty());
        const std::string copy = EditLineOf(world, "R-2207", "Courier to site", edit);

        ASSERT_TRUE(world.Fetch(enExpenseLog));

        // The qbXML way holds the expense lines of bills in rows of ExpenseLog.
        const auto count = [&](const Sql& query) { return world.office.db.Scalar(query).Double(); };
        const auto held = [&] {
            return count(
                world.IsAustralian()
                    ? Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID IN (?, ?)", old, copy}
                    : Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID IN (?, ?) AND charge_status_id = 1", old,
                          copy});
        };
        EXPECT_EQ(held(), isHeld ? 1 : 0);
        if (name != "replaced") {
            EXPECT_THAT(world.Log(), HasSubstr("Move Expenses to PL: The "));
            EXPECT_THAT(world.Log(), HasSubstr("QBLinkID = '" + old + "' of Bill No. R-2207 is deleted"));
        }
        const auto rows = world.simulation.RowCounts();
        ASSERT_TRUE(world.Fetch(enExpenseLog));
        EXPECT_EQ(world.simulation.RowCounts(), rows);
        ASSERT_TRUE(world.Fetch(enVendorBill));
        EXPECT_EQ(held(), isHeld ? 1 : 0);
        EXPECT_EQ(count(Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID IN (?, ?)", old, copy}), isHeld ? 1 : 0);
    }
}

// "Drawings to the planning office" went out from the host as a slip, and so as a line of a bill. QuickBooks replaces
// the line with a copy, before any fetch or after a round: whichever fetches follow, in whatever order, the sent slip
// alone holds the line while the copy charges the same, and the log names the copy that was kept out. A copy that
// charges otherwise comes in beside the slip, which the host sent and which stays.
TEST_P(OfficeBillEdit, HoldsTheLineOfASentSlipByTheSlipAloneWhenQuickBooksReplacesIt) {
    constexpr std::string_view kDrawings = "Drawings to the planning office";
    const struct {
        std::string_view name;
        std::vector<enTables> fetches;
    } kFetches[] = {{"vendor bills alone", {enVendorBill}},
                    {"expense log alone", {enExpenseLog}},
                    {"vendor bills, then the expense log", {enVendorBill, enExpenseLog}},
                    {"the expense log, then vendor bills", {enExpenseLog, enVendorBill}},
                    {"all", {enAll}}};
    for (const bool isFetchedBefore : {false, true}) {
        for (const bool isSameCharge : {true, false}) {
            for (const auto& [name, fetches] : kFetches) {
                SCOPED_TRACE(fmt::format("{}; {}; {}", isFetchedBefore ? "after a round" : "before any fetch",
                                         isSameCharge ? "charged the same" : "charged otherwise", name));
                OfficeWorld world(GetParam());
                KnowSlipsInTheOlderTables(world);
                if (isFetchedBefore) {
                    ASSERT_TRUE(world.RunOffice());
                } else {
                    ASSERT_TRUE(world.Send(enAll));
                    ASSERT_TRUE(world.Send(enExpenseLog));
                    CPLQBBridge::SetPassedID({});
                }
                const auto count = [&](const Sql& query) { return world.office.db.Scalar(query).Double(); };
                const std::string old =
                    world.office.db
                        .Scalar(Sql{"SELECT QBLinkID FROM time_expense WHERE description = ?", std::string(kDrawings)})
                        .Text();
                ASSERT_FALSE(old.empty());
                std::string billId;
                for (const Element& bill : world.company.All("Bill")) {
                    for (const Element& line : bill.Children("ItemLineRet")) {
                        if (line.Text("TxnLineID") == old) billId = IdOf(bill);
                    }
                }
                ASSERT_FALSE(billId.empty());
                const std::string copy = EditLineOf(world, billId, kDrawings, [&](const Element& line) {
                    return isSameCharge ? Again(line, false) : Again(line, false, {{"Quantity", 3}, {"Amount", 54}});
                });

                const auto fetch = [&] {
                    for (const enTables each : fetches) ASSERT_TRUE(world.Fetch(each));
                };
                fetch();

                const auto rowsOf = [&](const std::string& link) {
                    return count(
                        Sql{"SELECT (SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?) + "
                            "(SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?)",
                            link, link});
                };
                const auto slipsOf = [&](const std::string& link) {
                    return count(
                        Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ? AND charge_status_id = 1", link});
                };
                EXPECT_EQ(count(Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ? AND flag_approved = 1", old}),
                          1)
                    << "the sent slip stays";
                // An Australian host keeps the slip's twin in ExpenseLog, and makes no slips of bills' item lines.
                EXPECT_EQ(rowsOf(old), world.IsAustralian() ? 1 : 0);
                const auto has = [&](enTables table) {
                    return std::ranges::any_of(fetches, [&](enTables each) { return each == table || each == enAll; });
                };
                const bool isSlipMade = has(enExpenseLog) && !world.IsAustralian();
                EXPECT_EQ(slipsOf(copy), !isSameCharge && isSlipMade ? 1 : 0);
                EXPECT_EQ(rowsOf(copy), !isSameCharge && has(enVendorBill) ? 1 : 0);
                if (isSameCharge && (isSlipMade || has(enVendorBill))) {
                    EXPECT_THAT(world.Log(), AllOf(HasSubstr("Skipping the line with TxnLineID = '" + copy + "'"),
                                                   HasSubstr("QBLinkID = '" + old +
                                                             "', whose place it takes, went out from the host as a "
                                                             "slip, and the two would count the same money twice")));
                }
                for (const Element& bill : world.company.All("Bill")) {
                    for (const std::string& line : TextsOf(bill.Children(), "TxnLineID")) {
                        EXPECT_LE(rowsOf(line), 1) << line;
                        EXPECT_LE(slipsOf(line), 1) << line;
                    }
                }

                const auto rows = world.simulation.RowCounts();
                fetch();
                EXPECT_EQ(world.simulation.RowCounts(), rows) << "a further round changes nothing";
            }
        }
    }
}

// The expense log sends a bill of six or twelve slips, whose lines take more than one value of PLSTable to write down.
// QuickBooks replaces the last of them with a copy that charges the same: each fetch, alone or with the other, keeps
// the copy out beside the sent slip, with its log line. Where the send could not write the lines down, it says so, and
// a first fetch of either kind writes them down in its place, whatever the older tables know of the slips' vendor and
// code.
TEST_P(OfficeBillEdit, KnowsTheCopyOfAnyLineOfABillOfManySentSlips) {
    const struct {
        std::string_view name;
        std::vector<enTables> fetches;
    } kFetches[] = {{"vendor bills alone", {enVendorBill}},
                    {"expense log alone", {enExpenseLog}},
                    {"both", {enVendorBill, enExpenseLog}}};
    const std::vector<enTables> kBoth{enVendorBill, enExpenseLog};
    for (const int slips : {6, 12}) {
        for (const bool isWriteRefused : {false, true}) {
            for (const std::string_view known : {"code and vendor", "vendor", "nothing"}) {
                const bool isCodeKnown = known == "code and vendor";
                for (const auto& [name, fetches] : kFetches) {
                    SCOPED_TRACE(fmt::format("{} slips; {}; {}; {}", slips,
                                             isWriteRefused ? "not written down" : "sent",
                                             fmt::format("older tables know {}", known), name));
                    OfficeWorld world(GetParam());
                    if (known != "nothing") KnowSlipsInTheOlderTables(world, isCodeKnown);
                    const std::string retyped = AddCourierSlips(world, slips - 2).back();
                    ASSERT_TRUE(world.Send(enAll));
                    if (isWriteRefused) {
                        world.database.SetHook([](const sandbox::Statement& statement) {
                            const bool isSentLines = std::ranges::any_of(statement.values, [](const Value& value) {
                                return value.Text().starts_with("QBSENTLINES_");
                            });
                            if (statement.writes && isSentLines) {
                                throw Error(errors::kUnspecified, sandbox::SqliteDatabase::kFailure);
                            }
                        });
                    }
                    ASSERT_TRUE(world.Send(enExpenseLog));
                    world.database.SetHook([](const sandbox::Statement&) {});
                    CPLQBBridge::SetPassedID({});
                    const auto fetch = [&](const std::vector<enTables>& tables) {
                        for (const enTables each : tables) ASSERT_TRUE(world.Fetch(each));
                    };

                    const auto count = [&](const Sql& query) { return world.office.db.Scalar(query).Double(); };
                    const std::string old =
                        world.office.db.Scalar(Sql{"SELECT QBLinkID FROM time_expense WHERE description = ?", retyped})
                            .Text();
                    ASSERT_FALSE(old.empty());
                    std::string billId;
                    for (const Element& bill : world.company.All("Bill")) {
                        const std::vector<Element> lines = bill.Children("ItemLineRet");
                        if (std::ranges::any_of(lines,
                                                [&](const Element& line) { return line.Text("TxnLineID") == old; })) {
                            billId = IdOf(bill);
                            EXPECT_EQ(lines.size(), slips);
                        }
                    }
                    ASSERT_FALSE(billId.empty());
                    // Where the send wrote nothing down, the first fetch does, and both fetches follow the copy.
                    const std::vector<enTables>& afterCopy = isWriteRefused ? kBoth : fetches;
                    if (isWriteRefused) {
                        EXPECT_THAT(world.Log(),
                                    HasSubstr("MoveExpenseLogToQB: The lines of the bill with TxnID = '" + billId +
                                              "' that slips went out as could not be written down"));
                        fetch(fetches);
                    }
                    const std::string copy =
                        EditLineOf(world, billId, retyped, [&](const Element& line) { return Again(line, false); });
                    fetch(afterCopy);

                    const auto rowsOf = [&](const std::string& link) {
                        return count(
                            Sql{"SELECT (SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?) + "
                                "(SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?)",
                                link, link});
                    };
                    EXPECT_EQ(
                        count(Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ? AND flag_approved = 1", old}),
                        1)
                        << "the sent slip stays";
                    EXPECT_EQ(count(Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ?", copy}), 0);
                    EXPECT_EQ(rowsOf(copy), 0);
                    // An Australian host makes nothing of a bill's item lines from a fetch of the expense log, and
                    // the other hosts' fetch of vendor bills nothing of a line whose code the older tables lack.
                    const auto has = [&](enTables table) {
                        return std::ranges::find(afterCopy, table) != afterCopy.end();
                    };
                    const bool isCopyMet = (has(enExpenseLog) && !world.IsAustralian()) ||
                                           (has(enVendorBill) && (isCodeKnown || world.IsAustralian()));
                    if (isCopyMet) {
                        EXPECT_THAT(world.Log(), HasSubstr("Skipping the line with TxnLineID = '" + copy + "'"));
                    }
                    const auto rows = world.simulation.RowCounts();
                    fetch(afterCopy);
                    EXPECT_EQ(world.simulation.RowCounts(), rows) << "a further round changes nothing";
                }
            }
        }
    }
}

/// Whether each step is a send, and of what.
using Steps = std::vector<std::pair<bool, enTables>>;

/// Named orders of sends and fetches that follow a QuickBooks user's edit.
struct Order {
    std::string_view name;
    Steps steps;
};

/// The office's first round; a minute later a QuickBooks user's edit; then the steps, and two more rounds of a send
/// and a fetch of everything. A transfer that fails, or an edit that fails fatally, ends it.
void PlayAfterAnEdit(OfficeWorld& world, const std::function<void()>& edit, const Steps& steps) {
    ASSERT_TRUE(world.RunOffice());
    world.system.Advance(std::chrono::minutes(1));
    edit();
    if (testing::Test::HasFatalFailure()) return;
    for (const auto& [isSend, table] : steps) ASSERT_TRUE(isSend ? world.Send(table) : world.Fetch(table));
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(world.Send(enAll) && world.Fetch(enAll));
}

/// The keys of the host's job codes at the top level that are named `name`: on the Australian way its rows in the older
/// table, where a fetch keeps them.
std::vector<std::string> TopLevelCodes(OfficeWorld& world, const std::string& name) {
    std::vector<std::string> keys;
    for (const Recordset& code : world.office.db.Open(
             world.IsAustralian()
                 ? Sql{"SELECT ActivityID AS code FROM Activity WHERE ActivityCode = ? AND (ActivitySub IS NULL OR "
                       "ActivitySub = '')",
                       name}
                 : Sql{"SELECT pref_job_code_id AS code FROM pref_job_codes WHERE description = ? AND (parent_id IS "
                       "NULL OR parent_id = ?)",
                       name, kZeroKey})) {
        keys.push_back(code.Text("code"));
    }
    return keys;
}

std::string LinkOfCode(OfficeWorld& world, const std::string& key) {
    return world.office.db
        .Scalar(world.IsAustralian() ? Sql{"SELECT QBLinkID FROM Activity WHERE ActivityID = ?", key}
                                     : Sql{"SELECT QBLinkID FROM pref_job_codes WHERE pref_job_code_id = ?", key})
        .Text();
}

/// Every job code of "Adjustment" stands for an item that QuickBooks holds, and one code at the top level for the one
/// that QuickBooks holds there under the name.
void ExpectOneCodeOfTheSpecialItem(OfficeWorld& world) {
    const std::string name(kAdjustmentItem);
    for (const Recordset& code : world.office.db.Open(
             world.IsAustralian()
                 ? Sql{"SELECT QBLinkID FROM Activity WHERE ActivityCode = ? OR ActivitySub = ?", name, name}
                 : Sql{"SELECT QBLinkID FROM pref_job_codes WHERE description = ?", name})) {
        EXPECT_TRUE(world.company.Find("ItemService", code.Text("QBLinkID")))
            << "a job code of an item that QuickBooks has";
    }
    const std::vector<std::string> codes = TopLevelCodes(world, name);
    ASSERT_THAT(codes, SizeIs(1)) << "one job code of the item at the top level";
    EXPECT_EQ(LinkOfCode(world, codes.front()), IdOf(world.company.Find("ItemService", name)));
}

// "Adjustment" is a special item of invoices, which the first round brought into the host as a company job code. A
// QuickBooks user deletes it, moves it under another item or renames it; the next send of invoices adds it again at the
// top level. Whichever sends and fetches follow, in whatever order, QuickBooks holds one such item and no numbered twin
// of it, and the host one job code of each item.
/// An earlier version's modify wrote a vendor's company and its street into the first line, joined by a line break,
/// and so a vendor without a street got its company and the break alone there. A street that the host's user types
/// under it then stays, and the next modify writes the company and the street each into a line of its own.
TEST_P(OfficeRun, KeepsAVendorsStreetTypedUnderTheCompanyLineThatAnEarlierVersionWrote) {
    if (IsAustralian()) GTEST_SKIP() << "the qbXML way never joined the lines";
    ASSERT_TRUE(RunOffice());
    const std::string vendors[] = {"Staff Reimbursements", "Alder Lighting Design", "Bayside Reprographics"};
    for (const std::string& name : vendors) {
        const Element vendor = company.Find("Vendor", name);
        ASSERT_TRUE(vendor) << name;
        ASSERT_EQ(vendor.Text("VendorAddress/Addr2"), "") << name;
        company.Change(IdOf(vendor), {{"VendorAddress/Addr1", vendor.Text("CompanyName") + "\r\n"}});
    }
    const auto addressOf = [&](const std::string& name) {
        return office.db.Open(
            Sql{"SELECT address.address_id, address1, address2 FROM address INNER JOIN contact ON "
                "contact.contact_id = address.contact_id WHERE contact.contact_name = ? AND "
                "address.mailing_flag = 1",
                name});
    };
    office.Change({"address", "address_id", addressOf("Alder Lighting Design").Text("address_id")},
                  {{"address1", "7 Mill Rd"}});

    ASSERT_TRUE(Fetch(enVendors));
    EXPECT_EQ(addressOf("Alder Lighting Design").Text("address1"), "7 Mill Rd");
    ASSERT_TRUE(RunOffice());
    for (const std::string& name : vendors) {
        const bool hasStreet = name == "Alder Lighting Design";
        const Recordset held = addressOf(name);
        EXPECT_EQ(held.Text("address1") + "|" + held.Text("address2"), hasStreet ? "7 Mill Rd|" : "|") << name;
        const Element address = company.Find("Vendor", name)["VendorAddress"];
        EXPECT_EQ(address.Text("Addr1") + "|" + address.Text("Addr2"),
                  company.Find("Vendor", name).Text("CompanyName") + (hasStreet ? "|7 Mill Rd" : "|"))
            << name;
    }
}

TEST_P(OfficeRun, KeepsOneItemAndOneJobCodeOfASpecialItemThatQuickBooksLost) {
    const Order kOrders[] = {
        {"invoices sent alone, then a fetch and a send", {{true, enInvoices}, {false, enAll}, {true, enAll}}},
        {"a fetch, then a send", {{false, enAll}, {true, enAll}}},
        {"a send, then a fetch", {{true, enAll}, {false, enAll}}},
        {"invoices sent alone, then job codes, then a fetch",
         {{true, enInvoices}, {true, enActivities}, {false, enAll}}}};
    for (const auto& [editName, edit] : kSpecialItemEdits) {
        for (const auto& [orderName, steps] : kOrders) {
            SCOPED_TRACE(fmt::format("{}; {}", editName, orderName));
            OfficeWorld world(GetParam());
            PlayAfterAnEdit(
                world,
                [&] {
                    const Element adjustment = world.company.Find("ItemService", std::string(kAdjustmentItem));
                    ASSERT_TRUE(adjustment);
                    edit(world.company, IdOf(adjustment));
                    // Changed in the host, so that the send of invoices has rows, and prepares the items, on every way.
                    world.office.db.Execute(
                        Sql{"UPDATE invoice SET modify_date = ?", world.system.Now() + std::chrono::hours(5)});
                },
                steps);
            if (HasFatalFailure()) return;

            EXPECT_EQ(ExpectNoTwinOfTheSpecialItem(world), 1U);
            ExpectOneCodeOfTheSpecialItem(world);
        }
    }
}

// The host's user changes the rate of the job code of "Adjustment", and then a QuickBooks user loses the item. The next
// send of invoices adds the item again, and the code stands for it. Where the newer side wins, the new item, whose add
// carried none of the code's values, is not newer than the code: a fetch keeps the code's rate, and on the SDK way the
// send of job codes gives the item that price.
TEST_P(OfficeRun, GivesASpecialItemAddedAgainThePriceOfItsCode) {
    const std::string name(kAdjustmentItem);
    using trip::Mode;
    const std::pair<const char*, Mode> kModes[] = {
        {"most recent", Mode::MostRecent}, {"saved most recent", Mode::SavedMostRecent}, {"IsSync", Mode::IsSync}};
    for (const auto& [modeName, mode] : kModes) {
        for (const auto& [editName, edit] : kSpecialItemEdits) {
            SCOPED_TRACE(fmt::format("{}; {}", editName, modeName));
            OfficeWorld world(GetParam());
            trip::ApplyOptions(world, mode);
            ASSERT_TRUE(world.RunOffice());
            world.system.Advance(std::chrono::minutes(1));
            const std::string lost = IdOf(world.company.Find("ItemService", name));
            const TimeZone zone = world.system.CurrentTimeZone();
            const DateTime hostNow =
                world.system.Now() + zone.bias + (zone.isDaylightTime ? zone.daylightBias : std::chrono::minutes{});
            const Currency rate = Currency::FromDouble(133.15);
            world.office.db.Execute(Sql{"UPDATE pref_job_codes SET bill_rate = ?, modify_date = ? WHERE QBLinkID = ?",
                                        rate, hostNow, lost});
            if (world.IsAustralian()) {
                world.office.db.Execute(Sql{"UPDATE Activity SET AC_BillRate = ?, LastUpdated = ? WHERE QBLinkID = ?",
                                            rate, hostNow, lost});
            }
            world.system.Advance(std::chrono::minutes(1));
            edit(world.company, lost);
            world.office.db.Execute(Sql{"UPDATE invoice SET modify_date = ?", hostNow + std::chrono::hours(5)});

            ASSERT_TRUE(world.Send(enInvoices));
            ASSERT_TRUE(world.Fetch(enActivities));
            ASSERT_TRUE(world.Send(enActivities));
            const Element added = world.company.Find("ItemService", name);
            ASSERT_TRUE(added);
            EXPECT_NE(IdOf(added), lost);
            for (const std::string& code : TopLevelCodes(world, name)) {
                EXPECT_EQ(
                    world.office.db
                        .Scalar(world.IsAustralian()
                                    ? Sql{"SELECT AC_BillRate FROM Activity WHERE ActivityID = ?", code}
                                    : Sql{"SELECT bill_rate FROM pref_job_codes WHERE pref_job_code_id = ?", code})
                        .Money(),
                    rate)
                    << "the code keeps its rate";
            }
            if (!world.IsAustralian()) {
                // The modify gives the price in the terms that sell and buy.
                EXPECT_EQ(added.Text("SalesAndPurchase/SalesPrice"), "133.15");
            }
        }
    }
}

/// The host's link to that QuickBooks record cannot be saved, or QuickBooks' answer to its add is lost.
struct AddFault {
    std::string_view name;
    std::function<void(OfficeWorld& world, std::string_view add, bool& struck)>
        plan;  ///< none where nothing goes wrong
};

const AddFault kAddFaults[] = {
    {"nothing goes wrong", {}},
    {"the new link cannot be saved",
     [](OfficeWorld& world, std::string_view, bool& struck) {
         FailStatement([](const sandbox::Statement& statement) {
             return statement.Contains("UPDATE pref_job_codes SET QBLinkID") ||
                    statement.Contains("UPDATE Activity SET QBLinkID") ||
                    statement.Contains("UPDATE Expense SET QBLinkID") ||
                    statement.Contains("UPDATE account_code SET QBLinkID");
         })(world, 1, struck);
     }},
    {"the answer to the add is lost",
     [](OfficeWorld& world, std::string_view add, bool& struck) {
         world.company.On(std::string(add)).LoseAnswer();
         struck = true;
     }},
};

// The next send of invoices adds "Adjustment" again once a QuickBooks user has lost it, and the host's job code of it
// follows the new item. A code that the host's user gave the name while it stood for a live item is not taken for it
// where the code of the deleted item is there.
// Where the new link cannot be saved, or the answer to the add is lost, the run fails, and the next send of invoices,
// to which QuickBooks answers that the name is in use, finds the item and links the code then, so that no send adds a
// numbered twin of it.
TEST_P(OfficeRun, LinksTheCodeOfASpecialItemThatQuickBooksLostOnceTheAddIsKnown) {
    const std::string name(kAdjustmentItem);
    for (const auto& [editName, edit] : kSpecialItemEdits) {
        for (const bool isNameGivenInHost : {false, true}) {
            if (isNameGivenInHost && editName != kSpecialItemEdits[0].name) continue;
            for (const auto& [faultName, fault] : kAddFaults) {
                SCOPED_TRACE(fmt::format("{}; {}; {}", editName,
                                         isNameGivenInHost ? "the code of Survey Work renamed in the host" : "",
                                         faultName));
                OfficeWorld world(GetParam());
                ASSERT_TRUE(world.RunOffice());
                world.system.Advance(std::chrono::minutes(1));
                const std::string lost = IdOf(world.company.Find("ItemService", name));
                const std::string survey = IdOf(world.company.Find("ItemService", "Survey Work"));
                const std::vector<std::string> codes = TopLevelCodes(world, name);
                ASSERT_THAT(codes, SizeIs(1));
                std::string special = codes.front();
                // Whose key comes after the renamed code's, which the relink meets first then.
                const std::string last =
                    world.IsAustralian() ? "~Adjustment:" : "{FFFFFFFF-0000-0000-0000-000000000000}";
                world.office.db.Execute(
                    world.IsAustralian()
                        ? Sql{"UPDATE Activity SET ActivityID = ? WHERE ActivityID = ?", last, special}
                        : Sql{"UPDATE pref_job_codes SET pref_job_code_id = ? WHERE pref_job_code_id = ?", last,
                              special});
                special = last;
                const DateTime later = world.system.Now() + std::chrono::hours(5);
                if (isNameGivenInHost) {
                    world.office.db.Execute(
                        world.IsAustralian()
                            ? Sql{"UPDATE Activity SET ActivityCode = ?, LastUpdated = ? WHERE QBLinkID = ?", name,
                                  later, survey}
                            : Sql{"UPDATE pref_job_codes SET description = ?, modify_date = ? WHERE QBLinkID = ?", name,
                                  later, survey});
                }
                edit(world.company, lost);
                world.office.db.Execute(Sql{"UPDATE invoice SET modify_date = ?", later});

                bool struck = false;
                if (fault) fault(world, "ItemServiceAddRq", struck);
                EXPECT_EQ(world.Send(enInvoices), !fault);
                EXPECT_EQ(struck, static_cast<bool>(fault)) << "the fault came";
                CallOff(world);
                const Element added = world.company.Find("ItemService", name);
                ASSERT_TRUE(added);
                ASSERT_NE(IdOf(added), lost);
                if (faultName == kAddFaults[1].name) {
                    EXPECT_THAT(world.Log(), HasSubstr("Host ID = " + special + ", QuickBooks ID = " + IdOf(added)));
                }
                if (fault) {
                    EXPECT_NE(LinkOfCode(world, special), IdOf(added));
                    ASSERT_TRUE(world.Send(enInvoices));
                }
                EXPECT_EQ(LinkOfCode(world, special), IdOf(added)) << "the code of the special item follows it";
                if (isNameGivenInHost) {
                    for (const std::string& code : TopLevelCodes(world, name)) {
                        if (code != special) {
                            EXPECT_EQ(LinkOfCode(world, code), survey) << "the renamed code stays";
                        }
                    }
                }

                for (int round = 0; round < 2; ++round) ASSERT_TRUE(world.Send(enAll) && world.Fetch(enAll));
                EXPECT_EQ(ExpectNoTwinOfTheSpecialItem(world), 1U);
                EXPECT_EQ(LinkOfCode(world, special), IdOf(added));
                if (!isNameGivenInHost) ExpectOneCodeOfTheSpecialItem(world);
            }
        }
    }
}

/// The rate of the host's job code of that key: on the Australian way in the older table, which its fetch writes.
Currency RateOfCode(OfficeWorld& world, const std::string& key) {
    return world.office.db
        .Scalar(world.IsAustralian() ? Sql{"SELECT AC_BillRate FROM Activity WHERE ActivityID = ?", key}
                                     : Sql{"SELECT bill_rate FROM pref_job_codes WHERE pref_job_code_id = ?", key})
        .Or(0)
        .Money();
}

/// What the item charges, as a fetch of job codes reads it.
Currency PriceOfItem(const Element& item) {
    return item.Get(item.Has("SalesOrPurchase") ? "SalesOrPurchase/Price" : "SalesAndPurchase/SalesPrice")
        .Or(0)
        .Money();
}

/// The host's user types a rate for the job codes of that item, in each table that keeps one, and the host stamps them.
void TypeRateOfCodes(OfficeWorld& world, const std::string& link, Currency rate) {
    const TimeZone zone = world.system.CurrentTimeZone();
    const DateTime now =
        world.system.Now() + zone.bias + (zone.isDaylightTime ? zone.daylightBias : std::chrono::minutes{});
    world.office.db.Execute(
        Sql{"UPDATE pref_job_codes SET bill_rate = ?, modify_date = ? WHERE QBLinkID = ?", rate, now, link});
    if (world.IsAustralian()) {
        world.office.db.Execute(
            Sql{"UPDATE Activity SET AC_BillRate = ?, LastUpdated = ? WHERE QBLinkID = ?", rate, now, link});
    }
}

// The host's user gives the job code of "Adjustment" a rate, which a send gives its item (on the Australian way a
// QuickBooks user prices the item, and a fetch gives the code the rate); then a QuickBooks user loses the item, and the
// next send of invoices adds it again without that price. The code follows the new item, and its
// rate goes along, so that a fetch and a send leave the rate that the host's user last typed on both sides, with the
// options off and under most recent, on an office that this version made and on one that earlier versions left. A
// price that the QuickBooks user gives the renamed item stays with that item and its own code.
TEST_P(OfficeRun, KeepsTheRateOfTheCodeOfASpecialItemThatQuickBooksLost) {
    const std::string name(kAdjustmentItem);
    const Currency typed = Currency::FromScaled(934'500);
    const Currency retyped = Currency::FromScaled(1'011'000);
    const Currency pricedThere = Currency::FromScaled(772'500);
    const struct {
        std::string_view name;
        std::function<void(OfficeWorld& world, const std::string& item)> edit;
        std::optional<Currency> expected;  ///< none where both sides hold the price that the add gave
        bool losesTheAnswer = false;       ///< to the add, so that the next send of invoices finds the item by its name
    } kEdits[] = {
        {"deleted", [](OfficeWorld& world, const std::string& item) { world.company.Remove(item); }, typed},
        {"deleted, and the answer to the add lost",
         [](OfficeWorld& world, const std::string& item) {
             world.company.Remove(item);
             world.company.On("ItemServiceAddRq").LoseAnswer();
         },
         typed, true},
        {"deleted, and the modify of the new item refused",
         [](OfficeWorld& world, const std::string& item) {
             world.company.Remove(item);
             world.company.On("ItemServiceModRq").Answer(3200, "The edit sequence is out of date.");
         },
         std::nullopt},
        {"renamed",
         [](OfficeWorld& world, const std::string& item) {
             world.company.Change(item, {{"Name", "Adjustments"}});
         },
         typed},
        {"renamed and priced there",
         [&](OfficeWorld& world, const std::string& item) {
             world.company.Change(item,
                                  {{"Name", "Adjustments"}, {"SalesAndPurchase/SalesPrice", pricedThere.ToFixed(2)}});
         },
         typed},
        {"renamed, and then the rate typed again in the host",
         [&](OfficeWorld& world, const std::string& item) {
             world.company.Change(item, {{"Name", "Adjustments"}});
             world.system.Advance(std::chrono::minutes(1));
             TypeRateOfCodes(world, item, retyped);
         },
         retyped},
    };
    for (const bool isEarlierOffice : {false, true}) {
        for (const bool isMostRecent : {false, true}) {
            for (const auto& [editName, edit, expected, losesTheAnswer] : kEdits) {
                SCOPED_TRACE(fmt::format("{}; {}; {}", editName, isMostRecent ? "most recent" : "options off",
                                         isEarlierOffice ? "an office that earlier versions left" : "a new office"));
                OfficeWorld world(GetParam());
                world.bridge.SetUsePreferencesKX(isMostRecent);
                ASSERT_TRUE(isEarlierOffice ? StartAsEarlierVersionsLeftIt(world) : world.RunOffice());
                const std::string lost = IdOf(world.company.Find("ItemService", name));
                const std::vector<std::string> codes = TopLevelCodes(world, name);
                ASSERT_THAT(codes, SizeIs(1));
                const std::string& code = codes.front();

                world.system.Advance(std::chrono::minutes(1));
                if (world.IsAustralian()) {
                    // That way sends no rate of the older table: the item's price comes from QuickBooks.
                    world.company.Change(lost, {{"SalesAndPurchase/SalesPrice", typed.ToFixed(2)}});
                    ASSERT_TRUE(world.Fetch(enActivities));
                } else {
                    TypeRateOfCodes(world, lost, typed);
                    ASSERT_TRUE(world.Send(enActivities));
                }
                ASSERT_EQ(PriceOfItem(world.company.Find("ItemService", lost)), typed);
                ASSERT_EQ(RateOfCode(world, code), typed);
                world.system.Advance(std::chrono::minutes(1));
                edit(world, lost);
                world.system.Advance(std::chrono::minutes(1));
                world.office.db.Execute(
                    Sql{"UPDATE invoice SET modify_date = ?", world.system.Now() + std::chrono::hours(5)});

                if (losesTheAnswer) {
                    EXPECT_FALSE(world.Send(enInvoices));
                    CallOff(world);
                }
                ASSERT_TRUE(world.Send(enInvoices));
                ASSERT_TRUE(world.Fetch(enAll));
                ASSERT_TRUE(world.Send(enAll));
                ASSERT_TRUE(world.Fetch(enAll));

                EXPECT_EQ(ExpectNoTwinOfTheSpecialItem(world), 1U);
                const Element added = world.company.Find("ItemService", name);
                ASSERT_TRUE(added);
                EXPECT_EQ(LinkOfCode(world, code), IdOf(added)) << "the code follows the new item";
                // Under most recent the code is dated after the new item, so that a refused modify loses no rate:
                // the host keeps it, and the next send of job codes gives it the item, but on the Australian way that
                // send reads the current table, which holds no rate that a fetch brought.
                const bool keepsRate = isMostRecent && !expected;
                const Currency addsPrice = world.IsAustralian() || world.country == "CA" ? 1 : 0;
                EXPECT_EQ(RateOfCode(world, code), keepsRate ? typed : expected.value_or(PriceOfItem(added)))
                    << "the host's rate";
                EXPECT_EQ(PriceOfItem(added), keepsRate && !world.IsAustralian() ? typed : expected.value_or(addsPrice))
                    << "QuickBooks' price";
                if (!expected) {
                    EXPECT_THAT(world.Log(), HasSubstr("Host ID = " + code + ", QuickBooks ID = " + IdOf(added)));
                }
                if (const Element renamed = world.company.Find("ItemService", "Adjustments")) {
                    const std::vector<std::string> own = TopLevelCodes(world, "Adjustments");
                    ASSERT_THAT(own, SizeIs(1)) << "the renamed item has a code of its own";
                    EXPECT_EQ(LinkOfCode(world, own.front()), IdOf(renamed));
                    EXPECT_EQ(RateOfCode(world, own.front()), PriceOfItem(renamed));
                    EXPECT_EQ(PriceOfItem(renamed), editName == kEdits[4].name ? pricedThere : typed);
                }
            }
        }
    }
}

// A QuickBooks user moves or renames "Adjustment", and the host holds, beside the job code that the first round's fetch
// made of it, a code of that name whose item QuickBooks lost. The next send of invoices adds "Adjustment" again, and
// the code of the lost item follows it rather than the one that still stands for the item moved or renamed, also where
// the fetch's code is found first by its key.
TEST_P(OfficeRun, LinksTheCodeOfALostItemBeforeTheCodeOfOneMovedOrRenamed) {
    const std::string name(kAdjustmentItem);
    for (const auto& [editName, edit] : std::span(kSpecialItemEdits).subspan(1)) {
        SCOPED_TRACE(editName);
        OfficeWorld world(GetParam());
        ASSERT_TRUE(world.RunOffice());
        world.system.Advance(std::chrono::minutes(1));
        const std::string held = IdOf(world.company.Find("ItemService", name));
        const std::vector<std::string> codes = TopLevelCodes(world, name);
        ASSERT_THAT(codes, SizeIs(1));
        const std::string lost =
            world.IsAustralian()
                ? world.office
                      .Add("Activity", "ActivityID", {{"ActivityID", "Old Adjustment:"}, {"ActivityCode", name}})
                      .key
                : world.office.AddJobCode(name).key;
        world.office.db.Execute(
            world.IsAustralian()
                ? Sql{"UPDATE Activity SET QBLinkID = ? WHERE ActivityID = ?", "80000099-1", lost}
                : Sql{"UPDATE pref_job_codes SET QBLinkID = ? WHERE pref_job_code_id = ?", "80000099-1", lost});
        edit(world.company, held);
        world.office.db.Execute(Sql{"UPDATE invoice SET modify_date = ?", world.system.Now() + std::chrono::hours(5)});

        ASSERT_TRUE(world.Send(enInvoices));
        const Element added = world.company.Find("ItemService", name);
        ASSERT_TRUE(added);
        ASSERT_NE(IdOf(added), held);
        EXPECT_EQ(LinkOfCode(world, lost), IdOf(added)) << "the code of the lost item follows the new one";
        EXPECT_EQ(LinkOfCode(world, codes.front()), held) << "the fetch's code stays with its item";
    }
}

/// The answers of QuickBooks without the expense line of that memo, as QuickBooks holds a bill whose line was removed.
void WithoutExpenseLine(OfficeWorld& world, const std::string& memo) {
    world.company.On("BillQueryRq").Always().Rewrite([memo](std::string answer) {
        for (std::size_t at = answer.find("<Memo>" + memo + "</Memo>"); at != std::string::npos;
             at = answer.find("<Memo>" + memo + "</Memo>")) {
            const std::size_t start = answer.rfind("<ExpenseLineRet>", at);
            const std::string close = "</ExpenseLineRet>";
            answer.erase(start, answer.find(close, at) + close.size() - start);
        }
        return answer;
    });
}

/// The options of both fetches of bills: "_OptNever", "_OptMostRecent" or none; or "IsSync", which makes the most
/// recent win whatever they say.
void SetBillOptions(OfficeWorld& world, std::string_view option) {
    world.bridge.SetUsePreferencesKX(true);
    world.bridge.SetIsSync(option == "IsSync");
    for (const std::string table : {"QBGET__Vendor Bill(QB)", "QBGET__Expense Log (QB)"}) {
        for (const std::string each : {"_OptNever", "_OptMostRecent"}) {
            world.office.SetSetting(table + each, each == option ? "True" : "False");
        }
    }
}

/// The id of the bill that has the expense line of that memo; the one-line bill has no number.
std::string BillOfExpenseLine(const OfficeWorld& world, const std::string& memo) {
    for (const Element& bill : world.company.All("Bill")) {
        for (const Element& line : bill.Children("ExpenseLineRet")) {
            if (line.Text("Memo") == memo) return IdOf(bill);
        }
    }
    return {};
}

/// The id of the bill that has the line of that description or memo.
std::string BillOfLine(const OfficeWorld& world, std::string_view description) {
    for (const Element& bill : world.company.All("Bill")) {
        for (const Element& line : bill.Children()) {
            if (line.Text("Desc") == description || line.Text("Memo") == description) return IdOf(bill);
        }
    }
    return {};
}

double CountIn(OfficeWorld& world, const Sql& query) {
    return world.office.db.Scalar(query).Double();
}

double BillableSlipsOf(OfficeWorld& world, const std::string& link) {
    return CountIn(world, Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ? AND charge_status_id = 1", link});
}

// Earlier versions wrote "From QuickBooks" over the reference of every bill that they fetched, the host's too, and
// wrote down no bill. So neither the host's ALD-1041 under that reference, nor R-2207 as an earlier version fetched it,
// is told for a fetch's: whatever QuickBooks' user does to their lines, under any options, the host's row stays, with
// what the host gave it, and the line's money is held once where a copy charges the same.
TEST_P(OfficeBillEdit, KeepsTheRowsOfABillThatNoFetchWasWrittenDownToHaveAdded) {
    if (GetParam() != std::string_view("US") && !IsAustralian()) GTEST_SKIP() << "Its way is the United States'.";
    const struct {
        std::string_view name;
        std::string number;
        std::string description;
        bool isHosts;
    } kBills[] = {{"the host's, marked by an earlier version", "ALD-1041", "Fixture schedule review", true},
                  {"fetched by an earlier version", "R-2207", "Courier to site", false}};
    enum class Edit { Remove, Copy, CopyOtherwise, InPlace };
    const struct {
        std::string_view name;
        Edit edit;
    } kEdits[] = {{"removed", Edit::Remove},
                  {"replaced by a copy", Edit::Copy},
                  {"replaced by a copy that charges otherwise", Edit::CopyOtherwise},
                  {"changed in place", Edit::InPlace}};
    const struct {
        std::string_view name;
        std::string_view option;
        bool isHostNewer = false;
    } kOptions[] = {{"off", ""},
                    {"most recent, QuickBooks newer", "_OptMostRecent"},
                    {"most recent, the host newer", "_OptMostRecent", true},
                    {"never overwrite", "_OptNever"},
                    {"IsSync, QuickBooks newer", "IsSync"}};
    for (const auto& [billName, number, description, isHosts] : kBills) {
        for (const auto& [editName, edit] : kEdits) {
            for (const auto& [optionName, option, isHostNewer] : kOptions) {
                SCOPED_TRACE(fmt::format("{}; {}; options {}", billName, editName, optionName));
                OfficeWorld world(GetParam());
                if (isHosts) {
                    world.office.db.Execute(
                        Sql{"UPDATE VendorBill SET BillRef = 'From QuickBooks' WHERE BillNumber = 'ALD-1041'"});
                    world.office.db.Execute(
                        Sql{"UPDATE TimeEntry SET TEDate = (SELECT BillDate FROM VendorBill WHERE BillNumber = "
                            "'ALD-1041') WHERE TEDescription = ?",
                            description});
                }
                ASSERT_TRUE(world.RunOffice());
                const Element bill = world.company.Find("Bill", number);
                ASSERT_TRUE(bill);
                if (!isHosts) {
                    ASSERT_TRUE(world.office.db.Exists(
                        Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBFETCHEDBILL_" + IdOf(bill)}));
                    world.office.db.Execute(
                        Sql{"DELETE FROM PLSTable WHERE ParamName = ?", "QBFETCHEDBILL_" + IdOf(bill)});
                    // Nor did an earlier version write down the lines of which a fetch made slips or rows.
                    world.office.db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamValue = ?", IdOf(bill)});
                }
                // Nor what the lines charged.
                world.office.db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName LIKE 'QBLINECHARGES_%'"});
                const std::string old = LineOfIn(world, number, description);
                ASSERT_FALSE(old.empty());
                const auto held = [&](const std::string& link) {
                    return CountIn(world, Sql{"SELECT (SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?) + (SELECT "
                                              "COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?)",
                                              link, link});
                };
                const Recordset row = world.office.db.Open(
                    Sql{"SELECT TEID AS id FROM TimeEntry WHERE QBLinkID = ? UNION SELECT ELID FROM ExpenseLog WHERE "
                        "QBLinkID = ?",
                        old, old});
                ASSERT_FALSE(row.Eof());
                const std::string key = row.Text("id");
                const double slips = BillableSlipsOf(world, old);

                SetBillOptions(world, option);
                const std::string copy = EditLineOf(world, number, description, [&](const Element& line) {
                    switch (edit) {
                        // Its last expense line cannot leave a bill by the sample QuickBooks' change; one that no job
                        // is charged with holds nothing in the host.
                        case Edit::Remove:
                            if (line.Name() == "ItemLineRet") return std::optional<sandbox::RecordField>();
                            return std::optional(Line("ExpenseLineRet", {{"AccountRef", line.Text("AccountRef/ListID")},
                                                                         {"Amount", line.Get("Amount")}}));
                        case Edit::Copy: return std::optional(Again(line, false));
                        case Edit::CopyOtherwise:
                            return std::optional(line.Name() == "ItemLineRet" ? Again(line, false, {{"Quantity", 5}})
                                                                              : Again(line, false, {{"Amount", 55}}));
                        case Edit::InPlace:
                            return std::optional(Again(
                                line, true, {{line.Name() == "ItemLineRet" ? "Desc" : "Memo", "Looked at again"}}));
                    }
                    return std::optional<sandbox::RecordField>();
                });
                if (isHostNewer) {
                    world.system.Advance(std::chrono::minutes(1));
                    const DateTime now = world.system.Now() + std::chrono::hours(5);
                    world.office.db.Execute(Sql{"UPDATE TimeEntry SET LastUpdated = ? WHERE QBLinkID = ?", now, old});
                    world.office.db.Execute(Sql{"UPDATE ExpenseLog SET LastUpdated = ? WHERE QBLinkID = ?", now, old});
                }
                ASSERT_TRUE(world.Fetch(enAll));
                ASSERT_TRUE(world.Fetch(enAll));

                EXPECT_TRUE(world.office.db.Exists(
                    Sql{"SELECT TEID FROM TimeEntry WHERE TEID = ? UNION SELECT ELID FROM ExpenseLog WHERE ELID = ?",
                        key, key}))
                    << "the row stays";
                EXPECT_EQ(held(old), 1);
                EXPECT_EQ(BillableSlipsOf(world, old), slips);
                if (edit == Edit::Copy) {
                    EXPECT_EQ(held(copy), 0) << "the copy is kept out";
                    EXPECT_EQ(BillableSlipsOf(world, copy), 0);
                    if (option != "_OptNever") {
                        EXPECT_THAT(world.Log(), HasSubstr("Skipping the line with TxnLineID = '" + copy +
                                                           "' of Bill No. " + number));
                    }
                }
                if (edit == Edit::Remove && (option.empty() || option == "IsSync")) {
                    EXPECT_THAT(world.Log(), HasSubstr("QBLinkID = '" + old + "' of Bill No. " + number +
                                                       " stays, because it was entered in the host, although the line "
                                                       "is no longer on the bill in QuickBooks"));
                }
                EXPECT_THAT(world.Log(),
                            Not(HasSubstr("QBLinkID = '" + old + "' of Bill No. " + number + " is deleted")));
            }
        }
    }
}

// On either way, under options that keep the row of an expense line as it is, a copy that QuickBooks' user puts in
// the line's place and that charges the same is kept out, with a log line, beside the row that stays: on the one-line
// bill and on R-2207 alike, the options on from the first round. On the qbXML way a fetch of the expense log alone
// makes the row first, and the host changes it before vendor bills are fetched.
TEST_P(OfficeBillEdit, KeepsOutTheCopyOfAnExpenseLineWhoseRowTheOptionsKeep) {
    const struct {
        std::string_view name;
        std::string_view option;
        bool isHostNewer = false;
    } kOptions[] = {{"never overwrite", "_OptNever"}, {"most recent, the host newer", "_OptMostRecent", true}};
    for (const auto& [optionName, option, isHostNewer] : kOptions) {
        for (const std::string description : {"Large format scans", "Courier to site"}) {
            SCOPED_TRACE(fmt::format("{}; {}", optionName, description));
            OfficeWorld world(GetParam());
            SetBillOptions(world, option);
            const auto touch = [&] {
                if (!isHostNewer) return;
                world.system.Advance(std::chrono::minutes(1));
                world.office.db.Execute(Sql{"UPDATE ExpenseLog SET LastUpdated = ? WHERE QBLinkID IS NOT NULL",
                                            world.system.Now() + std::chrono::hours(5)});
            };
            ASSERT_TRUE(world.Send(enAll));
            ASSERT_TRUE(world.Fetch(enExpenseLog));
            touch();
            ASSERT_TRUE(world.Fetch(enAll));
            const std::string number = BillOfExpenseLine(world, description);
            const std::string old = LineOfIn(world, number, description);
            ASSERT_FALSE(old.empty());
            const std::string copy =
                EditLineOf(world, number, description, [](const Element& line) { return Again(line, false); });
            touch();

            ASSERT_TRUE(world.Fetch(enAll));
            ASSERT_TRUE(world.Fetch(enAll));

            const auto rows = [&](const std::string& link) {
                return CountIn(world,
                               Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ? AND ELBillable <> 0", link});
            };
            EXPECT_EQ(rows(old), 1) << "the row that the options keep";
            EXPECT_EQ(rows(copy), 0) << "the copy is kept out";
            EXPECT_EQ(BillableSlipsOf(world, old) + BillableSlipsOf(world, copy), world.IsAustralian() ? 0 : 1);
            EXPECT_THAT(world.Log(), HasSubstr("Skipping the line with TxnLineID = '" + copy + "'"));
        }
    }
}

// A fetch brought the one-line bill's "Large format scans" of 120 and R-2207's "Plan prints": a row each, and on the
// SDK way a slip each. QuickBooks' user replaces the line by a copy that charges the same or otherwise, or removes it;
// the host's user then changes the row's cost, units, markup or description, or nothing, and leaves the slip. A row
// whose cost, units or markup the host changed stays under every option. Where the row stays, a copy that charges what
// the line did is kept out beside it, with its log line, whatever the host changed of the row; one that charges
// otherwise comes in. After both fetches the money of each line is held once where
// the copy charges the same, the row keeps what the host gave it, and a second round changes nothing.
TEST_P(OfficeBillEdit, KeepsOutTheCopyOfALineBesideItsRowThatTheHostChanged) {
    if (GetParam() == std::string_view("CA") || GetParam() == std::string_view("UK"))
        GTEST_SKIP() << "The American edition stands for the SDK way.";
    enum class HostEdit { Cost, Units, Markup, Description, Nothing };
    const struct {
        std::string_view name;
        HostEdit edit;
        std::optional<SqlLiteral<2>> change;  ///< given the time of the change, and the row's key
    } kHostEdits[] = {
        {"cost", HostEdit::Cost,
         SqlLiteral<2>{"UPDATE ExpenseLog SET ELCost = ELCost - 1, ELChgAmt = ELUnits * (ELCost - 1), LastUpdated = ? "
                       "WHERE ELID = ?"}},
        {"units", HostEdit::Units,
         SqlLiteral<2>{
             "UPDATE ExpenseLog SET ELUnits = ELUnits + 1, ELChgAmt = (ELUnits + 1) * ELCost, LastUpdated = ? WHERE "
             "ELID = ?"}},
        {"markup", HostEdit::Markup,
         SqlLiteral<2>{"UPDATE ExpenseLog SET ELMarkup = 10, LastUpdated = ? WHERE ELID = ?"}},
        {"description", HostEdit::Description,
         SqlLiteral<2>{
             "UPDATE ExpenseLog SET ELDescription = 'Checked with the printer', LastUpdated = ? WHERE ELID = ?"}},
        {"nothing", HostEdit::Nothing, std::nullopt},
    };
    enum class QuickBooksEdit { Copy, CopyOtherwise, Remove };
    const struct {
        std::string_view name;
        QuickBooksEdit edit;
    } kQuickBooksEdits[] = {{"a copy", QuickBooksEdit::Copy},
                            {"a copy that charges otherwise", QuickBooksEdit::CopyOtherwise},
                            {"removed", QuickBooksEdit::Remove}};
    for (const std::string description : {"Large format scans", "Plan prints"}) {
        const bool isItemLine = description == "Plan prints";
        for (const auto& [qbName, qbEdit] : kQuickBooksEdits) {
            // The last line of a bill cannot leave it by the sample QuickBooks' change.
            if (qbEdit == QuickBooksEdit::Remove && !isItemLine) continue;
            for (const auto& [hostName, hostEdit, change] : kHostEdits) {
                for (const std::string_view option : {"", "_OptMostRecent", "_OptNever"}) {
                    SCOPED_TRACE(fmt::format("{}; {}; the host changed {}; options {}", description, qbName, hostName,
                                             option.empty() ? "off" : option));
                    OfficeWorld world(GetParam());
                    ASSERT_TRUE(world.RunOffice());
                    Connection& db = world.office.db;
                    const std::string number = BillOfLine(world, description);
                    const std::string old = LineOfIn(world, number, description);
                    ASSERT_FALSE(old.empty());
                    const std::string key =
                        db.Scalar(Sql{"SELECT ELID FROM ExpenseLog WHERE QBLinkID = ?", old}).Text();
                    ASSERT_FALSE(key.empty()) << "the fetch made the line's row";
                    ASSERT_EQ(BillableSlipsOf(world, old), world.IsAustralian() ? 0 : 1);

                    const std::string copy = EditLineOf(world, number, description, [&](const Element& line) {
                        switch (qbEdit) {
                            case QuickBooksEdit::Copy: return std::optional(Again(line, false));
                            case QuickBooksEdit::CopyOtherwise:
                                return std::optional(isItemLine ? Again(line, false, {{"Quantity", 5}})
                                                                : Again(line, false, {{"Amount", 130}}));
                            case QuickBooksEdit::Remove: break;
                        }
                        return std::optional<sandbox::RecordField>();
                    });
                    // The host stamps its change, in UTC, after QuickBooks'.
                    if (change) {
                        world.system.Advance(std::chrono::minutes(1));
                        db.Execute(Sql{*change, world.system.Now() + std::chrono::hours(5), key});
                    }
                    const Recordset changed = db.Open(Sql{"SELECT * FROM ExpenseLog WHERE ELID = ?", key});
                    const std::vector<Value> given{changed["ELCost"], changed["ELUnits"], changed["ELMarkup"],
                                                   changed["ELDescription"]};
                    SetBillOptions(world, option);

                    const auto fetch = [&] {
                        ASSERT_TRUE(world.Fetch(enVendorBill));
                        ASSERT_TRUE(world.Fetch(enExpenseLog));
                    };
                    fetch();

                    const auto rows = [&](const std::string& link) {
                        return CountIn(world, Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?", link});
                    };
                    const auto held = [&](const std::string& link) {
                        return rows(link) + BillableSlipsOf(world, link);
                    };
                    // A row whose cost, units or markup the host changed stays under every option; one whose
                    // description alone it changed is told by its time alone.
                    const bool isRowKept = hostEdit == HostEdit::Cost || hostEdit == HostEdit::Units ||
                                           hostEdit == HostEdit::Markup || option == "_OptNever" ||
                                           (option == "_OptMostRecent" && hostEdit != HostEdit::Nothing);
                    EXPECT_EQ(rows(old), isRowKept ? 1 : 0) << "the row of the line that is gone";
                    EXPECT_LE(BillableSlipsOf(world, old), 1);
                    if (isRowKept) {
                        const Recordset kept = db.Open(Sql{"SELECT * FROM ExpenseLog WHERE ELID = ?", key});
                        ASSERT_FALSE(kept.Eof());
                        EXPECT_EQ((std::vector<Value>{kept["ELCost"], kept["ELUnits"], kept["ELMarkup"],
                                                      kept["ELDescription"]}),
                                  given)
                            << "with what the host gave it";
                    } else {
                        EXPECT_EQ(BillableSlipsOf(world, old), 0) << "the slip goes with its row";
                    }
                    if (!copy.empty()) {
                        EXPECT_LE(rows(copy), 1);
                        EXPECT_LE(BillableSlipsOf(world, copy), 1);
                        // Under never-overwrite the fetch of vendor bills passes over the bill, and the qbXML fetch
                        // of the expense log reads no item lines of bills: neither meets the copy.
                        const bool isMet = !world.IsAustralian() || !isItemLine || option != "_OptNever";
                        const std::string skipped = "Skipping the line with TxnLineID = '" + copy + "'";
                        if (!isRowKept) {
                            EXPECT_EQ(rows(copy), 1) << "the copy holds the line";
                            EXPECT_EQ(BillableSlipsOf(world, copy), world.IsAustralian() ? 0 : 1);
                        } else if (qbEdit == QuickBooksEdit::Copy) {
                            EXPECT_EQ(held(copy), 0) << "the copy is kept out beside the row";
                            if (isMet) {
                                EXPECT_THAT(world.Log(), HasSubstr(skipped));
                            }
                        } else {
                            EXPECT_EQ(held(copy) > 0, isMet) << "the copy comes in beside the row";
                            EXPECT_THAT(world.Log(), Not(HasSubstr(skipped)));
                        }
                    }

                    const auto counts = world.simulation.RowCounts();
                    fetch();
                    EXPECT_EQ(world.simulation.RowCounts(), counts) << "a second round changes nothing";
                }
            }
        }
    }
}

// Earlier versions wrote down nothing of what a fetched line charged. On such an office a copy of "Large format scans"
// comes in beside the row whose cost the host changed, as the row tells it alone, until a fetch of vendor bills has
// met the line again: from then on it is kept out. On the SDK way the line's slip, which a fetch of the expense log
// made as the line charged, tells the copy before that.
TEST_P(OfficeBillEdit, TellsTheCopyOfALineThatAnEarlierVersionFetchedOnceAFetchOfVendorBillsMetIt) {
    if (GetParam() == std::string_view("CA") || GetParam() == std::string_view("UK"))
        GTEST_SKIP() << "The American edition stands for the SDK way.";
    constexpr std::string_view kScans = "Large format scans";
    for (const bool isMetAgain : {false, true}) {
        SCOPED_TRACE(isMetAgain ? "met again by a fetch of vendor bills" : "not met since");
        OfficeWorld world(GetParam());
        ASSERT_TRUE(world.RunOffice());
        Connection& db = world.office.db;
        db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName LIKE 'QBLINECHARGES_%'"});
        SetBillOptions(world, "_OptMostRecent");
        if (isMetAgain) {
            ASSERT_TRUE(world.Fetch(enVendorBill));
        }
        const std::string number = BillOfLine(world, kScans);
        const std::string old = LineOfIn(world, number, kScans);
        const std::string copy =
            EditLineOf(world, number, kScans, [](const Element& line) { return Again(line, false); });
        world.system.Advance(std::chrono::minutes(1));
        db.Execute(Sql{"UPDATE ExpenseLog SET ELCost = 111, ELChgAmt = 111, LastUpdated = ? WHERE QBLinkID = ?",
                       world.system.Now() + std::chrono::hours(5), old});

        ASSERT_TRUE(world.Fetch(enVendorBill));
        ASSERT_TRUE(world.Fetch(enExpenseLog));

        EXPECT_EQ(db.Scalar(Sql{"SELECT ELCost FROM ExpenseLog WHERE QBLinkID = ?", old}).Money(), 111)
            << "the host's row stays as the host made it";
        const double copyHeld = CountIn(world, Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?", copy}) +
                                BillableSlipsOf(world, copy);
        if (isMetAgain || !world.IsAustralian()) {
            EXPECT_EQ(copyHeld, 0) << "the copy is kept out";
            EXPECT_THAT(world.Log(), HasSubstr("Skipping the line with TxnLineID = '" + copy + "'"));
        } else {
            EXPECT_GT(copyHeld, 0) << "the copy comes in beside the row";
        }
    }
}

// R-2207's "Plan prints", which the office holds by a row and, on the SDK way, a slip, is replaced in QuickBooks by a
// copy that charges the same or otherwise; the host's user then changes the line's slip, or on the qbXML way its row,
// or not. Whichever fetches follow, in whatever order and under whatever options, after each one the line's money is
// held once, by the rows and billable slips of the old line or by those of its copy: both only where the copy charges
// otherwise beside what the host changed. What the host changed stays.
TEST_P(OfficeBillEdit, HoldsAReplacedLineOnceAfterEachFetch) {
    if (GetParam() == std::string_view("CA") || GetParam() == std::string_view("UK"))
        GTEST_SKIP() << "The American edition stands for the SDK way.";
    const struct {
        std::string_view name;
        std::vector<enTables> fetches;
    } kOrders[] = {{"expense log alone", {enExpenseLog, enExpenseLog}},
                   {"vendor bills alone", {enVendorBill, enVendorBill}},
                   {"both", {enAll, enAll}},
                   {"expense log, then vendor bills", {enExpenseLog, enExpenseLog, enVendorBill, enExpenseLog}}};
    constexpr std::string_view kOptions[] = {"off", "_OptMostRecent", "_OptNever", "is-sync"};
    for (const bool chargesTheSame : {true, false}) {
        for (const bool isChanged : {false, true}) {
            for (const auto& [order, fetches] : kOrders) {
                for (const std::string_view option : kOptions) {
                    SCOPED_TRACE(fmt::format("{}, {}, {}, {}", chargesTheSame ? "charges the same" : "otherwise",
                                             isChanged ? "changed in the host" : "unchanged", order, option));
                    OfficeWorld world(GetParam());
                    ASSERT_TRUE(world.RunOffice());
                    Connection& db = world.office.db;
                    const std::string old = LineOfIn(world, "R-2207", "Plan prints");
                    ASSERT_FALSE(old.empty());
                    const std::string copy = EditLineOf(world, "R-2207", "Plan prints", [&](const Element& line) {
                        return chargesTheSame ? Again(line, false) : Again(line, false, {{"Quantity", 3}});
                    });
                    ASSERT_FALSE(copy.empty());
                    if (isChanged) {
                        world.system.Advance(std::chrono::minutes(1));
                        if (world.IsAustralian()) {
                            db.Execute(Sql{"UPDATE ExpenseLog SET ELMarkup = 5 WHERE QBLinkID = ?", old});
                        } else {
                            db.Execute(
                                Sql{"UPDATE time_expense SET notes = 'two more sheets', modified_by_id = ?, "
                                    "modify_date = ? WHERE QBLinkID = ?",
                                    kHostUser, world.system.Now() + std::chrono::hours(5), old});
                        }
                    }
                    if (option == "is-sync") {
                        world.bridge.SetIsSync(true);
                    } else if (option != "off") {
                        world.bridge.SetUsePreferencesKX(true);
                        for (const std::string table : {"QBGET__Vendor Bill(QB)", "QBGET__Expense Log (QB)"}) {
                            for (const std::string each : {"_OptNever", "_OptMostRecent"})
                                world.office.SetSetting(table + each, each == option ? "True" : "False");
                        }
                    }
                    const auto count = [&](const Sql& query) { return static_cast<int>(db.Scalar(query).Int()); };
                    const auto rows = [&](const std::string& link) {
                        return count(Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?", link}) +
                               count(Sql{"SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?", link});
                    };
                    const auto slips = [&](const std::string& link) {
                        return count(
                            Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ? AND charge_status_id = 1", link});
                    };
                    for (std::size_t step = 0; step < fetches.size(); ++step) {
                        SCOPED_TRACE(fmt::format("after fetch {}", step + 1));
                        ASSERT_TRUE(world.Fetch(fetches[step]));
                        for (const std::string& link : {old, copy}) {
                            EXPECT_LE(rows(link), 1) << link;
                            EXPECT_LE(slips(link), 1) << link;
                        }
                        const bool isOldHeld = rows(old) + slips(old) > 0;
                        const bool isCopyHeld = rows(copy) + slips(copy) > 0;
                        EXPECT_TRUE(isOldHeld || isCopyHeld) << "the line's money is held";
                        // A copy that charges otherwise comes in beside a line that stays.
                        if (chargesTheSame || (!isChanged && option != "_OptNever")) {
                            EXPECT_FALSE(isOldHeld && isCopyHeld) << "held on the old line and on its copy";
                        }
                        if (isChanged) {
                            EXPECT_EQ(count(world.IsAustralian()
                                                ? Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ? AND "
                                                      "ELMarkup = 5",
                                                      old}
                                                : Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ? AND "
                                                      "notes = 'two more sheets'",
                                                      old}),
                                      1)
                                << "the host's change stays";
                        }
                    }
                }
            }
        }
    }
}

// QuickBooks' user removes the only line of the one-line bill, or the courier line of R-2207, which keeps its other
// lines. Either line's row and slip go where a fetch made them and the options let QuickBooks win, with log lines; the
// options that keep them keep them.
TEST_P(OfficeBillEdit, RemovesTheRowAndSlipOfABillsOnlyLineAsOfAnyOtherLine) {
    for (const std::string_view option : {"", "_OptMostRecent", "_OptNever", "IsSync"}) {
        for (const std::string description : {"Large format scans", "Courier to site"}) {
            SCOPED_TRACE(fmt::format("options {}; {}", option.empty() ? "off" : option, description));
            OfficeWorld world(GetParam());
            ASSERT_TRUE(world.RunOffice());
            const std::string billId = BillOfExpenseLine(world, description);
            const std::string old = LineOfIn(world, billId, description);
            ASSERT_FALSE(old.empty());
            const double slips = world.IsAustralian() ? 0 : 1;
            ASSERT_EQ(BillableSlipsOf(world, old), slips);
            SetBillOptions(world, option);
            world.system.Advance(std::chrono::minutes(1));
            world.company.Change(billId, {{"Memo", "Lines checked"}});
            WithoutExpenseLine(world, description);

            ASSERT_TRUE(world.Fetch(enAll));

            const bool isGone = option != "_OptNever";
            EXPECT_EQ(CountIn(world, Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?", old}), isGone ? 0 : 1);
            EXPECT_EQ(BillableSlipsOf(world, old), isGone ? 0 : slips);
            if (isGone) {
                EXPECT_THAT(world.Log(), HasSubstr("The ExpenseLog row with QBLinkID = '" + old + "' of Bill No. "));
                EXPECT_THAT(world.Log(), HasSubstr("is deleted, with any slip of its line, because the line is no "
                                                   "longer on the bill in QuickBooks"));
            }
            const auto rows = world.simulation.RowCounts();
            ASSERT_TRUE(world.Fetch(enAll));
            EXPECT_EQ(world.simulation.RowCounts(), rows) << "a further fetch changes nothing";
        }
    }
}

// Only the expense log was fetched when QuickBooks' user removed the only line of the bill without a number. A fetch of
// vendor bills that lets QuickBooks win does not add the bill, as no line of it is left to reach a job, but still
// takes what the fetch of the expense log made of the line: on the qbXML way its row, on the SDK way its slip.
TEST_P(OfficeBillEdit, RemovesWhatAFetchOfTheExpenseLogMadeOfTheOnlyLineOfABillThatTheFetchDoesNotAdd) {
    for (const std::string_view option : {"", "_OptMostRecent", "_OptNever", "IsSync"}) {
        SCOPED_TRACE(fmt::format("options {}", option.empty() ? "off" : option));
        OfficeWorld world(GetParam());
        ASSERT_TRUE(world.Fetch(enExpenseLog));
        const std::string billId = BillOfExpenseLine(world, "Large format scans");
        const std::string old = LineOfIn(world, billId, "Large format scans");
        ASSERT_FALSE(old.empty());
        const auto held = [&](const std::string& link) {
            return world.IsAustralian()
                       ? CountIn(world, Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?", link})
                       : BillableSlipsOf(world, link);
        };
        ASSERT_EQ(held(old), 1);
        SetBillOptions(world, option);
        world.system.Advance(std::chrono::minutes(1));
        world.company.Change(billId, {{"Memo", "Lines checked"}});
        WithoutExpenseLine(world, "Large format scans");

        ASSERT_TRUE(world.Fetch(enVendorBill));

        const bool isGone = option != "_OptNever";
        EXPECT_EQ(held(old), isGone ? 0 : 1);
        EXPECT_FALSE(world.office.db.Exists(Sql{"SELECT * FROM VendorBill WHERE QBLinkID = ?", billId}));
        if (isGone) {
            EXPECT_THAT(world.Log(), HasSubstr("QBLinkID = '" + old + "' of the bill with TxnID = '" + billId +
                                               "' is deleted, because the line is no longer on the bill in "
                                               "QuickBooks"));
        }
        const auto rows = world.simulation.RowCounts();
        ASSERT_TRUE(world.Fetch(enVendorBill));
        EXPECT_EQ(world.simulation.RowCounts(), rows) << "a further fetch changes nothing";
    }
}

// "Drawings to the planning office" went out from the host as a slip, and so as a line of a bill; the host's user then
// changes the slip, its units and total or only a note, and QuickBooks' user replaces the line with a copy. A copy that
// charges what the line did, or what the slip now does, is kept out beside the slip, with its log line: the slip holds
// the line's money, with what the host made of it. One that charges otherwise comes in beside it. Where QuickBooks'
// user changed the line's charge first, and a fetch met it, the copy is told by that charge.
TEST_P(OfficeBillEdit, KnowsTheCopyOfASentSlipsLineByWhatTheLineChargedAfterTheHostChangedTheSlip) {
    constexpr std::string_view kDrawings = "Drawings to the planning office";
    enum class Copy { AsTheLine, AsTheSlip, Otherwise };
    const struct {
        std::string_view name;
        bool isLineChangedFirst;
        bool isChargeChanged;
        Copy copy;
    } kCases[] = {
        {"units changed, copy as the line", false, true, Copy::AsTheLine},
        {"units changed, copy as the slip now", false, true, Copy::AsTheSlip},
        {"units changed, copy otherwise", false, true, Copy::Otherwise},
        {"noted, copy as the line", false, false, Copy::AsTheLine},
        {"line changed and fetched, then units changed, copy as the line", true, true, Copy::AsTheLine},
    };
    const struct {
        std::string_view name;
        std::vector<enTables> fetches;
    } kFetches[] = {{"all", {enAll}}, {"the expense log alone", {enExpenseLog}}};
    for (const auto& [name, isLineChangedFirst, isChargeChanged, copyKind] : kCases) {
        for (const std::string_view option : {"", "_OptMostRecent"}) {
            for (const auto& [fetchName, fetches] : kFetches) {
                SCOPED_TRACE(fmt::format("{}; options {}; {}", name, option.empty() ? "off" : option, fetchName));
                OfficeWorld world(GetParam());
                KnowSlipsInTheOlderTables(world);
                Connection& db = world.office.db;
                ASSERT_TRUE(world.Send(enAll));
                ASSERT_TRUE(world.Send(enExpenseLog));
                CPLQBBridge::SetPassedID({});
                const Recordset slip = db.Open(Sql{"SELECT * FROM time_expense WHERE description = ?", kDrawings});
                const std::string slipId = slip.Text("time_expense_id");
                const std::string old = slip.Text("QBLinkID");
                ASSERT_FALSE(old.empty());
                const Currency rate = slip["bill_rate"].Money();
                std::string billId;
                for (const Element& bill : world.company.All("Bill")) {
                    for (const Element& line : bill.Children("ItemLineRet")) {
                        if (line.Text("TxnLineID") == old) billId = IdOf(bill);
                    }
                }
                ASSERT_FALSE(billId.empty());
                const auto charging = [&](double units) {
                    return sandbox::RecordFields{{"Quantity", units}, {"Amount", rate * units}};
                };
                double lineUnits = slip["hours"].Double();
                if (isLineChangedFirst) {
                    lineUnits += 2;
                    EditLineOf(world, billId, kDrawings,
                               [&](const Element& line) { return Again(line, true, charging(lineUnits)); });
                    ASSERT_TRUE(world.Fetch(enAll));
                    // An Australian host keeps the slip's twin in ExpenseLog, which follows the line in its place.
                    ASSERT_EQ(db.Scalar(world.IsAustralian()
                                            ? Sql{"SELECT ELUnits FROM ExpenseLog WHERE ELID = ?", slipId}
                                            : Sql{"SELECT hours FROM time_expense WHERE time_expense_id = ?", slipId})
                                  .Double(),
                              lineUnits)
                        << "the slip follows its line";
                }
                // The host stamps the change with its user, in UTC, which is hours after the line's.
                const double slipUnits = lineUnits + (isChargeChanged ? 1 : 0);
                world.system.Advance(std::chrono::minutes(1));
                db.Execute(
                    Sql{"UPDATE time_expense SET hours = ?, total = ?, notes = 'sent on Monday', "
                        "modified_by_id = ?, modify_date = ? WHERE time_expense_id = ?",
                        slipUnits, rate * slipUnits, kHostUser, world.system.Now() + std::chrono::hours(5), slipId});
                SetBillOptions(world, option);
                const std::string copy = EditLineOf(world, billId, kDrawings, [&](const Element& line) {
                    switch (copyKind) {
                        case Copy::AsTheLine: return std::optional(Again(line, false));
                        case Copy::AsTheSlip: return std::optional(Again(line, false, charging(slipUnits)));
                        case Copy::Otherwise: return std::optional(Again(line, false, charging(slipUnits + 4)));
                    }
                    return std::optional<sandbox::RecordField>();
                });
                ASSERT_FALSE(copy.empty());

                for (const enTables each : fetches) ASSERT_TRUE(world.Fetch(each));

                const auto count = [&](const Sql& query) { return db.Scalar(query).Double(); };
                const Recordset kept = db.Open(Sql{"SELECT * FROM time_expense WHERE time_expense_id = ?", slipId});
                ASSERT_FALSE(kept.Eof()) << "the sent slip stays";
                EXPECT_EQ(kept["hours"].Double(), slipUnits) << "with what the host made of it";
                EXPECT_EQ(kept.Text("QBLinkID"), old);
                const double copyHeld =
                    count(Sql{"SELECT (SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?) + (SELECT COUNT(*) FROM "
                              "ExpenseLog WHERE QBLinkID = ?) + (SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ?)",
                              copy, copy, copy});
                // The Australian fetch of the expense log makes nothing of a bill's item lines.
                const bool isMet = fetches.front() == enAll || !world.IsAustralian();
                if (copyKind == Copy::Otherwise) {
                    EXPECT_EQ(copyHeld > 0, isMet) << "the copy comes in beside the slip";
                } else {
                    EXPECT_EQ(copyHeld, 0) << "the copy is kept out";
                }
                if (copyKind != Copy::Otherwise && isMet) {
                    EXPECT_THAT(world.Log(), AllOf(HasSubstr("Skipping the line with TxnLineID = '" + copy + "'"),
                                                   HasSubstr("QBLinkID = '" + old +
                                                             "', whose place it takes, went out from the host as a "
                                                             "slip, and the two would count the same money twice")));
                }
                const auto rows = world.simulation.RowCounts();
                for (const enTables each : fetches) ASSERT_TRUE(world.Fetch(each));
                EXPECT_EQ(world.simulation.RowCounts(), rows) << "a further fetch changes nothing";
            }
        }
    }
}

// ALD-1041 was entered in the host and sent. QuickBooks' user replaces its "Fixture schedule review" by a copy that
// charges otherwise, which a fetch brings in beside the host's row, and then edits the copy. The copy's row and slip
// are a fetch's although the bill is the host's: they go with the copy where nobody in the host changed them and the
// options let QuickBooks win, and stay otherwise. The host's own row stays whatever happens.
TEST_P(OfficeBillEdit, RemovesWhatAFetchMadeOfALineThatQuickBooksAddedToTheHostsOwnBill) {
    enum class Edit { Remove, Copy, InPlace };
    const struct {
        std::string_view name;
        Edit edit;
        std::string_view option;
        std::string_view hostChange;  ///< "row" or "slip", where the host's user changed the copy's
        bool isGone;
    } kCases[] = {
        {"removed", Edit::Remove, "", "", true},
        {"removed, IsSync", Edit::Remove, "IsSync", "", true},
        {"removed, most recent", Edit::Remove, "_OptMostRecent", "", true},
        {"removed, never overwrite", Edit::Remove, "_OptNever", "", false},
        {"removed, the host changed its row", Edit::Remove, "", "row", false},
        {"removed, the host changed its slip", Edit::Remove, "", "slip", false},
        {"replaced by its own copy", Edit::Copy, "", "", true},
        {"changed in place", Edit::InPlace, "", "", false},
    };
    for (const auto& [name, edit, option, hostChange, isGone] : kCases) {
        if (hostChange == "slip" && IsAustralian()) continue;  // the qbXML way makes no slips
        SCOPED_TRACE(name);
        OfficeWorld world(GetParam());
        ASSERT_TRUE(world.RunOffice());
        const std::string number = "ALD-1041";
        const std::string description = "Fixture schedule review";
        const std::string old = LineOfIn(world, number, description);
        ASSERT_FALSE(old.empty());
        const std::string hosts =
            world.office.db.Scalar(Sql{"SELECT TEID FROM TimeEntry WHERE QBLinkID = ?", old}).Text();
        ASSERT_FALSE(hosts.empty());
        const std::string copy = EditLineOf(world, number, description, [](const Element& line) {
            return Again(line, false, {{"Quantity", 5}});
        });
        ASSERT_TRUE(world.Fetch(enAll));
        const auto held = [&](const std::string& link) {
            return CountIn(world, Sql{"SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?", link}) +
                   BillableSlipsOf(world, link);
        };
        const double heldOfCopy = held(copy);
        ASSERT_EQ(CountIn(world, Sql{"SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?", copy}), 1)
            << "the copy comes in beside the host's row";

        SetBillOptions(world, option);
        if (hostChange == "row") {
            world.office.db.Execute(Sql{"UPDATE TimeEntry SET TEMemo = 'checked on site' WHERE QBLinkID = ?", copy});
        } else if (hostChange == "slip") {
            world.office.db.Execute(
                Sql{"UPDATE time_expense SET notes = 'checked on site', modified_by_id = ? WHERE QBLinkID = ?",
                    kHostUser, copy});
        }
        const std::string next = EditLineOf(world, number, description, [&](const Element& line) {
            switch (edit) {
                case Edit::Remove: return std::optional<sandbox::RecordField>();
                case Edit::Copy: return std::optional(Again(line, false));
                case Edit::InPlace: return std::optional(Again(line, true, {{"Desc", "Fixture schedule, again"}}));
            }
            return std::optional<sandbox::RecordField>();
        });
        ASSERT_TRUE(world.Fetch(enAll));

        EXPECT_TRUE(
            world.office.db.Exists(Sql{"SELECT TEID FROM TimeEntry WHERE TEID = ? AND QBLinkID = ?", hosts, old}))
            << "the host's row stays";
        EXPECT_EQ(held(copy), isGone ? 0 : heldOfCopy);
        if (edit == Edit::Copy) {
            EXPECT_EQ(held(next), heldOfCopy) << "the copy's own copy holds its money once";
        }
        if (isGone) {
            EXPECT_THAT(world.Log(), HasSubstr("The TimeEntry row with QBLinkID = '" + copy + "' of Bill No. " +
                                               number + " is deleted"));
        } else if (!hostChange.empty()) {
            EXPECT_THAT(world.Log(), HasSubstr("The TimeEntry row with QBLinkID = '" + copy + "' of Bill No. " +
                                               number + " stays, because"));
        }
        const auto rows = world.simulation.RowCounts();
        ASSERT_TRUE(world.Fetch(enAll));
        EXPECT_EQ(world.simulation.RowCounts(), rows) << "a further fetch changes nothing";
    }
}

// QuickBooks' user adds to the host's ALD-1041 an expense line like R-2207's "Courier to site", and a fetch of the
// expense log, then one of vendor bills, bring it in; on the qbXML way the first writes its row. When the user removes
// it again, its row and slip go, as those of any line that a fetch brought in.
TEST_P(OfficeBillEdit, RemovesWhatAFetchMadeOfAnExpenseLineThatQuickBooksAddedToTheHostsOwnBill) {
    ASSERT_TRUE(RunOffice());
    Element courier;
    for (const Element& line : company.Find("Bill", "R-2207").Children("ExpenseLineRet")) {
        if (line.Text("Memo") == "Courier to site") courier = line;
    }
    ASSERT_TRUE(courier);
    const Element bill = company.Find("Bill", "ALD-1041");
    sandbox::RecordFields lines;
    for (const Element& line : bill.Children()) {
        if (line.Name().ends_with("LineRet")) lines.push_back(Again(line, true));
    }
    lines.push_back(Again(courier, false, {{"Memo", "Courier to the museum"}}));
    system.Advance(std::chrono::minutes(1));
    company.Change(IdOf(bill), lines);
    const std::string added = LineOf("ALD-1041", "Courier to the museum");
    ASSERT_FALSE(added.empty());
    ASSERT_TRUE(Fetch(enExpenseLog));
    ASSERT_TRUE(Fetch(enVendorBill));
    ASSERT_EQ(RowsOf(added), 1);
    const double slips = IsAustralian() ? 0 : 1;
    ASSERT_EQ(BillableSlipsOf(*this, added), slips);
    const double hostsRows = Count(Sql{
        "SELECT (SELECT COUNT(*) FROM TimeEntry WHERE VendorBillID = (SELECT VendorBillID FROM VendorBill WHERE "
        "BillNumber = 'ALD-1041')) + (SELECT COUNT(*) FROM ExpenseLog WHERE VendorBillID = (SELECT VendorBillID FROM "
        "VendorBill WHERE BillNumber = 'ALD-1041'))"});

    // The bill's only expense line cannot leave it by the sample QuickBooks' change; one that no job is charged with
    // holds nothing in the host.
    EditLine("ALD-1041", "Courier to the museum", [](const Element& line) {
        return std::optional(
            Line("ExpenseLineRet", {{"AccountRef", line.Text("AccountRef/ListID")}, {"Amount", line.Get("Amount")}}));
    });
    ASSERT_TRUE(Fetch(enAll));

    EXPECT_EQ(RowsOf(added), 0);
    EXPECT_EQ(BillableSlipsOf(*this, added), 0);
    EXPECT_EQ(Count(Sql{"SELECT (SELECT COUNT(*) FROM TimeEntry WHERE VendorBillID = (SELECT VendorBillID FROM "
                        "VendorBill WHERE BillNumber = 'ALD-1041')) + (SELECT COUNT(*) FROM ExpenseLog WHERE "
                        "VendorBillID = (SELECT VendorBillID FROM VendorBill WHERE BillNumber = 'ALD-1041'))"}),
              hostsRows - 1)
        << "the host's rows stay";
    EXPECT_THAT(Log(), HasSubstr("The ExpenseLog row with QBLinkID = '" + added + "' of Bill No. ALD-1041 is deleted"));
}

// A fetch of the expense log alone brings R-2207's "Courier to site" while the host does not hold the bill as a vendor
// bill: a slip, or on the qbXML way a row of ExpenseLog. QuickBooks' user then removes or replaces the line. Whether
// the expense log or the vendor bills are fetched next, the old line's slip or row goes where nobody in the host
// changed it and the options let QuickBooks win, and the line's money is held once. So it is too where an earlier
// version wrote down the line by its TxnLineID alone, not in the rows of its bill.
TEST_P(OfficeBillEdit, RemovesWhatAFetchOfTheExpenseLogMadeOfALineOfABillThatTheHostDidNotHold) {
    enum class Edit { Remove, Copy, CopyOtherwise };
    const struct {
        std::string_view name;
        Edit edit;
        std::string_view option;
        bool isChangedInHost;
        bool isGone;
        bool isByLineAlone = false;
    } kCases[] = {
        {"removed", Edit::Remove, "", false, true},
        {"removed, written down by the line alone", Edit::Remove, "", false, true, true},
        {"removed, never overwrite, written down by the line alone", Edit::Remove, "_OptNever", false, false, true},
        {"replaced by a copy, written down by the line alone", Edit::Copy, "", false, true, true},
        {"removed, IsSync", Edit::Remove, "IsSync", false, true},
        {"removed, never overwrite", Edit::Remove, "_OptNever", false, false},
        {"removed, changed in the host", Edit::Remove, "", true, false},
        {"replaced by a copy", Edit::Copy, "", false, true},
        {"replaced by a copy that charges otherwise", Edit::CopyOtherwise, "", false, true},
    };
    for (const auto& [name, edit, option, isChangedInHost, isGone, isByLineAlone] : kCases) {
        for (const bool isExpenseLogNext : {true, false}) {
            SCOPED_TRACE(fmt::format("{}; {} next", name, isExpenseLogNext ? "the expense log" : "vendor bills"));
            OfficeWorld world(GetParam());
            ASSERT_TRUE(world.Fetch(enExpenseLog));
            const std::string old = LineOfIn(world, "R-2207", "Courier to site");
            ASSERT_FALSE(old.empty());
            if (isByLineAlone) {
                const std::string bill = IdOf(world.company.Find("Bill", "R-2207"));
                ASSERT_TRUE(world.office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ? AND ParamValue = ?",
                                                       "QBFETCHEDLINE_" + old, bill}));
                world.office.db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName IN (?, 'PLQB_FETCHEDLINESLISTED')",
                                            "QBFETCHEDLINES_" + bill});
            }
            ASSERT_FALSE(world.office.db.Exists(Sql{"SELECT VendorBillID FROM VendorBill WHERE QBLinkID = ?",
                                                    IdOf(world.company.Find("Bill", "R-2207"))}));
            // The qbXML way holds the expense lines of bills in rows of ExpenseLog.
            const auto held = [&](const std::string& link) {
                return world.IsAustralian()
                           ? CountIn(world, Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?", link})
                           : BillableSlipsOf(world, link);
            };
            ASSERT_EQ(held(old), 1);
            if (isChangedInHost) {
                world.office.db.Execute(Sql{"UPDATE ExpenseLog SET ELMarkup = 10 WHERE QBLinkID = ?", old});
                world.office.db.Execute(
                    Sql{"UPDATE time_expense SET notes = 'sent twice', modified_by_id = ? WHERE QBLinkID = ?",
                        kHostUser, old});
            }
            SetBillOptions(world, option);
            const std::string copy = EditLineOf(world, "R-2207", "Courier to site", [&](const Element& line) {
                switch (edit) {
                    // Its last expense line cannot leave a bill by the sample QuickBooks' change; one that no job is
                    // charged with holds nothing in the host.
                    case Edit::Remove:
                        return std::optional(Line("ExpenseLineRet", {{"AccountRef", line.Text("AccountRef/ListID")},
                                                                     {"Amount", line.Get("Amount")}}));
                    case Edit::Copy: return std::optional(Again(line, false));
                    case Edit::CopyOtherwise: return std::optional(Again(line, false, {{"Amount", 50}}));
                }
                return std::optional<sandbox::RecordField>();
            });

            ASSERT_TRUE(world.Fetch(isExpenseLogNext ? enExpenseLog : enVendorBill));
            ASSERT_TRUE(world.Fetch(enAll));

            EXPECT_EQ(held(old), isGone ? 0 : 1);
            if (isGone) {
                EXPECT_THAT(world.Log(), HasSubstr("QBLinkID = '" + old + "' of the bill with TxnID = '" +
                                                   IdOf(world.company.Find("Bill", "R-2207")) +
                                                   "' is deleted, because the line is no longer on the bill in "
                                                   "QuickBooks"));
            }
            if (edit != Edit::Remove) {
                EXPECT_EQ(held(old) + held(copy), 1) << "the line's money is held once";
            }
            const auto rows = world.simulation.RowCounts();
            ASSERT_TRUE(world.Fetch(enAll));
            EXPECT_EQ(world.simulation.RowCounts(), rows) << "a further fetch changes nothing";
        }
    }
}

// A fetch of the expense log made the slip of R-2207's "Courier to site", or on the qbXML way its row, and no fetch of
// vendor bills has given the line a row of the bill: the line left the bill before a fetch under never-overwrite added
// the bill, or it is a copy charging otherwise that QuickBooks put in the place of a line of the bill that the host
// held, and that only the expense log met. When QuickBooks' user removes the line, what the fetch made of it goes once
// the options let QuickBooks win, whichever fetch comes next, unless the host had a hand in it.
TEST_P(OfficeBillEdit, RemovesWhatAFetchOfTheExpenseLogMadeOfALineThatNoRowOfTheHostsBillHolds) {
    const struct {
        std::string_view name;
        bool isCopyOnHeldBill;
        std::string_view option;
        bool isChangedInHost;
        bool isGone;
    } kCases[] = {
        {"removed before the bill came, options off", false, "", false, true},
        {"removed before the bill came, most recent", false, "_OptMostRecent", false, true},
        {"removed before the bill came, IsSync", false, "IsSync", false, true},
        {"removed before the bill came, changed in the host", false, "", true, false},
        {"a copy removed, options off", true, "", false, true},
        {"a copy removed, most recent", true, "_OptMostRecent", false, true},
        {"a copy removed, never overwrite", true, "_OptNever", false, false},
        {"a copy removed, changed in the host", true, "", true, false},
    };
    for (const auto& [name, isCopyOnHeldBill, option, isChangedInHost, isGone] : kCases) {
        for (const bool isExpenseLogNext : {true, false}) {
            SCOPED_TRACE(fmt::format("{}; {} next", name, isExpenseLogNext ? "the expense log" : "vendor bills"));
            OfficeWorld world(GetParam());
            const std::string bill = IdOf(world.company.Find("Bill", "R-2207"));
            const auto held = [&](const std::string& link) {
                return world.IsAustralian()
                           ? CountIn(world, Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?", link})
                           : BillableSlipsOf(world, link);
            };
            // Its last expense line cannot leave a bill by the sample QuickBooks' change; one that no job is charged
            // with holds nothing in the host.
            const auto remove = [&](const Element& line) {
                return std::optional(Line("ExpenseLineRet", {{"AccountRef", line.Text("AccountRef/ListID")},
                                                             {"Amount", line.Get("Amount")}}));
            };
            std::string line;
            if (isCopyOnHeldBill) {
                ASSERT_TRUE(world.Fetch(enAll));
                line = EditLineOf(world, "R-2207", "Courier to site", [](const Element& old) {
                    return std::optional(Again(old, false, {{"Amount", 50}}));
                });
                ASSERT_TRUE(world.Fetch(enExpenseLog));
                ASSERT_EQ(held(line), 1) << "the copy comes in";
                SetBillOptions(world, option);
                EditLineOf(world, "R-2207", "Courier to site", remove);
            } else {
                ASSERT_TRUE(world.Fetch(enExpenseLog));
                line = LineOfIn(world, "R-2207", "Courier to site");
                EditLineOf(world, "R-2207", "Courier to site", remove);
                SetBillOptions(world, "_OptNever");
                ASSERT_TRUE(world.Fetch(enVendorBill));
                ASSERT_TRUE(world.office.db.Exists(Sql{"SELECT * FROM VendorBill WHERE QBLinkID = ?", bill}));
                ASSERT_EQ(held(line), 1) << "nothing linked is overwritten";
                SetBillOptions(world, option);
            }
            ASSERT_FALSE(line.empty());
            if (isChangedInHost) {
                world.office.db.Execute(Sql{"UPDATE ExpenseLog SET ELMarkup = 10 WHERE QBLinkID = ?", line});
                world.office.db.Execute(
                    Sql{"UPDATE time_expense SET notes = 'sent twice', modified_by_id = ? WHERE QBLinkID = ?",
                        kHostUser, line});
            }
            world.system.Advance(std::chrono::minutes(1));

            ASSERT_TRUE(world.Fetch(isExpenseLogNext ? enExpenseLog : enVendorBill));

            EXPECT_EQ(held(line), isGone ? 0 : 1);
            if (isGone) {
                // On the qbXML way a row that joined the bill when it came goes as the bill's.
                EXPECT_THAT(world.Log(),
                            testing::AnyOf(HasSubstr("QBLinkID = '" + line + "' of the bill with TxnID = '" + bill +
                                                     "' is deleted, because the line is no longer on the bill"),
                                           HasSubstr("QBLinkID = '" + line + "' of Bill No. R-2207 is deleted")));
            }
            ASSERT_TRUE(world.Fetch(enAll));
            EXPECT_EQ(held(line), isGone ? 0 : 1);
            const auto rows = world.simulation.RowCounts();
            ASSERT_TRUE(world.Fetch(enAll));
            EXPECT_EQ(world.simulation.RowCounts(), rows) << "a further fetch changes nothing";
        }
    }
}

// ALD-1052 was entered in the host and sent, its "Site walk with the curator" as a row of 2 hours. QuickBooks' user
// makes the line 3 hours, and a fetch of the expense log alone meets it, so that only the line's slip tells the 3
// hours. When the user then replaces the line by a copy, the host's row stays, with its slip, and a copy of those 3
// hours is kept out, whichever fetch comes next, so that the line's money is held once; a copy that charges otherwise
// comes in.
TEST_P(OfficeBillEdit, KeepsOutTheCopyOfALineOfTheHostsBillThatChargesWhatItsSlipDoes) {
    if (IsAustralian()) GTEST_SKIP() << "the qbXML way makes no slips of the item lines of bills";
    const std::string walk = "Site walk with the curator";
    for (const bool isFetchedBefore : {false, true}) {
        for (const bool isSameCharge : {true, false}) {
            for (const bool isExpenseLogNext : {true, false}) {
                SCOPED_TRACE(fmt::format("{}; {}; {} next", isFetchedBefore ? "after a round" : "sent alone",
                                         isSameCharge ? "a copy" : "a copy that charges otherwise",
                                         isExpenseLogNext ? "the expense log" : "vendor bills"));
                OfficeWorld world(GetParam());
                ASSERT_TRUE(isFetchedBefore ? world.RunOffice() : world.Send(enAll));
                const std::string old = EditLineOf(world, "ALD-1052", walk, [](const Element& line) {
                    return std::optional(Again(line, true, {{"Quantity", 3}, {"Amount", 255}}));
                });
                ASSERT_TRUE(old.empty()) << "the line keeps its id";
                const std::string line = LineOfIn(world, "ALD-1052", walk);
                ASSERT_TRUE(world.Fetch(enExpenseLog));
                ASSERT_EQ(BillableSlipsOf(world, line), 1);
                const std::string copy = EditLineOf(world, "ALD-1052", walk, [&](const Element& each) {
                    return std::optional(isSameCharge ? Again(each, false)
                                                      : Again(each, false, {{"Quantity", 4}, {"Amount", 340}}));
                });

                ASSERT_TRUE(world.Fetch(isExpenseLogNext ? enExpenseLog : enVendorBill));
                ASSERT_TRUE(world.Fetch(enAll));

                const auto count = [&](const Sql& query) { return CountIn(world, query); };
                EXPECT_EQ(count(Sql{"SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ? AND TEHours = 2", line}), 1)
                    << "the host's row stays";
                EXPECT_EQ(BillableSlipsOf(world, line), 1);
                EXPECT_EQ(count(Sql{"SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?", copy}), isSameCharge ? 0 : 1);
                EXPECT_EQ(BillableSlipsOf(world, copy), isSameCharge ? 0 : 1);
                if (isSameCharge) {
                    EXPECT_THAT(world.Log(),
                                HasSubstr(": Skipping the line with TxnLineID = '" + copy +
                                          "' of Bill No. ALD-1052, because the TimeEntry row with QBLinkID = '" + line +
                                          "', whose place it takes, was entered in the host"));
                }
                const auto rows = world.simulation.RowCounts();
                ASSERT_TRUE(world.Fetch(enAll));
                EXPECT_EQ(world.simulation.RowCounts(), rows) << "a further fetch changes nothing";
            }
        }
    }
}

// The first round made the retainer account and charge item in QuickBooks and brought them into the host. A QuickBooks
// user deletes the item, or the item and its account, or books the item to another account and deletes the account;
// the next send of invoices or payments adds what is missing again. Whichever sends and fetches follow, QuickBooks
// holds one of each and no numbered twin, and every host row of either stands for the one that QuickBooks holds.
TEST_P(OfficeRun, KeepsOneRetainerAccountAndItemWhereQuickBooksLostThem) {
    const Order kOrders[] = {
        {"payments sent alone, then a fetch and a send", {{true, enPayments}, {false, enAll}, {true, enAll}}},
        {"invoices sent alone, then a fetch and a send", {{true, enInvoices}, {false, enAll}, {true, enAll}}},
        {"payments sent alone, then expense codes and accounts",
         {{true, enPayments}, {true, enExpenseCodes}, {true, enAccounts}}},
        {"a send, then a fetch", {{true, enAll}, {false, enAll}}},
        {"a fetch, then a send", {{false, enAll}, {true, enAll}}}};
    const auto remove = [](OfficeWorld& world, std::string_view kind, std::string_view name) {
        world.company.Remove(IdOf(world.company.Find(kind, std::string(name))));
    };
    const struct {
        std::string_view name;
        std::function<void(OfficeWorld&)> edit;
    } kEdits[] = {
        {"item deleted", [&](OfficeWorld& world) { remove(world, "ItemOtherCharge", kRetainerChargeItem); }},
        {"item and account deleted",
         [&](OfficeWorld& world) {
             remove(world, "ItemOtherCharge", kRetainerChargeItem);
             remove(world, "Account", kRetainerAccount);
         }},
        {"account deleted once the item was booked elsewhere",
         [&](OfficeWorld& world) {
             const std::string income = IdOf(world.company.Find("Account", "Other Income"));
             world.company.Change(
                 IdOf(world.company.Find("ItemOtherCharge", std::string(kRetainerChargeItem))),
                 {{"SalesAndPurchase/IncomeAccountRef", income}, {"SalesAndPurchase/ExpenseAccountRef", income}});
             remove(world, "Account", kRetainerAccount);
         }},
        {"item renamed",
         [](OfficeWorld& world) {
             world.company.Change(IdOf(world.company.Find("ItemOtherCharge", std::string(kRetainerChargeItem))),
                                  {{"Name", "Retainer Charges Before"}});
         }},
        {"item moved under another item",
         [](OfficeWorld& world) {
             const std::string parent = IdOf(world.company.Add("ItemOtherCharge", {{"Name", "Old Charges"}}));
             world.company.Change(IdOf(world.company.Find("ItemOtherCharge", std::string(kRetainerChargeItem))),
                                  {{"ParentRef", parent}});
         }},
        // The renamed row is the host user's own expense code now, and goes to QuickBooks as one.
        {"item deleted, and its expense code renamed in the host",
         [&](OfficeWorld& world) {
             remove(world, "ItemOtherCharge", kRetainerChargeItem);
             world.office.db.Execute(Sql{"UPDATE account_code SET name = ?, modify_date = ? WHERE name = ?",
                                         "Retainer Charges", world.system.Now() + std::chrono::hours(5),
                                         std::string(kRetainerChargeItem)});
         }},
    };
    for (const auto& [editName, edit] : kEdits) {
        for (const auto& [orderName, steps] : kOrders) {
            SCOPED_TRACE(fmt::format("{}; {}", editName, orderName));
            OfficeWorld world(GetParam());
            PlayAfterAnEdit(
                world,
                [&] {
                    ASSERT_TRUE(world.company.Find("ItemOtherCharge", std::string(kRetainerChargeItem)));
                    edit(world);
                    // Changed in the host, so that their sends have rows, and prepare the retainer set, on every way.
                    const DateTime now = world.system.Now() + std::chrono::hours(5);
                    world.office.db.Execute(Sql{"UPDATE invoice SET modify_date = ?", now});
                    world.office.db.Execute(Sql{"UPDATE transaction_table SET modify_date = ?", now});
                },
                steps);
            if (HasFatalFailure()) return;

            const auto expectOne = [&](std::string_view kind, std::string_view name, const Sql& rows) {
                std::size_t held = 0;
                for (const Element& record : world.company.All(kind)) {
                    EXPECT_FALSE(NameNumbered(record.Text("Name")) == name) << record.Text("FullName");
                    if (record.Text("FullName") == name) ++held;
                }
                EXPECT_EQ(held, 1U) << name;
                for (const Recordset& row : world.office.db.Open(rows)) {
                    EXPECT_TRUE(world.company.Find(kind, row.Text("QBLinkID")))
                        << "a host row of " << name << " linked to " << row.Text("QBLinkID")
                        << ", which QuickBooks does not have";
                }
            };
            const std::string item(kRetainerChargeItem);
            expectOne("ItemOtherCharge", kRetainerChargeItem,
                      world.IsAustralian() ? Sql{"SELECT QBLinkID FROM Expense WHERE ExpCode = ?", item}
                                           : Sql{"SELECT QBLinkID FROM account_code WHERE name = ?", item});
            expectOne("Account", kRetainerAccount,
                      Sql{"SELECT QBLinkID FROM AccountList WHERE AccountName = ?", std::string(kRetainerAccount)});
            for (const Recordset& row :
                 world.office.db.Open(Sql{"SELECT QBLinkID FROM account_code WHERE name = 'Retainer Charges'"})) {
                const Element record = world.company.Find("ItemOtherCharge", row.Text("QBLinkID"));
                EXPECT_EQ(record ? record.Text("Name") : "", "Retainer Charges");
            }
        }
    }
}

// The same where the new link of the retainer charge item's expense code cannot be saved, or the answer to the item's
// add is lost: the next send of payments links the code to the item that QuickBooks holds, and no send adds a numbered
// twin of it.
TEST_P(OfficeRun, LinksTheCodeOfTheRetainerChargeItemOnceItsAddIsKnown) {
    const std::string item(kRetainerChargeItem);
    const Sql codes = IsAustralian() ? Sql{"SELECT QBLinkID FROM Expense WHERE ExpCode = ?", item}
                                     : Sql{"SELECT QBLinkID FROM account_code WHERE name = ?", item};
    for (const auto& [faultName, fault] : kAddFaults) {
        if (!fault) continue;
        SCOPED_TRACE(faultName);
        OfficeWorld world(GetParam());
        ASSERT_TRUE(world.RunOffice());
        world.system.Advance(std::chrono::minutes(1));
        world.company.Remove(IdOf(world.company.Find("ItemOtherCharge", item)));
        world.office.db.Execute(
            Sql{"UPDATE transaction_table SET modify_date = ?", world.system.Now() + std::chrono::hours(5)});

        bool struck = false;
        fault(world, "ItemOtherChargeAddRq", struck);
        EXPECT_FALSE(world.Send(enPayments));
        EXPECT_TRUE(struck);
        CallOff(world);
        const Element added = world.company.Find("ItemOtherCharge", item);
        ASSERT_TRUE(added);
        ASSERT_TRUE(world.Send(enPayments));
        for (const Recordset& row : world.office.db.Open(codes)) EXPECT_EQ(row.Text("QBLinkID"), IdOf(added));

        for (int round = 0; round < 2; ++round) ASSERT_TRUE(world.Send(enAll) && world.Fetch(enAll));
        for (const Element& record : world.company.All("ItemOtherCharge")) {
            EXPECT_NE(record.Text("Name"), "1" + item);
        }
        for (const Recordset& row : world.office.db.Open(codes)) EXPECT_EQ(row.Text("QBLinkID"), IdOf(added));
    }
}

// Every send of invoices and of payments adds the special items and the retainer items again, and QuickBooks answers
// that it holds them. The host's rows of them, as the first round's fetch made them, are found by their keys or their
// links, so that what a send costs does not grow with the office's job codes and expense codes.
TEST_P(OfficeRun, ReadsNoTableOfCodesWholeToPrepareASend) {
    ASSERT_TRUE(RunOffice());
    const auto stepsOfTheSends = [&] {
        system.Advance(std::chrono::minutes(1));
        // Changed in the host, so that both sends have rows, and prepare their items, on every way.
        const DateTime now = system.Now() + std::chrono::hours(5);
        office.db.Execute(Sql{"UPDATE invoice SET modify_date = ?", now});
        office.db.Execute(Sql{"UPDATE transaction_table SET modify_date = ?", now});
        const std::int64_t before = database.FullScanSteps();
        EXPECT_TRUE(Send(enInvoices));
        EXPECT_TRUE(Send(enPayments));
        return database.FullScanSteps() - before;
    };
    const std::int64_t first = stepsOfTheSends();
    for (int i = 0; i < 200; ++i) {
        const std::string task = fmt::format("Task {}", i);
        const std::string cost = fmt::format("Cost {}", i);
        office.AddJobCode(task);
        office.AddAccountCode(cost);
        office.Add("Activity", "ActivityID", {{"ActivityID", task + ":"}, {"ActivityCode", task}});
        office.Add("Expense", "ExpID", {{"ExpID", cost + ":"}, {"ExpCode", cost}});
    }
    EXPECT_LT(stepsOfTheSends(), first + 50);
}

}  // namespace
}  // namespace plqb
