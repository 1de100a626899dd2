#include <fmt/core.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <ranges>
#include <set>

#include "support/bridge_test.h"
#include "support/sabotage.h"

namespace plqb {
namespace {

constexpr int kExpense = 6;

class Accounts : public BothWaysTest {
protected:
    HostRow AddRow(std::string_view number, std::string_view name, Assignments columns = {}) {
        return office.Add("AccountList", "AccountID",
                          {{"AccountID", number}, {"AccountName", name}, {"AccountTypeID", kExpense}}, columns);
    }
    std::string AddAccount(std::string_view name, sandbox::RecordFields fields = {}) {
        fields.insert(fields.end(), {{"Name", name}, {"AccountType", "Expense"}});
        return IdOf(company.Add("Account", fields));
    }

    /// Back to a host without accounts and a chart with only those of a new company file.
    void StartOver() {
        office.db.Execute(Sql{"DELETE FROM AccountList"});
        for (const Element& account : company.All("Account") | std::views::drop(m_defaults)) {
            company.Remove(IdOf(account));
        }
        company.ClearSent();
        desktop.ClearHistory();
    }

    /// The full names of the accounts that bear one of those names, wherever they are in the chart, and whether every
    /// parent that an account of the chart names is one that QuickBooks has.
    std::multiset<std::string> FullNamesOf(const std::set<std::string>& names) {
        std::multiset<std::string> fullNames;
        for (const Element& account : company.All("Account")) {
            if (names.contains(account.Text("Name"))) fullNames.insert(account.Text("FullName"));
            if (account.Has("ParentRef")) {
                EXPECT_TRUE(company.Find("Account", account.Text("ParentRef/ListID"))) << account.Text("Name");
            }
        }
        return fullNames;
    }

    /// The accounts of that name, wherever they are in the chart.
    std::vector<Element> AccountsNamed(std::string_view name) const {
        std::vector<Element> accounts;
        std::ranges::copy_if(company.All("Account"), std::back_inserter(accounts),
                             [&](const Element& account) { return account.Text("Name") == name; });
        return accounts;
    }

