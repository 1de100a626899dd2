/*
 * Builds the query that picks the host rows to send, runs it on the sandbox's host database and
 * compares one column of the result. Besides its arguments, the outcome depends on shared state
 * that the tests set first: the dialect in g_strDBType, the stored settings and the id passed to
 * the bridge.
 */
#include "bridge/send_query.h"

#include "services/state.h"
#include "support/bridge_test.h"

namespace plqb {
namespace {

class SendQuery : public BridgeTest {
protected:
    // The dialect is a global and some tests leave it at JET, so each test starts by setting it
    // again.
    SendQuery() { g_strDBType = "SQL"; }

    std::vector<std::string> Selected(enTables table, std::string_view column, const SavedFilters& filters = {}) {
        std::vector<std::string> texts;
        for (const Recordset& row : office.db.Open(BuildSendQuery(office.db, table, filters))) {
            texts.push_back(row.Text(column));
        }
        return texts;
    }

    // The old date keeps this client out once a last send in 2013 is stored. It must be declared
    // before the project, which is built from it.
    HostRow client = office.AddClient("Client", {{"QBLinkID", "customer"}, {"modify_date", DateTime(2000, 1, 1)}});
    HostRow project = office.AddProject(client, "Roof", {{"QBLinkID", "job"}});
};

TEST_F(SendQuery, RunsForEveryTableWithEveryFilterInBothDialects) {
    const TextRange keys{"{00000000-0000-0000-0000-000000000000}", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"};
    const DateRange dates{{2013, 3, 1}, {2013, 3, 31}};
    const SavedFilters all{
        .modified = dates, .transactionDates = dates, .ranges = {keys, keys, keys}, .activeOnly = true};
    office.SetSetting("GENERAL__chkDoNotSendLateFees", "1");

    for (const char* dialect : {"SQL", "JET"}) {
        g_strDBType = dialect;
        // Walks the enumerators by value, so one placed after enPhases would not be covered.
        for (int table = enEmployees; table <= enPhases; ++table) {
            const Sql query = BuildSendQuery(office.db, static_cast<enTables>(table), all);
            // These three tables have no send query, and an empty text cannot be opened.
            EXPECT_EQ(query.IsEmpty(), table == enEstimates || table == enAll || table == enCreditMemo);
            if (query.IsEmpty()) continue;
            EXPECT_NO_THROW(office.db.Open(query)) << query.Text();
        }
    }
}

TEST_F(SendQuery, SelectsWhatChangedSinceTheDayOfTheLastSendInUtc) {
    const auto add = [&](const char* name, const Value& modified, const char* link) {
        office.AddClient(name, {{"modify_date", modified}, {"QBLinkID", link}});
    };
    add("before", DateTime(2013, 5, 2, 23, 59), "1");
    add("midnight", DateTime(2013, 5, 3), "2");
    add("undated", kNull, "3");
    add("unlinked", DateTime(2013, 1, 1), "");
    system.SetLocale(sandbox::Locale::DayFirst);
    // Read day first, this is 2 May at 23:30 local time, which is already 3 May in UTC. The cut is
    // the start of that day: 23:59 on 2 May is out and midnight is in. Rows without a date or a
    // link are taken regardless.
    office.SetSetting("QBSEND__Clients_LastSendAt", "02.05.2013 23:30:00");

    EXPECT_THAT(Selected(enClients, "ClientName"), UnorderedElementsAre("midnight", "undated", "unlinked"));
    // The four clients added here and the fixture's own make five.
    EXPECT_THAT(Selected(enClients, "ClientName", {.ignoreLastSync = true}), SizeIs(5));
    // A given range replaces the last send. It ends on 2 May yet still takes the row at 3 May
    // 00:00, and it drops the undated and unlinked rows.
    EXPECT_THAT(Selected(enClients, "ClientName", {.modified = DateRange{{2013, 5, 1}, {2013, 5, 2}}}),
                UnorderedElementsAre("before", "midnight"));
    g_strDBType = "JET";
    EXPECT_THAT(Selected(enClients, "ClientName"), UnorderedElementsAre("undated", "unlinked"));
}

TEST_F(SendQuery, LeavesOutPlaceholdersAndTemplates) {
    // A project that carries its client's link, or a phase that carries its project's, is a
    // placeholder and is not sent.
    office.AddProject(client, "Legacy", {{"QBLinkID", "customer"}});
    office.AddProject(client, "Pattern", {{"status", "Template"}});
    office.AddPhase(project, "Legacy", {{"QBLinkID", "job"}});
    office.AddPhase(project, "Linked", {{"QBLinkID", "sub-job"}});
    // Wall has no link to compare with, and its phase must not be lost for that.
    office.AddPhase(office.AddProject(client, "Wall"), "Early", {{"QBLinkID", "other"}});

    EXPECT_THAT(Selected(enProjects, "ProjectName"), UnorderedElementsAre("Roof", "Wall"));
    EXPECT_THAT(Selected(enPhases, "ProjectName"), UnorderedElementsAre("Linked", "Early"));
}

TEST_F(SendQuery, TakesFinalizedInvoicesOnceAndOneByItsNumber) {
    office.Add("address", "address_id", {{"contact_id", client.key}});
    for (const auto& [number, finalized] :
         {std::pair<const char*, Value>{"17", 1}, {"18", 1}, {"19", 0}, {"20", kNull}}) {
        office.Add("invoice", "invoice_id",
                   {{"project_id", project.key}, {"invoice_number", number}, {"flag_finalized", finalized}});
    }
    EXPECT_THAT(Selected(enInvoices, "TransactionInvNum"), UnorderedElementsAre("17", "18"));

    bridge.SetPassedID(project.key + ",17");
    EXPECT_THAT(Selected(enInvoices, "TransactionInvNum"), ElementsAre("17"));
    // The quote has to stay part of the invoice number. Spliced in, the OR would bring back more
    // than invoice 17.
    bridge.SetPassedID(project.key + ",17' OR '1'='1");
    EXPECT_THAT(Selected(enInvoices, "TransactionInvNum"), IsEmpty());
}

TEST_F(SendQuery, TakesApprovedExpenseSlipsAndNoTimeSlips) {
    const HostRow user = office.AddEmployee("Ann", "Lee");
    const auto add = [&](const char* description, Assignments columns) {
        // The columns given by the caller override these defaults, so each slip below differs from
        // a sendable one only in what it names.
        return office.Add(
            "time_expense", "time_expense_id",
            {{"description", description}, {"user_id", user.key}, {"flag_approved", 1}, {"slip_type_id", 2}}, columns);
    };
    add("free", {{"total", 0}, {"markup", 0}});
    add("time", {{"slip_type_id", 1}});
    add("unapproved", {{"flag_approved", 0}});
    const HostRow linked = add("linked", {{"QBLinkID", "line"}});

    EXPECT_THAT(Selected(enExpenseLog, "ELDescription"), ElementsAre("free"));
    // Drops the braces around the 36 characters of the key. Naming a slip this way takes it
    // although it is already linked.
    bridge.SetPassedID(linked.key.substr(1, 36));
    EXPECT_THAT(Selected(enExpenseLog, "ELDescription"), ElementsAre("linked"));
}

TEST_F(SendQuery, BindsEachVendorBillThatTheHostNames) {
    for (const char* key : {"A", "B", "C"})
        office.Add("VendorBill", "VendorBillID", {{"VendorBillID", key}, {"BillNumber", key}});
    // Three ways of quoting the same two keys. The rows come back as A, C whatever the order
    // given, and B stays out.
    for (const char* passed : {"C,A", "C','A", "'C', 'A'"}) {
        bridge.SetPassedID(passed);
        EXPECT_THAT(Selected(enVendorBill, "BillNumber", {.ranges = {TextRange{passed, passed}}}),
                    ElementsAre("A", "C"));
    }
}

}  // namespace
}  // namespace plqb
