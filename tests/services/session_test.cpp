/*
 * Tests how the bridge opens and closes its session with QuickBooks: the version it settles on,
 * the retries when no session can begin, the choice of company file and the first-time backup.
 * Failures are queued on the simulated company and answers on the desktop before ConnectToQB or
 * Send is called. The tests then look at the boxes shown, the calls made and the connections still
 * open, since a failed start must leave nothing behind.
 */
#include <fstream>

#include "services/state.h"
#include "support/bridge_test.h"

namespace plqb {
namespace {

// Ends in a backslash so that a section name can be appended directly.
constexpr const char* kRegistryKey = R"(SOFTWARE\Korvex\KX80\)";

class Session : public BridgeTest {
protected:
    // Queues one failure for each attempt to begin a session, used up in the order given.
    void FailToBegin(std::initializer_list<std::uint32_t> errors) {
        for (const std::uint32_t error : errors) company.On("BeginSession").Raise(Hresult(error));
    }
};

TEST_F(Session, LearnsTheCountryAndTheMessageVersion) {
    struct Case {
        const char* country;
        int hostVersion;
        QBVersion messages;
        std::size_t boxes;
    };
    // The message version depends on country and host version together: host version 12 means 2.1
    // for US but 2.0 for CA. US with 11 falls back to 1.0 and is the one case that shows a box.
    const Case cases[] = {{"US", 23, {3, 0}, 0}, {"US", 12, {2, 1}, 0}, {"CA", 12, {2, 0}, 0},
                          {"UK", 10, {1, 1}, 0}, {"US", 11, {1, 0}, 1}, {"AU", 18, {3, 0}, 0}};
    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        // Keeps the boxes of one case from being counted in the next.
        desktop.ClearHistory();
        company.SetEdition({.country = each.country, .hostVersion = each.hostVersion});

        ASSERT_TRUE(bridge.ConnectToQB(true));
        EXPECT_EQ(bridge.QBCountry(), each.country);
        EXPECT_EQ(bridge.QBHostVer(), each.hostVersion);
        EXPECT_EQ((QBVersion{g_intSDKMajor, g_intSDKMinor}), each.messages);
        EXPECT_THAT(Boxes(), SizeIs(each.boxes));
        EXPECT_TRUE(bridge.ConnectToQB(false));
        EXPECT_EQ(company.OpenConnections(), 0);
    }
    // Closing reports true only when there was something to close.
    EXPECT_FALSE(bridge.ConnectToQB(false)) << "nothing was open";
}

TEST_F(Session, KeepsOneProcessorBesideTheManagerInAustralia) {
    Play("AU");
    bridge.SetIsQBSingleMode(true);
    // Sending again must reuse the sessions: the number stays at two instead of growing with each
    // run.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Send(enClients));
        EXPECT_EQ(company.OpenSessions(), 2);
    }
    EXPECT_THAT(company.Calls(), Not(Contains("BeginSession(, 2)")));
}

TEST_F(Session, IsNotLeftHalfOpenByAFailure) {
    office.db.Insert("qz_client", {{"gx_version", "4"}});
    // The steps fail in the order in which a connection is built up. The later ones fail with the
    // connection already open, so it has to be closed again, and the user sees one box whichever
    // step it was.
    for (const char* step : {"CreateSessionManager", "OpenConnection", "GetCurrentCompanyFileName", "HostQueryRq"}) {
        desktop.ClearHistory();
        company.On(step).Raise(errors::kUnspecified);
        EXPECT_FALSE(Send(enClients)) << step;
        EXPECT_THAT(Boxes(), SizeIs(1)) << step;
        EXPECT_EQ(company.OpenConnections(), 0) << step;
    }
    company.SetEdition({.sdkVersion = {2, 1}});
    EXPECT_FALSE(bridge.ConnectToQB(true));
    EXPECT_THAT(Boxes().back(), StartsWith("You are using an older version of QuickBooks."));
    EXPECT_THAT(company.Calls(), Contains("OpenConnection(PLCLIENT, Girdlex<->QuickBooks by Korvex Software Inc.)"));
}