    /// After a send, the account "Fares" is in QuickBooks once, under the record that its parent's row links to; or
    /// the send failed, nothing of that name is anywhere in the chart, and a box said why.
    void ExpectFaresUnderTravelOrNowhere(bool sent, const HostRow& parent) {
        const std::vector<Element> fares = AccountsNamed("Fares");
        if (sent || !fares.empty()) {
            ASSERT_THAT(fares, SizeIs(1));
            EXPECT_EQ(fares.front().Text("ParentRef/ListID"), office.LinkOf(parent));
            EXPECT_TRUE(company.Find("Account", office.LinkOf(parent)));
        } else {
            EXPECT_THAT(Boxes(), Contains(HasSubstr("'6110' was not sent: its parent '6100' has no record")));
        }
    }

private:
    std::size_t m_defaults = company.Count("Account");
};
INSTANTIATE_TEST_SUITE_P(, Accounts, kBothWays, CountryName);

TEST_P(Accounts, AreAddedOnceAndNeverModified) {
    const HostRow row = AddRow("123456789", "Van",
                               {{"AccountTypeID", 7},
                                {"AccountDesc", "Survey van"},
                                {"IsInActive", true},
                                {"OpenBalance", 1234.5},
                                {"OpenBalanceDate", DateTime(2012, 1, 31)}});

    EXPECT_TRUE(Send(enAccounts));
    EXPECT_FALSE(company.Find("Account", office.LinkOf(row)).Get("IsActive").Bool());
    EXPECT_EQ(office.Read(row)["LastUpdated"].Date(), kNow.Date());

    office.Change(row, {{"AccountName", "Truck"}});
    EXPECT_TRUE(Send(enAccounts));
    ASSERT_THAT(company.Sent("AccountAddRq"), SizeIs(1));
    const Element sent = company.Sent("AccountAddRq").front()["AccountAdd"];
    EXPECT_EQ(sent.Text("Name"), "Van");
    EXPECT_EQ(sent.Text("AccountType"), "FixedAsset");
    EXPECT_EQ(sent.Text("AccountNumber"), "1234567");
    EXPECT_EQ(sent.Text("Desc"), "Survey van");
    EXPECT_EQ(sent.Text("OpenBalance"), IsAustralian() ? "0.00" : "1234.50");
    EXPECT_EQ(sent.Text("OpenBalanceDate"), "2012-01-31");
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(Accounts, AreSentParentsFirstEvenWhenSomeFormARing) {
    AddRow("1", "Air", {{"ParentAccountID", "b"}});
    AddRow("B", "Fares", {{"ParentAccountID", "C"}});
    AddRow("C", "Travel");
    const HostRow hen = AddRow("D", "Hen", {{"ParentAccountID", "E"}});
    const HostRow egg = AddRow("E", "Egg", {{"ParentAccountID", "D"}});

    EXPECT_TRUE(Send(enAccounts));
    EXPECT_TRUE(company.Find("Account", "Travel:Fares:Air"));
    // The ring is cut at its first row, which keeps its place and looks up no parent.
    EXPECT_EQ(company.Find("Account", office.LinkOf(hen)).Text("FullName"), "Hen");
    EXPECT_EQ(company.Find("Account", office.LinkOf(egg)).Text("FullName"), "Hen:Egg");
    EXPECT_THAT(desktop.Progress().items, ElementsAre("C", "D", "E", "B", "1"));
    EXPECT_THAT(system.Sleeps(), AllOf(SizeIs(3), testing::Each(std::chrono::milliseconds(500))));
}

/// A row that is its own parent is a ring of one, which it breaks as a row of a longer ring does: at the top level.
TEST_P(Accounts, GoAtTheTopLevelWhenTheyAreTheirOwnParent) {
    const std::pair<const char*, std::function<Value()>> links[] = {
        {"never sent", [] { return Value(); }},
        {"linked to an account that QuickBooks has lost",
         [&] {
             const std::string lost = AddAccount("Consulting Fees");
             company.Remove(lost);
             return Value(lost);
         }},
    };
    for (const auto& [name, linkOf] : links) {
        SCOPED_TRACE(name);
        StartOver();
        const Value link = linkOf();
        if (IsAustralian() && !link.IsNull()) continue;  // this way passes every linked row over unasked
        const HostRow row = AddRow("4130", "Consulting Fees", {{"ParentAccountID", "4130"}, {"QBLinkID", link}});

        EXPECT_TRUE(Send(enAccounts));
        const Element account = company.Find("Account", office.LinkOf(row));
        ASSERT_TRUE(account);
        EXPECT_EQ(account.Text("FullName"), "Consulting Fees");
        EXPECT_FALSE(account.Has("ParentRef"));
        EXPECT_TRUE(Send(enAccounts));
        EXPECT_THAT(company.Sent("AccountAddRq"), SizeIs(1));
        EXPECT_THAT(Boxes(), IsEmpty());
    }
}

/// A ring of parents that QuickBooks has no record of breaks at one row, the first of it that the send adds, which goes
/// at the top level; the others of the ring go under it. QuickBooks would refuse a parent that it has no record of, and
/// a second row at the top level would break the ring twice. Beside rings, a chain and a plain parent go as always.
TEST_P(Accounts, BreakARingOfParentsAtOneRowWhateverItsRowsAreLinkedTo) {
    enum Link { Never, Lost, Unknown, Held };
    struct Row {
        const char* number;
        const char* name;
        const char* parent;
        Link link;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::multiset<std::string> sdk;
        std::multiset<std::string> qbxml;  // this way passes every linked row over unasked, but for a child's parent
        const char* alone = "";            // the name of the one row to send, where the others are no part of it
    };
    const Case cases[] = {
        {"a ring of one that QuickBooks lost, with a new child",
         {{"6100", "Travel", "6100", Lost}, {"6110", "Fares", "6100", Never}},
         {"Travel", "Travel:Fares"},
         {"Travel", "Travel:Fares"}},
        {"a ring of two that QuickBooks lost, with a new child",
         {{"6100", "Travel", "6110", Lost}, {"6110", "Fares", "6100", Lost}, {"6130", "Taxi", "6110", Never}},
         {"Travel", "Travel:Fares", "Travel:Fares:Taxi"},
         {"Fares", "Fares:Taxi"}},
        {"a ring of two that QuickBooks lost, outside the rows, with a new child",
         {{"6100", "Travel", "6110", Lost}, {"6110", "Fares", "6100", Lost}, {"6130", "Taxi", "6110", Never}},
         {"Fares", "Fares:Taxi"},
         {"Fares", "Fares:Taxi"},
         "Taxi"},
        {"a ring of three never sent, each row's parent after it",
         {{"6100", "Travel", "6110", Never}, {"6110", "Fares", "6120", Never}, {"6120", "Air", "6100", Never}},
         {"Travel", "Travel:Air", "Travel:Air:Fares"},
         {"Travel", "Travel:Air", "Travel:Air:Fares"}},
        {"a ring of three linked to records that QuickBooks never had, with a new child",
         {{"6100", "Travel", "6120", Unknown},
          {"6110", "Fares", "6100", Unknown},
          {"6120", "Air", "6110", Unknown},
          {"6130", "Taxi", "6120", Never}},
         {"Travel", "Travel:Fares", "Travel:Fares:Air", "Travel:Fares:Air:Taxi"},
         {"Air", "Air:Taxi"}},
        {"a ring of two of which QuickBooks lost the second, with a new child",
         {{"6100", "Travel", "6110", Held}, {"6110", "Fares", "6100", Lost}, {"6130", "Taxi", "6110", Never}},
         {"Travel", "Travel:Fares", "Travel:Fares:Taxi"},
         {"Travel", "Travel:Fares", "Travel:Fares:Taxi"}},
        {"a ring of two of which QuickBooks never had the first",
         {{"6100", "Travel", "6110", Unknown}, {"6110", "Fares", "6100", Held}},
         {"Fares", "Fares:Travel"},
         {"Fares"}},
        {"a ring made in the host of accounts that QuickBooks holds",
         {{"6100", "Travel", "6110", Held}, {"6110", "Fares", "6100", Held}},
         {"Travel", "Fares"},
         {"Travel", "Fares"}},
        {"a chain under a parent that QuickBooks lost",
         {{"6100", "Travel", nullptr, Lost}, {"6110", "Fares", "6100", Never}, {"6120", "Air", "6110", Never}},
         {"Travel", "Travel:Fares", "Travel:Fares:Air"},
         {"Travel", "Travel:Fares", "Travel:Fares:Air"}},
        {"a parent and its child never sent",
         {{"6100", "Travel", nullptr, Never}, {"6110", "Fares", "6100", Never}},
         {"Travel", "Travel:Fares"},
         {"Travel", "Travel:Fares"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        StartOver();
        bridge.SetPassedID(each.alone);  // this table's first filter is the name
        std::set<std::string> names;
        std::vector<HostRow> rows;
        for (const Row& row : each.rows) {
            Value link;
            if (row.link == Lost || row.link == Held) link = AddAccount(row.name);
            if (row.link == Lost) company.Remove(link.Text());
            if (row.link == Unknown) link = fmt::format("8000FF{}-1234567890", row.number);
            rows.push_back(AddRow(row.number, row.name,
                                  {{"ParentAccountID", row.parent ? Value(row.parent) : Value()}, {"QBLinkID", link}}));
            names.insert(row.name);
        }
        const std::multiset<std::string>& expected = IsAustralian() ? each.qbxml : each.sdk;

        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "the first send" : "the next send");
            EXPECT_TRUE(Send(enAccounts));
            EXPECT_EQ(FullNamesOf(names), expected);
            std::size_t linked = 0;  // to a record of its own, which QuickBooks has
            for (std::size_t at = 0; at < rows.size(); ++at) {
                const Element account = company.Find("Account", office.LinkOf(rows[at]));
                if (account && account.Text("Name") == each.rows[at].name) ++linked;
            }
            EXPECT_EQ(linked, expected.size());
            if (run == 0) company.ClearSent();
        }
        EXPECT_THAT(company.Sent("AccountAddRq"), IsEmpty());
        EXPECT_THAT(Boxes(), IsEmpty());
    }
}

/// The row that breaks a ring goes at the top level, or nowhere; when QuickBooks will not take it, the others of the
/// ring wait for it, as for any parent that QuickBooks will not take.
TEST_P(Accounts, WaitForTheRowThatBreaksTheirRingWhenQuickBooksWillNotTakeIt) {
    AddAccount("Travel");  // made by hand, so that the name is in use
    AddRow("6100", "Travel", {{"ParentAccountID", "6110"}});
    AddRow("6110", "Fares", {{"ParentAccountID", "6100"}});

    EXPECT_FALSE(Send(enAccounts));
    EXPECT_THAT(AccountsNamed("Fares"), IsEmpty());
    ASSERT_THAT(TextsOf(company.Sent("AccountAddRq"), "AccountAdd/Name"), ElementsAre("Travel"));
    EXPECT_FALSE(company.Sent("AccountAddRq").front()["AccountAdd"].Has("ParentRef"));
    const std::string says = "'6110' was not sent: its parent '6100' has no record in QuickBooks";
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr(says)));
    EXPECT_THAT(Log(), HasSubstr("Error in Account transfer to QB. Account ID = 6110\r\n"));
}

TEST_P(Accounts, AddAgainALostParentThatIsNotAmongTheRowsBeforeItsChild) {
    const std::pair<const char*, std::function<void(const HostRow& parent)>> outsides[] = {
        {"unchanged since the last send", [](const HostRow&) {}},
        {"the child named alone",
         [&](const HostRow& parent) {
             office.Change(parent, {{"LastUpdated", kNowInUTC}});
             bridge.SetPassedID("Fares");  // this table's first filter is the name
         }},
    };
    for (const auto& [outside, narrow] : outsides) {
        SCOPED_TRACE(outside);
        office.db.Execute(Sql{"DELETE FROM AccountList"});
        bridge.SetPassedID("");
        const std::string lost = AddAccount("Travel");
        const HostRow parent =
            AddRow("6100", "Travel", {{"QBLinkID", lost}, {"LastUpdated", kNowInUTC - std::chrono::days(3)}});
        ASSERT_TRUE(Send(enAccounts));

        company.Remove(lost);
        const HostRow child = AddRow("6110", "Fares", {{"ParentAccountID", "6100"}});
        narrow(parent);
        company.ClearSent();
        desktop.ClearHistory();

        // Under the lost link, QuickBooks would refuse the child and end every later send as well.
        EXPECT_TRUE(Send(enAccounts));
        EXPECT_EQ(company.Find("Account", office.LinkOf(child)).Text("ParentRef/ListID"), office.LinkOf(parent));
        EXPECT_TRUE(company.Find("Account", "Travel:Fares"));
        EXPECT_THAT(TextsOf(company.Sent("AccountAddRq"), "AccountAdd/Name"), ElementsAre("Travel", "Fares"));
        EXPECT_THAT(Boxes(), IsEmpty());
        EXPECT_TRUE(Send(enAccounts));
        EXPECT_THAT(company.Sent("AccountAddRq"), SizeIs(2));
        company.Remove(office.LinkOf(child));
        company.Remove(office.LinkOf(parent));
    }
}

TEST_P(Accounts, StayOutOfQuickBooksAndFailTheRunWhileTheirLostParentCannotBeAddedAgain) {
    const std::string lost = AddAccount("Travel");
    const HostRow parent = AddRow("6100", "Travel", {{"QBLinkID", lost}});
    AddRow("6110", "Fares", {{"ParentAccountID", "6100"}});
    company.Remove(lost);
    AddAccount("Travel");  // made again by hand, so that the name is in use

    for (const enTables table : {enAccounts, enAll}) {
        bridge.SetPassedID(table == enAccounts ? "Fares" : "");  // the other tables take no account's name
        EXPECT_FALSE(Send(table));
        EXPECT_FALSE(company.Find("Account", "Fares"));
    }
    EXPECT_THAT(TextsOf(company.Sent("AccountAddRq"), "AccountAdd/Name"), ElementsAre("Travel", "Travel"));
    const std::string says = "'6110' was not sent: its parent '6100' has no record in QuickBooks";
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr(says), HasSubstr(says)));
    EXPECT_THAT(Log(), HasSubstr("Error in Account transfer to QB. Account ID = 6110\r\n"));
    EXPECT_THAT(Log(), HasSubstr(says));
    // What QuickBooks said of the parent's add, and the link that it still has no record for.
    EXPECT_THAT(Log(), HasSubstr("Adding Account : 'Travel' already exists in QB"));
    EXPECT_EQ(office.LinkOf(parent), lost);
}

