/*
 * Tests the small services that the rest of the bridge leans on: cleaning text, converting times,
 * finding free names, sharing connections, nesting transactions, keeping settings, showing errors
 * and logging. The cleaning tests call plain functions; the others run on BridgeTest, whose
 * simulated office, system and desktop are set up first and examined afterwards. Failures are
 * provoked on purpose, to see what is raised, what is shown in a box and what is left behind.
 */
#include <fstream>

#include "services/cleaning.h"
#include "services/connection.h"
#include "services/dates.h"
#include "services/errors.h"
#include "services/keys.h"
#include "services/log.h"
#include "services/settings.h"
#include "support/bridge_test.h"
#include "support/raised.h"

namespace plqb {
namespace {

TEST(Cleaning, LaysOutPhoneNumbers) {
    // Only digits count, grouped as three, three and the rest. The extension therefore runs into
    // the number: 5551234 and 89 become 555, 123 and 489.
    const std::pair<const char*, const char*> cases[] = {{" 555.123.4567 ", "(555)-123-4567"},
                                                         {"5551234 x89", "(555)-123-489"},
                                                         {"555", "(555)-"},
                                                         {"x12", "(12)"},
                                                         {"none", ""}};
    for (const auto& [text, number] : cases) EXPECT_EQ(FormatPhoneNumber(text), number);
}

TEST(Cleaning, KeepsOnlyTheTextOfRtf) {
    // The font table's text is dropped, `\par` becomes a carriage return, and raw line breaks
    // vanish, while escaped braces and backslashes stay as characters. The last case ends inside a
    // group and on a lone backslash.
    const std::pair<const char*, const char*> cases[] = {
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\pard one\par two\par\b three})", "one\rtwo\rthree"},
        {"{\\rtf1 a\r\nb \\{c\\}\\\\}", "ab {c}\\"},
        {"plain text", "plain text"},
        {R"({\rtf1 cut\)", "cut"}};
    for (const auto& [rtf, plain] : cases) EXPECT_EQ(StripRTF(rtf), plain);
}

using Services = BridgeTest;

TEST_F(Services, ConvertToUtcByTheOffsetInForceNow) {
    // Five hours less one for daylight time makes four, so 22:00 becomes 02:00 on the next day.
    // The flag decides this, even for a date in January.
    system.SetTimeZone({std::chrono::hours(5), std::chrono::hours(-1), true});
    EXPECT_EQ(LocalToUTC({2013, 1, 1, 22}), DateTime(2013, 1, 2, 2));
}

TEST_F(Services, FindAFreeValueThatFitsItsColumn) {
    const auto unique = [&](int width) {
        return GetUniqueFieldValue(office.db, "contact", "contact_name", width, "Legacy");
    };
    EXPECT_EQ(unique(10), "Legacy");
    // With "Legacy" and "Legacy1" taken, the suffix grows from 1 to 12, giving "Legacy12". At
    // width 6 the name is shortened to make room, so "Legac1" is followed by "Lega12". At width 1,
    // both "L" and "1" are taken and 12 can't fit, which raises the overflow.
    for (const char* name : {"Legacy", "Legacy1", "Legac1", "L", "1"}) office.AddClient(name);
    EXPECT_EQ(unique(10), "Legacy12");
    EXPECT_EQ(unique(6), "Lega12");
    EXPECT_EQ(NumberRaisedBy([&] { unique(1); }), errors::kOverflow);
}

TEST_F(Services, ShareOneConnectionUntilItsLastUserHasGone) {
    {
        const SharedConnection outer;
        { const SharedConnection inner; }
        // The inner user neither opened a connection of its own nor closed the shared one when it
        // went.
        EXPECT_EQ(database.OpenConnections(), 2);
        // A failing query gives the empty text here instead of raising.
        EXPECT_EQ(gf_GetSQLValue(Sql{"SELECT nothing FROM nowhere"}), "");
    }
    // Takes effect because the outer user is gone, so the next one has to open a new connection.
    // Its constructor shows the refusal in a box, and only using the connection raises an error.
    database.RefuseConnections();
    const SharedConnection refused;
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("procedure: gp_cnGlobal80.")));
    EXPECT_EQ(NumberRaisedBy([&] { (void)refused->Provider(); }), errors::kObjectClosed);
}