TEST_F(Session, TriesTheLastCompanyFileAndThenAsks) {
    office.SetSetting("GENERAL_QBDBPath", R"(c:\books\office.qbw)");
    bridge.SetHelpID(7);

    // Three failures but only two boxes: the first is met by another attempt without asking. The
    // second brings up the box answered with Retry, the third the one answered with Cancel, which
    // gives up.
    FailToBegin({0x80040408, 0x80040418, 0x80040414});
    desktop.Answer({Button::Retry, Button::Cancel});
    EXPECT_FALSE(bridge.ConnectToQB(true));
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("Company file,\r\n\"c:\\books\\office.qbw\"\r\n"),
                                     StartsWith("QuickBooks is waiting for an input")));
    EXPECT_EQ(desktop.Messages().back().style, 16453U);
    EXPECT_EQ(desktop.Messages().back().helpContext, 7);

    // Forgets the calls made so far, so that the count below covers this connection alone.
    company.ClearSent();
    FailToBegin({0x80040408, 0x80040406});
    desktop.Answer(Button::Retry);
    EXPECT_TRUE(bridge.ConnectToQB(true));
    // Of the three attempts, the last two name no company file.
    EXPECT_THAT(company.Calls(), Contains("BeginSession(, 2)").Times(2)) << "Retry takes the file that is open";
}

TEST_F(Session, LetsTheUserFindTheCompanyFileOrGivesUpQuietly) {
    // No file is chosen in the dialog that follows, so the connection is given up without a box.
    FailToBegin({0x80040416, 0x80040416});
    EXPECT_FALSE(bridge.ConnectToQB(true));
    EXPECT_EQ(desktop.FileDialogs().at(0).initialFolder, system.LibraryFolder());

    system.SetRegistry(kRegistryKey + std::string("GENERAL"), "QB_MNUSUBSCRIBE", " 1 ");
    // With the registry value set, blanks and all, this failure too ends without a message.
    FailToBegin({0x80040408, 0x80040408});
    EXPECT_FALSE(bridge.ConnectToQB(true));

    // Two attempts fail, and the one with the chosen file succeeds.
    FailToBegin({0x80040417, 0x80040417});
    desktop.ChooseFile(R"(C:\Books\Office.QBW)");
    EXPECT_TRUE(bridge.ConnectToQB(true));
    // Covers all three connections above.
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(Session, GoesOnWithOtherBooksOnlyWhenTheUserAgrees) {
    office.SetSetting("GENERAL_QBDBPath", R"(C:\Old.QBW)");
    desktop.Answer(Button::No);
    // Saying No must close the session already begun and keep the remembered path.
    EXPECT_FALSE(bridge.ConnectToQB(true));
    EXPECT_EQ(bridge.QBDB(), R"(C:\Old.QBW)");
    EXPECT_EQ(company.OpenSessions(), 0);

    // No answer is queued this time, so the desktop's default Yes accepts the other file and its
    // path is remembered.
    EXPECT_TRUE(bridge.ConnectToQB(true));
    EXPECT_EQ(bridge.QBDB(), R"(C:\Books\Office.QBW)");
}

TEST_F(Session, OffersABackupOnceAndSaysWhatWasNotCopied) {
    const std::string books = (folder.path / "books.qbw").string();
    const std::string data = (folder.path / "host.mdf").string();
    std::ofstream(books) << "books";
    company.SetEdition({.companyFile = books});
    // Names a database file that doesn't exist until the second half of the test.
    system.SetRegistry(kRegistryKey, "Database", data);
    const auto connectForTheFirstTime = [&] {
        office.SetSetting("GENERAL_FIRST_TIME", "True");
        EXPECT_TRUE(bridge.ConnectToQB(true) && bridge.ConnectToQB(false));
        // The flag is cleared even when a file could not be copied, so the offer isn't repeated.
        EXPECT_EQ(office.Setting("GENERAL_FIRST_TIME"), "False");
        return Boxes().back();
    };

    // Only the file that is missing is named; the books do exist.
    EXPECT_THAT(connectForTheFirstTime(), StartsWith("No backup could be made of:\r\n\r\n" + data + "\r\n"));
    std::ofstream(data) << "data";
    EXPECT_EQ(connectForTheFirstTime(),
              "Backup completed! File Locations:\r\n\r\n" + books + "_KXB.bak\r\n" + data + "_KXB.bak\r\n");
    EXPECT_TRUE(std::filesystem::exists(books + "_KXB.bak") && std::filesystem::exists(data + "_KXB.bak"));
}

}  // namespace
}  // namespace plqb