/// An account is added once and never modified, so one that QuickBooks holds needs nothing of its parent's record.
TEST_P(Accounts, ThatQuickBooksHoldsGoOnBeingPassedOverUnderALostParentThatCannotBeAddedAgain) {
    const std::string lost = AddAccount("Travel");
    const HostRow parent = AddRow("6100", "Travel", {{"QBLinkID", lost}});
    const HostRow child = AddRow("6110", "Fares", {{"QBLinkID", AddAccount("Fares")}});
    company.Remove(lost);
    AddAccount("Travel");  // made again by hand, so that the name is in use
    office.Change(child, {{"ParentAccountID", "6100"}, {"LastUpdated", kNowInUTC}});

    for (const enTables table : {enAccounts, enAll}) {
        SCOPED_TRACE(table);
        bridge.SetPassedID(table == enAccounts ? "Fares" : "");  // the other tables take no account's name
        EXPECT_TRUE(Send(table));
        EXPECT_THAT(AccountsNamed("Fares"), SizeIs(1));
    }
    // The parent goes as a row of its own, which the qbXML way passes over unasked.
    const std::vector<std::string> added = TextsOf(company.Sent("AccountAddRq"), "AccountAdd/Name");
    EXPECT_EQ(added, IsAustralian() ? std::vector<std::string>{} : std::vector<std::string>{"Travel"});
    EXPECT_EQ(office.LinkOf(parent), lost);
    EXPECT_THAT(Boxes(), IsEmpty());
}