TEST_F(Services, NeverCommitATransactionOfWhichAPartFailed) {
    const auto commitAfter = [&](const std::function<void()>& part) {
        Transaction transaction(office.db);
        office.AddClient("Acme");
        // The part's error is swallowed, so only the transaction itself can still know of the
        // failure when Commit is called.
        IgnoringErrors(part);
        transaction.Commit();
    };
    EXPECT_THROW(commitAfter([&] { office.db.Execute(Sql{"DELETE FROM nowhere"}); }), Error);
    // An inner transaction that ends without a Commit spoils the outer one just as a failed
    // statement does.
    EXPECT_THROW(commitAfter([&] { const Transaction abandoned(office.db); }), Error);
    EXPECT_EQ(office.Count("contact"), 0);

    commitAfter([&] { Transaction(office.db).Commit(); });
    EXPECT_EQ(office.Count("contact"), 1);
}

TEST_F(Services, KeepSettingsInTheTableOrInTheFile) {
    EXPECT_TRUE(WriteSetting("QBSEND_", "Clients_Note", " it's "));
    // The table keeps the blanks around the value; ReadSetting trims them.
    EXPECT_EQ(office.Setting("QBSEND__Clients_Note"), " it's ");
    EXPECT_EQ(ReadSetting("QBSEND_", "Clients_Note"), "it's");
    EXPECT_TRUE(WriteSetting("QBSEND_", "Clients_Note", ""));
    // In the table an empty value counts as missing and yields the default. In the file, tested
    // below, it is returned as it is.
    EXPECT_EQ(ReadSetting("QBSEND_", "Clients_Note", "default"), "default");

    bridge.SetUseKXSTable(false);
    EXPECT_EQ(ReadSetting("GENERAL", "Note", "default"), "default");
    EXPECT_TRUE(WriteSetting("GENERAL", "Note", ""));
    EXPECT_EQ(ReadSetting("GENERAL", "Note", "default"), "");

    // The folder "missing" is never created, so the file can't be written.
    bridge.SetKXSettingsPath((folder.path / "missing" / "settings.ini").string());
    EXPECT_FALSE(WriteSetting("GENERAL", "Note", "lost"));
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("procedure: gf_WriteSettings.")));
}

TEST_F(Services, ShowErrorsWithTheirNumbers) {
    gp_ShowError({Hresult(0x80004005), "Broken"}, "Here");
    // The second code gets a text of its own. Both are printed as signed numbers, so 0x8007007E
    // appears as -2147024770.
    gp_ShowError({Hresult(0x8007007E), "Missing"}, "Here");
    EXPECT_THAT(Boxes(),
                ElementsAre("Error #: -2147467259(80004005) -- \r\n\r\nBroken has occurred in the following "
                            "procedure: Here. Please contact Technical Support for assistance.",
                            AllOf(HasSubstr("not installed properly"), EndsWith("Error Number: -2147024770\r\n"))));
    EXPECT_EQ(desktop.Beeps(), 2);
}

TEST_F(Services, CloseTheProgressWindowAfterAReadThatFailsUnlessTheHostHidesIt) {
    // The client needs a link, as it is the check of that link that sends the customer query
    // failing below.
    office.AddClient("Acme", {{"QBLinkID", AddCustomer("Acme")}});
    bridge.SetLeaveMsgBoxOpen(true);
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        // A window that an earlier run left open, and the link check that raises.
        ASSERT_TRUE(Send(enClients));
        ASSERT_EQ(desktop.Progress().alive, 1);
        bridge.SetNoProgressBar(hidden);
        company.On("CustomerQueryRq").Raise(errors::kUnspecified);

        EXPECT_FALSE(Send(enClients));
        EXPECT_THAT(Boxes(), Contains(HasSubstr("procedure: ApplyQBFiltersAndReadRecords.")));
        // A failed run closes the window left open, but with the progress bar switched off it
        // leaves the window alone.
        EXPECT_EQ(desktop.Progress().alive, hidden ? 1 : 0);
        bridge.SetNoProgressBar(false);
    }
    // The last pass left its window open.
    bridge.CloseProgressScreen();
}

TEST_F(Services, LogToAFileForEachEditionAndMonth) {
    bridge.SetAppName("plandrel");
    // The year and month end up in the file name as 201311, the full time in each entry.
    system.SetNow({2013, 11, 5, 8});
    { const CPLQBBridge another; }

    std::ostringstream log;
    // Binary mode keeps the `\r\n` pairs intact for the comparison.
    log << std::ifstream(folder.path / " GXQBLog201311.txt", std::ios::binary).rdbuf();
    const std::string rule = std::string(55, '*') + "\r\n";
    EXPECT_EQ(log.str(), rule + " GXQBClient Initialized on 11/5/2013 8:00:00 AM\r\n" + rule +
                             " GXQBClient Terminated on 11/5/2013 8:00:00 AM\r\n\r\n");
}

}  // namespace
}  // namespace plqb