/// After whatever a user of QuickBooks did to a sent parent, its new child goes under the record that the parent's row
/// links to, or nowhere; and when nowhere, the run says so.
TEST_P(Accounts, GoUnderTheirParentsRecordOrNowhereWhateverWasDoneToIt) {
    enum Outcome { Kept, AddedAgain, Refused };
    struct Edit {
        const char* name;
        std::function<void(const std::string& parent)> edit;
        Outcome outcome;
    };
    const Edit edits[] = {
        {"left as it is", [](const std::string&) {}, Kept},
        {"renamed",
         [&](const std::string& parent) {
             company.Change(parent, {{"Name", "Trips"}});
         },
         Kept},
        {"renumbered",
         [&](const std::string& parent) {
             company.Change(parent, {{"AccountNumber", "6900"}});
         },
         Kept},
        {"moved",
         [&](const std::string& parent) {
             company.Change(parent, {{"ParentRef", AddAccount("Costs")}});
         },
         Kept},
        {"deleted", [&](const std::string& parent) { company.Remove(parent); }, AddedAgain},
        {"deleted, and its name taken again",
         [&](const std::string& parent) {
             company.Remove(parent);
             AddAccount("Travel");
         },
         Refused},
    };
    for (const bool amongTheRows : {true, false}) {
        for (const Edit& each : edits) {
            SCOPED_TRACE(testing::Message() << each.name << (amongTheRows ? ", among the rows" : ", outside them"));
            StartOver();
            const HostRow parent = AddRow("6100", "Travel", {{"QBLinkID", AddAccount("Travel")}});
            const HostRow child = AddRow("6110", "Fares", {{"ParentAccountID", "6100"}});
            bridge.SetPassedID(amongTheRows ? "" : "Fares");  // this table's first filter is the name
            each.edit(office.LinkOf(parent));
            const std::string link = office.LinkOf(parent);
            company.ClearSent();

            for (int run = 0; run < 2; ++run) {
                const bool sent = Send(enAccounts);
                EXPECT_EQ(sent, each.outcome != Refused);
                ExpectFaresUnderTravelOrNowhere(sent, parent);
                EXPECT_THAT(Boxes(), SizeIs(each.outcome == Refused ? run + 1 : 0));
                const std::vector<Element> fares = AccountsNamed("Fares");
                if (!sent || fares.empty()) continue;
                EXPECT_EQ(office.LinkOf(child), IdOf(fares.front()));
                EXPECT_EQ(office.LinkOf(parent) == link, each.outcome == Kept);
            }
            const std::size_t parentAdds = each.outcome == Kept ? 0 : each.outcome == AddedAgain ? 1 : 2;
            EXPECT_THAT(company.Sent("AccountAddRq"), SizeIs(parentAdds + (each.outcome == Refused ? 0 : 1)));
        }
    }
}

TEST_P(Accounts, AskNoMoreAboutAParentWhoseChildIsPassedOverOrWhoseLinkTheRunHasChecked) {
    const std::string travel = AddAccount("Travel");
    AddRow("6100", "Travel", {{"QBLinkID", travel}});
    AddRow("6110", "Fares", {{"ParentAccountID", "6100"}, {"QBLinkID", AddAccount("Fares", {{"ParentRef", travel}})}});

    EXPECT_TRUE(Send(enAccounts));
    // The SDK way checks each row's own link; the qbXML way passes linked rows over unasked.
    EXPECT_THAT(company.Sent("AccountQueryRq"), SizeIs(IsAustralian() ? 0 : 2));
    EXPECT_THAT(company.Sent("AccountAddRq"), IsEmpty());
}

/// The lost parent's add again, or its link, going wrong once leaves QuickBooks with the parent and the host with the
/// dead link; no later send may then say that it succeeded without the child.
TEST_P(Accounts, GoUnderTheirParentsRecordOrNowhereAfterAnySingleFault) {
    const NamedSabotage faults[] = {
        {"lost answer", OnRequest([](sandbox::Script& script) { script.LoseAnswer(); })},
        {"undelivered request", RaiseBeforeRequest()},
        {"failed host write", FailWrite()},
    };
    for (const bool amongTheRows : {true, false}) {
        for (const auto& [name, sabotage] : faults) {
            int nth = 1;
            for (bool struck = true; struck && !HasFailure(); ++nth) {
                SCOPED_TRACE(testing::Message() << name << ' ' << nth << (amongTheRows ? ", among the rows" : ""));
                StartOver();
                const std::string lost = AddAccount("Travel");
                const HostRow parent = AddRow("6100", "Travel", {{"QBLinkID", lost}});
                AddRow("6110", "Fares", {{"ParentAccountID", "6100"}});
                bridge.SetPassedID(amongTheRows ? "" : "Fares");
                company.Remove(lost);

                struck = false;
                sabotage(*this, nth, struck);
                const bool sent = Send(enAccounts);
                CallOff(*this);
                if (sent) ExpectFaresUnderTravelOrNowhere(sent, parent);
                for (int run = 0; run < 2; ++run) {
                    desktop.ClearHistory();
                    ExpectFaresUnderTravelOrNowhere(Send(enAccounts), parent);
                }
            }
            EXPECT_GT(nth, 4) << "the sweep must reach the parent's add and its link";
        }
    }
}

TEST_P(Accounts, AreNotAddedAtTheTopLevelWhenTheParentCannotBeLookedUp) {
    AddRow("6100", "Travel", {{"QBLinkID", AddAccount("Travel")}});
    AddRow("6110", "Fares", {{"ParentAccountID", "6100"}});
    database.FailNext("SELECT QBLinkID FROM AccountList");

    EXPECT_FALSE(Send(enAccounts));
    EXPECT_THAT(company.Sent("AccountAddRq"), IsEmpty());
}

TEST_P(Accounts, StayUnlinkedWhenRefused) {
    struct Case {
        int status;
        bool succeeds;
        std::size_t boxes;
    };
    const Case cases[] = {{status::kNameInUse, true, 0},
                          {status::kCannotSave, true, IsAustralian() ? 0U : 2U},
                          {status::kInvalidValue, true, 2},
                          {status::kCannotModify, !IsAustralian(), 2},
                          {status::kInvalidReference, false, 1}};
    const HostRow row = AddRow("6100", "Travel");

    for (const Case& each : cases) {
        SCOPED_TRACE(each.status);
        desktop.ClearHistory();
        company.On("AccountAddRq").Answer(each.status);
        EXPECT_EQ(Send(enAccounts), each.succeeds);
        EXPECT_THAT(Boxes(), SizeIs(each.boxes));
        EXPECT_EQ(office.LinkOf(row), "");
        if (each.boxes == 0) continue;
        // QuickBooks' message may name only an id of its own; the box and the log name the row.
        EXPECT_THAT(Boxes().front(), EndsWith("\r\n\r\n'6100' was not added to QuickBooks."));
        EXPECT_THAT(Log(), HasSubstr(fmt::format("Error in Account transfer to QB. Account ID = 6100\r\nThe following "
                                                 "error occured: -\r\nError Number = {}\r\n",
                                                 each.status)));
    }
    EXPECT_EQ(Log().find("Adding Account : 'Travel' already exists in QB") == std::string::npos, IsAustralian());
}

/// QuickBooks holds an account of the row's name that the row is not linked to. Its add is refused at every send, and
/// the row stays without a link; a fetch then makes a row of QuickBooks' account beside it, under that account's number
/// or its id, and cannot store it where that number is the row's own.
TEST_P(Accounts, ComeInBesideTheRowWhoseAddTheirNameRefused) {
    const auto timesLogged = [&](std::string_view text) {
        const std::string log = Log();
        std::size_t times = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++times;
        return times;
    };
    const std::string nameInUse = "Adding Account : 'Travel' already exists in QB";
    const std::string cannotStore = "Error in Accounts transfer to  Plandrel. Account = Travel\r\n";
    const std::pair<const char*, const char*> numbers[] = {{"", nullptr}, {"7000", "7000"}, {"6100", nullptr}};
    for (const auto& [number, fetchedAs] : numbers) {
        SCOPED_TRACE(number);
        StartOver();
        const std::string theirs = AddAccount("Travel", {{"AccountNumber", *number ? Value(number) : Value()}});
        const HostRow row = AddRow("6100", "Travel");
        const std::size_t refused = timesLogged(nameInUse);
        const std::size_t failed = timesLogged(cannotStore);

        EXPECT_TRUE(Send(enAccounts));
        EXPECT_EQ(office.LinkOf(row), "");
        EXPECT_EQ(timesLogged(nameInUse), refused + (IsAustralian() ? 0 : 1));
        EXPECT_THAT(Boxes(), IsEmpty());

        EXPECT_TRUE(Fetch(enAccounts));
        std::vector<std::string> rows;
        for (const Recordset& each : office.db.Open(Sql{"SELECT * FROM AccountList WHERE AccountName = 'Travel'"})) {
            rows.push_back(each.Text("AccountID") + '|' + each.Text("QBLinkID"));
        }
        if (std::string_view(number) == "6100") {
            EXPECT_THAT(rows, ElementsAre("6100|"));
            EXPECT_EQ(timesLogged(cannotStore), failed + 1);
        } else {
            EXPECT_THAT(rows, UnorderedElementsAre("6100|", (fetchedAs ? fetchedAs : theirs) + ('|' + theirs)));
            EXPECT_EQ(timesLogged(cannotStore), failed);
        }

        company.ClearSent();
        EXPECT_TRUE(Send(enAccounts));
        EXPECT_THAT(TextsOf(company.Sent("AccountAddRq"), "AccountAdd/Name"), ElementsAre("Travel"));
        EXPECT_EQ(office.LinkOf(row), "");
        EXPECT_THAT(AccountsNamed("Travel"), SizeIs(1));
    }
}

TEST_P(Accounts, AreFetchedOnceUnderTheirNumberOrTheirId) {
    const std::string travel = AddAccount("Travel", {{"AccountNumber", "6100"}, {"Desc", "On the road"}});
    const std::string fares = AddAccount("Ann's, Tom's", {{"ParentRef", travel}, {"IsActive", false}});
    EXPECT_TRUE(Fetch(enAccounts));
    company.Change(travel, {{"Name", "Trips"}, {"AccountNumber", "6200"}});
    EXPECT_TRUE(Fetch(enAccounts));

    EXPECT_EQ(static_cast<std::size_t>(office.Count("AccountList")), company.Count("Account"));
    const auto columnsOf = [&](const std::string& link) {
        const Recordset row = office.Linked("AccountList", link);
        return std::vector{row["AccountID"],   row["AccountName"],   row["ParentAccountID"],
                           row["AccountDesc"], row["AccountTypeID"], row["IsInActive"]};
    };
    const Value description = IsAustralian() ? Value() : "Ann s  Tom s";
    EXPECT_THAT(columnsOf(travel), ElementsAre("6100", "Trips", kNull, "On the road", kExpense, false));
    EXPECT_THAT(columnsOf(fares), ElementsAre(fares, "Ann s  Tom s", "6100", description, kExpense, true));
}

TEST_P(Accounts, KeepARowThatIsNewer) {
    const HostRow row = AddRow(
        "6100", "Mine", {{"QBLinkID", AddAccount("Theirs")}, {"LastUpdated", kNowInUTC + std::chrono::minutes(1)}});
    bridge.SetIsSync(true);

    EXPECT_TRUE(Fetch(enAccounts));
    EXPECT_EQ(office.Read(row)["AccountName"], "Mine");
}

TEST_P(Accounts, BringTheirAncestorsAlongOnTheSdkWay) {
    const std::string fares = AddAccount("Fares", {{"ParentRef", AddAccount("Travel")}, {"AccountNumber", "6110"}});
    const std::string air = AddAccount("Air", {{"ParentRef", fares}});
    bridge.SetPassedID(air);

    EXPECT_TRUE(Fetch(enAccounts));
    EXPECT_EQ(office.Count("AccountList"), IsAustralian() ? 1 : 3);
    EXPECT_EQ(office.Linked("AccountList", air).Text("ParentAccountID"), IsAustralian() ? "" : "6110");
}

TEST_P(Accounts, ThatCannotBeSavedAreLogged) {
    database.FailNext("INSERT INTO AccountList");

    EXPECT_TRUE(Fetch(enAccounts));
    EXPECT_EQ(static_cast<std::size_t>(office.Count("AccountList")), company.Count("Account") - 1);
    EXPECT_THAT(Log(), HasSubstr("Error in Accounts transfer to  "));
    EXPECT_THAT(Boxes(), SizeIs(IsAustralian() ? 0 : 2));
}

using AccountsOnTheSdkWay = BridgeTest;

TEST_F(AccountsOnTheSdkWay, AreAddedAgainOnlyWhenQuickBooksSaysItHasLostThem) {
    const std::string link = IdOf(company.Add("Account", {{"Name", "Travel"}}));
    const HostRow row =
        office.Add("AccountList", "AccountID", {{"AccountID", "6100"}, {"AccountName", "Travel"}, {"QBLinkID", link}});

    company.On("AccountQueryRq").Answer(3175);
    EXPECT_FALSE(Send(enAccounts));
    EXPECT_THAT(company.Sent("AccountAddRq"), IsEmpty());

    company.Remove(link);
    EXPECT_TRUE(Send(enAccounts));
    EXPECT_EQ(company.Find("Account", office.LinkOf(row)).Text("AccountType"), "OtherIncome");
}

TEST_F(AccountsOnTheSdkWay, FindAParentThatWasPulledEarlierInTheSameFetch) {
    const std::string travel = IdOf(company.Add("Account", {{"Name", "Travel"}}));
    const std::string fares = IdOf(company.Add("Account", {{"Name", "Fares"}, {"ParentRef", travel}}));
    company.On("AccountQueryRq").Rewrite([](std::string answer) {
        const std::size_t parent = answer.find("<AccountRet>");
        const std::size_t child = answer.rfind("<AccountRet>");
        const auto at = [&](std::size_t position) { return answer.begin() + static_cast<std::ptrdiff_t>(position); };
        std::rotate(at(parent), at(child), at(answer.find("</AccountQueryRs>")));
        return answer;
    });

    EXPECT_TRUE(Fetch(enAccounts));
    EXPECT_THAT(company.Sent("AccountQueryRq"), SizeIs(2));
    EXPECT_EQ(office.Count("AccountList"), 2);
    EXPECT_EQ(office.Linked("AccountList", fares)["ParentAccountID"], travel);
    EXPECT_THAT(Boxes(), IsEmpty());
}

}  // namespace
}  // namespace plqb
