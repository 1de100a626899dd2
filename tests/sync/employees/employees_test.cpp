/*
 * Moves employees and vendors between the host's office and a simulated QuickBooks company, in
 * both directions, and checks that repeated sends and fetches settle without losing what a user
 * typed. A test seeds one or both sides, runs Send and Fetch in rounds, edits one side between
 * them, and compares names, streets, rates and links. Several tests build a new BridgeWorld for
 * each case, so that links, numbered names and the notes kept in PLSTable cannot leak into the
 * next one. On the Australian way a fetch writes the older Employee table, so many expectations
 * are read from there instead.
 */
#include <fmt/core.h>

#include <ranges>

#include "platform/text.h"
#include "support/bridge_test.h"
#include "sync/common/contacts.h"

namespace plqb {
namespace {

using StaffOnBothWays = BothWaysTest;
INSTANTIATE_TEST_SUITE_P(, StaffOnBothWays, kBothWays, CountryName);

TEST_P(StaffOnBothWays, AreAddedOnceUnderAFreeName) {
    // QuickBooks shares one set of names among its lists, so this customer makes the employee's
    // first add fail and the retry go out with the number in front of the first name.
    company.Add("Customer", {{"Name", "Ann Lee"}});
    const HostRow user = office.AddEmployee("Ann", "Lee");
    const HostRow vendor = office.AddVendor("Harbor Prints");
    office.db.Execute(Sql{"UPDATE address SET zip = '2000'"});

    // The second pass has to find the links that the first one stored and modify the records. If
    // it added again, the lists read below would hold two employees or two vendors.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Send(enEmployees) && Send(enVendors));
    EXPECT_THAT(TextsOf(company.Sent("EmployeeAddRq"), "EmployeeAdd/FirstName").back(), "1Ann");
    EXPECT_THAT(TextsOf(company.All("Employee"), "ListID"), ElementsAre(office.LinkOf(user)));
    // A vendor's link is kept in the QB_ID of its contact, whereas an employee's is the QBLinkID
    // that LinkOf reads. Tests that handle both kinds have to choose the column accordingly.
    EXPECT_EQ(IdOf(company.Find("Vendor", "Harbor Prints")), office.Read(vendor).Text("QB_ID"));
    EXPECT_THAT(TextsOf(company.All("Vendor"), "VendorAddress/PostalCode"), ElementsAre("2000"));
}

TEST_P(StaffOnBothWays, KeepTheNamesThatTheirAddNumberedOrCut) {
    company.Add("Customer", {{"Name", "Ann Lee"}});
    company.Add("Customer", {{"Name", "Westfield College"}});
    const HostRow ann = office.AddEmployee("Ann", "Lee");
    const HostRow olivia = office.AddEmployee("Olivia-Charlotte Margarethe", "O'Neil-Smith");
    const std::string oliviaContact = office.Read(olivia).Text("contact_id");
    // Makes the full name longer than QuickBooks' name fields together can take. The same middle
    // name goes into contact and, below, into address, since the host keeps the parts of a name in
    // both tables and the comparison covers both.
    office.db.Execute(
        Sql{"UPDATE contact SET middle_initial = 'Alexandra', "
            "contact_name = 'Olivia-Charlotte Margarethe Alexandra O''Neil-Smith' WHERE contact_id = ?",
            oliviaContact});
    office.db.Execute(Sql{"UPDATE address SET middle_initial = 'Alexandra' WHERE contact_id = ?", oliviaContact});
    const HostRow college = office.AddVendor("Westfield College");
    // Reads the name as a whole and in parts, from contact and from address, as one flat list of
    // seven texts a row. The order by name keeps the lists comparable from one call to the next.
    const auto names = [&] {
        std::vector<std::string> texts;
        Recordset rows = office.db.Open(
            Sql{"SELECT contact.contact_name, contact.first_name, contact.middle_initial, contact.last_name, "
                "address.first_name, address.middle_initial, address.last_name FROM contact "
                "INNER JOIN address ON address.contact_id = contact.contact_id ORDER BY contact.contact_name"});
        for (const Recordset& row : rows) {
            for (int column = 0; column < 7; ++column) texts.push_back(row.At(column).Text());
        }
        return texts;
    };
    // Taken before the first send, so that it holds the names exactly as the host's user entered
    // them, without a number and uncut.
    const auto seeded = names();

    ASSERT_TRUE(Send(enEmployees) && Send(enVendors));
    const Element added = company.Find("Employee", office.LinkOf(olivia));
    // The parts are cut one by one: the first name to 25 characters, the middle name to 5 and the
    // last name to 8, so that "Margarethe" loses its last two letters and "O'Neil-Smith" its last
    // four.
    if (!IsAustralian()) {
        EXPECT_EQ(added.Text("FirstName"), "Olivia-Charlotte Margaret");
        EXPECT_EQ(added.Text("MiddleName"), "Alexa");
        EXPECT_EQ(added.Text("LastName"), "O'Neil-S");
    }
    EXPECT_EQ(company.Find("Employee", office.LinkOf(ann)).Text("FirstName"), "1Ann");
    EXPECT_EQ(company.Find("Vendor", office.Read(college).Text("QB_ID")).Text("Name"), "1Westfield College");

    // The fetch comes first in each round, when QuickBooks holds "1Ann" and the cut names and the
    // host the full ones. A fetch that copied them would change the host's names here, and the
    // send after it would make the loss lasting.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Fetch(enEmployees) && Fetch(enVendors));
        EXPECT_EQ(names(), seeded);
        // A new city each round gives the modify something to carry. "Town 1" at the end shows
        // that the modifies after the fetches did arrive and were not held back along with the
        // names.
        office.db.Execute(Sql{"UPDATE address SET city = ?", fmt::format("Town {}", round)});
        office.db.Execute(Sql{"UPDATE contact SET modify_date = ?", kNowInUTC});
        EXPECT_TRUE(Send(enEmployees) && Send(enVendors));
    }
    EXPECT_EQ(company.Find("Employee", office.LinkOf(ann)).Text("EmployeeAddress/City"), "Town 1");
    EXPECT_EQ(company.Find("Vendor", office.Read(college).Text("QB_ID")).Text("VendorAddress/City"), "Town 1");
    EXPECT_THAT(Boxes(), IsEmpty());

    if (IsAustralian()) return;  // whose fetch writes the older table
    // The opposite check: a first name that differs from the one the add wrote was typed by
    // somebody, so the fetch has to bring it in. Keeping the host's name in any case would pass
    // the rounds above but fail here.
    company.Change(office.LinkOf(ann), {{"FirstName", "Anna"}});
    ASSERT_TRUE(Fetch(enEmployees));
    EXPECT_EQ(
        office.db
            .Scalar(Sql{"SELECT first_name FROM address WHERE contact_id = ?", office.Read(ann).Text("contact_id")})
            .Text(),
        "Anna");
}

// A vendor without a first name is added with its name as the first name, numbered like the name where that is in
// use. Whatever either side does to it next, that first name is the send's and never becomes the host's.
TEST_P(StaffOnBothWays, NeverTakeAFirstNameThatTheirAddMadeOfTheirName) {
    // One thing done to the vendor after its add. Empty inQuickBooks and a null hostName mean that
    // this side is left alone, and firstName is what the host must hold at the end, null standing
    // for none.
    struct Edit {
        const char* what;
        sandbox::RecordFields inQuickBooks;
        const char* hostName;
        bool fetchesFirst;
        Value firstName;
        // Has a default because a single case needs it; the other cases leave it out.
        bool removesInQuickBooks = false;
    };
    const Edit edits[] = {
        {"nothing", {}, nullptr, false, kNull},
        {"renamed in the host", {}, "Northgate Health", false, kNull},
        {"renamed in the host, fetched before it is sent", {}, "Northgate Health", true, kNull},
        {"renamed in the host to a name in use", {}, "Harbor Prints", false, kNull},
        {"renamed in QuickBooks", {{"Name", "Northgate Health"}}, nullptr, true, kNull},
        {"renamed in QuickBooks, sent before it is fetched", {{"Name", "Northgate Health"}}, nullptr, false, kNull},
        {"renumbered in QuickBooks", {{"Name", "7Northgate Clinic"}}, nullptr, true, kNull},
        {"removed in QuickBooks", {}, nullptr, false, kNull, true},
        {"given a first name in QuickBooks", {{"FirstName", "Ada"}}, nullptr, true, "Ada"},
        {"renamed and given a first name in QuickBooks",
         {{"Name", "Northgate Health"}, {"FirstName", "Ada"}},
         nullptr,
         true,
         "Ada"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        BridgeWorld world;
        world.Play(GetParam());
        // The first customer forces the add to number the vendor. The second holds the name that
        // one of the edits gives the vendor in the host, so that a rename also runs into a name in
        // use.
        world.company.Add("Customer", {{"Name", "Northgate Clinic"}});
        world.company.Add("Customer", {{"Name", "Harbor Prints"}});
        const HostRow vendor = world.office.AddVendor("Northgate Clinic");
        // The fetch right after the send is the first chance for QuickBooks' made-up first name to
        // reach the host, before any edit has been made.
        ASSERT_TRUE(world.Send(enVendors) && world.Fetch(enVendors));
        const std::string link = world.office.Read(vendor).Text("QB_ID");
        ASSERT_EQ(world.company.Find("Vendor", link).Text("Name"), "1Northgate Clinic");

        if (!edit.inQuickBooks.empty()) world.company.Change(link, edit.inQuickBooks);
        if (edit.removesInQuickBooks) world.company.Remove(link);
        if (edit.hostName != nullptr) {
            // The new name and its stamp go in together, so that the contact also counts as
            // changed after the rename.
            world.office.Change(vendor, {{"contact_name", edit.hostName}, {"modify_date", kNowInUTC}});
        }
        // Decides which side's state is seen first after the edit. With the fetch first,
        // QuickBooks' record meets the host's before the host has sent its own rename.
        if (edit.fetchesFirst) {
            ASSERT_TRUE(world.Fetch(enVendors));
        }
        for (int round = 0; round < 2; ++round) {
            // Stamped again in each round, so that the send has a changed vendor to modify and the
            // fetch after it a record that was just written.
            world.office.Change(vendor, {{"modify_date", kNowInUTC}});
            ASSERT_TRUE(world.Send(enVendors) && world.Fetch(enVendors));
        }
        // Read again because a vendor removed in QuickBooks is added anew by the send and then has
        // another id than the one in link.
        const std::string linkNow = world.office.Read(vendor).Text("QB_ID");
        // The older table has one first name where the newer way has two, in contact and in
        // address. Selecting the column twice gives both queries the same shape for the two checks
        // below. IsSub is -1 on the rows of vendors.
        const Recordset names =
            IsAustralian() ? world.office.db.Open(Sql{
                                 "SELECT EmpFName, EmpFName FROM Employee WHERE IsSub = -1 AND QBLinkID = ?", linkNow})
                           : world.office.db.Open(
                                 Sql{"SELECT contact.first_name, address.first_name FROM contact INNER JOIN address "
                                     "ON address.contact_id = contact.contact_id WHERE contact.contact_id = ?",
                                     vendor.key});
        EXPECT_EQ(names.At(0), edit.firstName);
        EXPECT_EQ(names.At(1), edit.firstName);
        // However the vendor was renamed or removed, it must still be one record: a rename taken
        // for a new vendor would show as a second one.
        EXPECT_EQ(world.company.Count("Vendor"), 1U);
    }
}

// QuickBooks gives a name to one of its customers, vendors, employees and other names at most; the host gives it to
// one employee, and numbers a vendor that a fetch brings in under an employee's name. Where a record of another list
// holds a host person's name, the first round numbers it on one side, and no later round that nobody edited takes the
// number away, gives it to the other side or changes anything else, under either option; also where an earlier version
// of the library gave the number, and wrote nothing down of it.
TEST_P(StaffOnBothWays, SettleOnANameThatTheOtherListHolds) {
    // The holder is a record that QuickBooks already has under the name of the host's employee or
    // vendor. Its kind decides which list the names clash with.
    struct Case {
        const char* what;
        const char* kind;
        sandbox::RecordFields holder;
        bool fetchesFirst = false;
    };
    const sandbox::RecordFields maya{{"Name", "Maya Lindqvist"}};
    const sandbox::RecordFields harbor{{"Name", "Harbor Prints"}};
    const Case cases[] = {
        {"a vendor made in QuickBooks under an employee's name", "Vendor", maya},
        {"a vendor made in QuickBooks under an employee's name, fetched first", "Vendor", maya, true},
        {"a customer under an employee's name", "Customer", maya},
        {"an other name under an employee's name", "OtherName", maya},
        {"an employee made in QuickBooks under a vendor's name",
         "Employee",
         {{"FirstName", "Harbor"}, {"LastName", "Prints"}},
         true},
        {"a customer under a vendor's name", "Customer", harbor},
        {"an other name under a vendor's name", "OtherName", harbor},
    };
    // Runs through the four combinations of the option and the earlier version. The first pair is
    // spelled out because the type of the bare braces after it is deduced from it.
    for (const auto& [isMostRecent, isEarlierVersion] :
         {std::pair(false, false), {true, false}, {false, true}, {true, true}}) {
        for (const Case& each : cases) {
            SCOPED_TRACE(fmt::format("{}, {}{}", each.what, isMostRecent ? "most recent" : "options off",
                                     isEarlierVersion ? ", numbered by an earlier version" : ""));
            BridgeWorld world;
            world.Play(GetParam());
            world.bridge.SetUsePreferencesKX(isMostRecent);
            world.office.AddEmployee("Maya", "Lindqvist");
            world.office.AddVendor("Harbor Prints");
            // Goes into QuickBooks before any round, so the host's person meets a name that is
            // already taken.
            world.company.Add(each.kind, each.holder);

            // A snapshot of both sides as lines of text: the host's names, with the older table
            // where a fetch writes it, and the ids and names of four QuickBooks lists. The ids are
            // in it so that a record deleted and added again under the same name would still show
            // as a change.
            const auto holdings = [&] {
                std::vector<std::string> held;
                std::vector<Sql> tables{
                    Sql{"SELECT contact.contact_name, address.first_name, address.last_name, contact.contact_type "
                        "FROM contact INNER JOIN address ON address.contact_id = contact.contact_id "
                        "ORDER BY contact.contact_name, contact.contact_type"}};
                // whose fetch writes the older table
                if (IsAustralian())
                    tables.push_back(
                        Sql{"SELECT EmployeeID, EmpFName, EmpLName, IsSub FROM Employee "
                            "ORDER BY EmployeeID"});
                for (const Sql& table : tables) {
                    for (const Recordset& row : world.office.db.Open(table)) {
                        held.push_back(fmt::format("host {}|{}|{}|{}", row.At(0).Text(), row.At(1).Text(),
                                                   row.At(2).Text(), row.At(3).Text()));
                    }
                }
                // The lists that share one set of names in QuickBooks, so a number that moved from
                // one record to another shows in the snapshot.
                for (const std::string_view kind : {"Customer", "Vendor", "Employee", "OtherName"}) {
                    for (const Element& record : world.company.All(kind)) {
                        held.push_back(fmt::format("{} {}|{}|{}|{}", kind, IdOf(record), record.Text("Name"),
                                                   record.Text("FirstName"), record.Text("LastName")));
                    }
                }
                return held;
            };
            // Both lists are sent before either is fetched, so a number given to one person is in
            // QuickBooks when the other comes back. ASSERT_TRUE returns from the function it
            // stands in without a value, so the lambda must return nothing.
            const auto round = [&] {
                ASSERT_TRUE(world.Send(enEmployees) && world.Send(enVendors));
                ASSERT_TRUE(world.Fetch(enEmployees) && world.Fetch(enVendors));
            };

            if (each.fetchesFirst) {
                ASSERT_TRUE(world.Fetch(enEmployees) && world.Fetch(enVendors));
            }
            // The round in which the clash is settled. What it decides is not checked here; only
            // that later rounds keep to it.
            round();
            // which wrote down nothing of the numbers that it gave
            if (isEarlierVersion)
                world.office.db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName LIKE 'QBNUMBERED%'"});
            // Taken after the notes are deleted, so that the rounds below start from the same
            // state that they are compared with.
            const std::vector<std::string> numbered = holdings();
            // Two rounds rather than one, because a number that is passed back and forth between
            // the sides could be back in its place after one exchange.
            for (int more = 1; more <= 2; ++more) {
                round();
                EXPECT_EQ(holdings(), numbered) << "after round " << more + 1;
            }
            EXPECT_THAT(world.Boxes(), IsEmpty());
        }
    }
}

// An employee whose name a customer holds in QuickBooks is added under a numbered first name. A number in front of a
// first name is the add's only where the add had to put it there, and only until somebody renames the person: no fetch
// gives it to the host, also one that writes the older table, and one that a user types on either side travels as any
// other name. An earlier version's add wrote down nothing, and any number of its is taken for the add's.
// On the Australian way the fetch writes the older table, which the send does not read, so a name typed in QuickBooks
// is followed there into the host alone.
TEST_P(StaffOnBothWays, TakeANumberThatAUserTypesInFrontOfTheFirstNameButNeverTheOneThatTheirAddPutThere) {
    // One event between the add and the final rounds. first and last are read only for the two
    // typing steps, and a null one means that this part of the name is left as it is.
    struct Step {
        enum { QuickBooks, Host, FreeTheName, AddedByAnEarlierVersion } side;
        const char* first = nullptr;  ///< typed
        const char* last = nullptr;   ///< typed in QuickBooks
    };
    // What the add found, what happened afterwards, and the names that each side must end with.
    // The two first names differ where the number is the add's, because QuickBooks then needs it
    // and the host must not get it.
    struct Case {
        const char* what;
        bool isNameInUse;  ///< at the add, which then numbers the first name
        std::vector<Step> steps;
        const char* hostFirst;  ///< after the rounds
        const char* qbFirst;
        const char* last = "Lee";  ///< on both sides
    };
    // With the last name typed in QuickBooks, that side holds "1Ann Leigh": the host takes "Leigh"
    // but keeps "Ann". In the last case the name is freed and "Ann" typed, which ends the add's
    // number, so a "1Ann" typed after that is the user's own and reaches the host.
    const Case cases[] = {
        {"numbered by the add, nobody renames it", true, {}, "Ann", "1Ann"},
        {"numbered by the add, the name freed", true, {{Step::FreeTheName}}, "Ann", "1Ann"},
        {"numbered by the add, first name typed in QuickBooks", true, {{Step::QuickBooks, "Anna"}}, "Anna", "Anna"},
        {"numbered by the add, last name typed in QuickBooks",
         true,
         {{Step::QuickBooks, nullptr, "Leigh"}},
         "Ann",
         "1Ann",
         "Leigh"},
        {"numbered by the add, first name typed in the host", true, {{Step::Host, "Anne"}}, "Anne", "Anne"},
        {"renamed in QuickBooks with a number", false, {{Step::QuickBooks, "1Ann"}}, "1Ann", "1Ann"},
        {"renamed in QuickBooks with two numbers", false, {{Step::QuickBooks, "21Ann"}}, "21Ann", "21Ann"},
        {"renamed in QuickBooks with a number, then without",
         false,
         {{Step::QuickBooks, "1Ann"}, {Step::QuickBooks, "Ann"}},
         "Ann",
         "Ann"},
        {"renamed in the host with a number", false, {{Step::Host, "1Ann"}}, "1Ann", "1Ann"},
        {"numbered by an earlier version's add, which wrote nothing down, the name freed",
         true,
         {{Step::AddedByAnEarlierVersion}, {Step::FreeTheName}},
         "Ann",
         "1Ann"},
        {"numbered by the add, renamed in QuickBooks with another number",
         true,
         {{Step::QuickBooks, "2Ann"}},
         "2Ann",
         "2Ann"},
        {"numbered by the add, the name freed, renamed in QuickBooks without the number and then with it",
         true,
         {{Step::FreeTheName}, {Step::QuickBooks, "Ann"}, {Step::QuickBooks, "1Ann"}},
         "1Ann",
         "1Ann"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        BridgeWorld world;
        world.Play(GetParam());
        // Kept so that the FreeTheName step can remove the customer who has the name; it stays
        // empty where the name is not in use.
        std::string holder;
        if (each.isNameInUse) holder = IdOf(world.company.Add("Customer", {{"Name", "Ann Lee"}}));
        const HostRow ann = world.office.AddEmployee("Ann", "Lee");
        const std::string contact = world.office.Read(ann).Text("contact_id");
        if (IsAustralian()) {
            // Gives the older table a row with the user's own key and IsSub 0, the mark of an
            // employee, so that the fetch has the same person there to match.
            world.office.Add("Employee", "EmployeeID",
                             {{"EmployeeID", ann.key}, {"IsSub", 0}, {"EmpFName", "Ann"}, {"EmpLName", "Lee"}});
        }
        // A complete round before any step: the send numbers the name where it must, and the fetch
        // shows the host the numbered name once while nobody has typed anything.
        ASSERT_TRUE(world.Send(enEmployees) && world.Fetch(enEmployees));
        const std::string link = world.office.LinkOf(ann);
        ASSERT_EQ(world.company.Find("Employee", link).Text("FirstName"), each.isNameInUse ? "1Ann" : "Ann");

        bool isTypedInQuickBooks = false;
        for (const Step& step : each.steps) {
            // Moves the clock between steps so that each edit is later than the round before it
            // and the order of events is clear from the stamps.
            world.system.Advance(std::chrono::minutes(1));
            if (step.side == Step::FreeTheName) world.company.Remove(holder);
            // Deletes only the notes that the send made of its numbers, which is the state an
            // office is in when an earlier version did the add.
            if (step.side == Step::AddedByAnEarlierVersion)
                world.office.db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName LIKE 'QBNUMBEREDSEND%'"});
            if (step.side == Step::QuickBooks) {
                isTypedInQuickBooks = true;
                // Collects only the parts that the case types, so that the record keeps its other
                // name field, number included.
                sandbox::RecordFields typed;
                if (step.first != nullptr) typed.push_back({"FirstName", step.first});
                if (step.last != nullptr) typed.push_back({"LastName", step.last});
                world.company.Change(link, typed);
                // Each name typed in QuickBooks is fetched before the next step. In a case with
                // two such steps the fetch therefore sees "Ann" and then "1Ann", not just the last
                // of them.
                ASSERT_TRUE(world.Fetch(enEmployees));
            }
            if (step.side == Step::Host) {
                // The name stands in contact as a whole and in part, in address, and on the
                // Australian way in the older table too. All have to change together, or the host
                // would hold two names for one person.
                world.office.db.Execute(
                    Sql{"UPDATE contact SET first_name = ?, contact_name = ?, modify_date = ? WHERE contact_id = ?",
                        step.first, fmt::format("{} Lee", step.first), world.system.Now() + std::chrono::hours(5),
                        contact});
                world.office.db.Execute(
                    Sql{"UPDATE address SET first_name = ? WHERE contact_id = ?", step.first, contact});
                if (IsAustralian())
                    world.office.db.Execute(
                        Sql{"UPDATE Employee SET EmpFName = ?, LastUpdated = ? WHERE EmployeeID = ?", step.first,
                            world.system.Now() + std::chrono::hours(5), ann.key});
                ASSERT_TRUE(world.Send(enEmployees));
            }
        }
        // Left out where a name was typed in QuickBooks on the Australian way: the send reads the
        // contacts, which that name never entered, and would put the host's old name back.
        if (!IsAustralian() || !isTypedInQuickBooks) {
            for (int round = 0; round < 2; ++round) {
                ASSERT_TRUE(world.Send(enEmployees) && world.Fetch(enEmployees));
            }
            const Element held = world.company.Find("Employee", link);
            EXPECT_EQ(held.Text("FirstName"), each.qbFirst);
            EXPECT_EQ(held.Text("LastName"), each.last);
        }
        // Reads the table that the fetch writes, found by the link in one and by the contact in
        // the other.
        const Recordset host =
            IsAustralian()
                ? world.office.db.Open(Sql{"SELECT EmpFName, EmpLName FROM Employee WHERE QBLinkID = ?", link})
                : world.office.db.Open(Sql{"SELECT first_name, last_name FROM address WHERE contact_id = ?", contact});
        EXPECT_EQ(host.At(0).Text(), each.hostFirst);
        EXPECT_EQ(host.At(1).Text(), each.last);
        // A renamed or numbered employee must still be the same record in QuickBooks.
        EXPECT_EQ(world.company.Count("Employee"), 1U);
        EXPECT_THAT(world.Boxes(), IsEmpty());
    }
}

// A person whose add had to number their name, because a customer has it in QuickBooks, and whose street the host's
// user then changes. While nobody renames the person in the host, each modify leaves QuickBooks' names, whatever
// QuickBooks' user made of them, and the street reaches QuickBooks at the first send, without a box. A name that the
// host's user types goes as any other. An earlier version's add wrote nothing down, and a person of its renamed in
// QuickBooks is refused as in use until a fetch gives the host QuickBooks' name, which on the Australian way, whose
// fetch writes the older table, never comes.
TEST_P(StaffOnBothWays, KeepWhatQuickBooksMadeOfANameThatTheirAddNumbered) {
    /// A vendor's name, an employee's first name.
    struct Names {
        // Each edit is run for a vendor and for an employee, so a name is given in both forms and
        // the lambda "of" picks the one that is needed. Null means that the edit types no name on
        // that side.
        const char* vendor = nullptr;
        const char* employee = nullptr;
    };
    // Names that the edits type. The renumbered ones differ from the add's in the number alone,
    // and still have to be kept as QuickBooks has them.
    const Names studio{"Lindqvist Studio", "Anna"};
    const Names berg{"Maya Berg", "Anne"};
    const Names renumbered{"7Maya Lindqvist", "7Ann"};
    const Names added{"1Maya Lindqvist", "1Ann"};
    // The flags are applied in a fixed order below: a rename in QuickBooks, the rename back,
    // freeing the name, removing the record, then the rename in the host. The case that is sent
    // and renamed back comes last.
    struct Edit {
        const char* what;
        Names inQuickBooks, inTheHost;
        bool renamesBackInQuickBooks = false;  ///< then to the add's number
        bool freesTheName = false;
        bool removesInQuickBooks = false;
        bool sendsAndRenamesBackInTheHost = false;  ///< to the name in use, which is then the user's
        Names held{"1Maya Lindqvist", "1Ann"};      ///< in QuickBooks after the rounds
        /// Where an earlier version added the person: the name in use refuses the modify, which the box shows.
        bool isRefusedOnAnEarlierOffice = false;
        bool isRefused = false;  ///< so on any office
        // Defaults to the held of the same case, because members are initialized in the order of
        // their declaration. It therefore has to stay below held.
        Names heldOnAnEarlierOffice = held;
    };
    // Renamed in the host to "Maya Berg", sent, and renamed back to "Maya Lindqvist", the name is
    // no longer the one the add had to number but one the user typed. It goes out as it is, and
    // the customer who holds it makes QuickBooks refuse it.
    const Edit edits[] = {
        {"nothing"},
        {.what = "renamed in QuickBooks", .inQuickBooks = studio, .held = studio, .isRefusedOnAnEarlierOffice = true},
        {.what = "renamed in QuickBooks, then back to the add's number",
         .inQuickBooks = studio,
         .renamesBackInQuickBooks = true},
        {.what = "renumbered in QuickBooks", .inQuickBooks = renumbered, .held = renumbered},
        {.what = "renamed in the host", .inTheHost = berg, .held = berg},
        {.what = "renamed in the host, sent, and renamed back there",
         .inTheHost = berg,
         .sendsAndRenamesBackInTheHost = true,
         .isRefused = true},
        {.what = "renamed on both sides, the host's sent first",
         .inQuickBooks = studio,
         .inTheHost = berg,
         .held = berg},
        {.what = "the name freed", .freesTheName = true},
        {.what = "the name freed and renamed in QuickBooks",
         .inQuickBooks = studio,
         .freesTheName = true,
         .held = studio,
         .heldOnAnEarlierOffice = {"Maya Lindqvist", "Ann"}},
        {.what = "removed in QuickBooks", .removesInQuickBooks = true},
    };
    // Two lists, two kinds of office and ten edits make forty worlds for each country. The trace
    // below names all three, so that a failure can be placed.
    for (const bool isVendor : {true, false}) {
        const enTables table = isVendor ? enVendors : enEmployees;
        const std::string kind = isVendor ? "Vendor" : "Employee";
        for (const bool isEarlierVersion : {false, true}) {
            for (const Edit& edit : edits) {
                SCOPED_TRACE(fmt::format("{}, {}{}", isVendor ? "vendor" : "employee", edit.what,
                                         isEarlierVersion ? ", added by an earlier version" : ""));
                BridgeWorld world;
                world.Play(GetParam());
                const std::string holder =
                    IdOf(world.company.Add("Customer", {{"Name", isVendor ? "Maya Lindqvist" : "Ann Lee"}}));
                HostRow person =
                    isVendor ? world.office.AddVendor("Maya Lindqvist") : world.office.AddEmployee("Ann", "Lee");
                // A vendor's row is the contact itself, while an employee's is a user that points
                // to its contact. The updates below go by this id.
                const std::string contact = isVendor ? person.key : world.office.Read(person).Text("contact_id");
                if (IsAustralian() && !isVendor) {
                    world.office.Add(
                        "Employee", "EmployeeID",
                        {{"EmployeeID", person.key}, {"IsSub", 0}, {"EmpFName", "Ann"}, {"EmpLName", "Lee"}});
                }
                // A function rather than a value, since a record removed in QuickBooks is added
                // again by the next send and the host then holds another id.
                const auto link = [&] {
                    return isVendor ? world.office.Read(person).Text("QB_ID") : world.office.LinkOf(person);
                };
                const auto named = [&] {
                    const Element record = world.company.Find(kind, link());
                    return record.Text(isVendor ? "Name" : "FirstName");
                };
                ASSERT_TRUE(world.Send(table));
                ASSERT_EQ(named(), isVendor ? added.vendor : added.employee);
                // Takes away what the add wrote down of its number. From here on the send can
                // judge only by the names that it finds on the two sides.
                if (isEarlierVersion)
                    world.office.db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName LIKE 'QBNUMBERED%'"});

                world.system.Advance(std::chrono::minutes(1));
                const auto renameInQuickBooks = [&](std::string_view name) {
                    world.company.Change(link(), {{isVendor ? "Name" : "FirstName", std::string(name)}});
                };
                const auto of = [&](const Names& names) { return isVendor ? names.vendor : names.employee; };
                if (of(edit.inQuickBooks) != nullptr) renameInQuickBooks(of(edit.inQuickBooks));
                if (edit.renamesBackInQuickBooks) renameInQuickBooks(of(added));
                if (edit.freesTheName) world.company.Remove(holder);
                // Comes after the renames, which need the record to be there, and while link()
                // still gives the old id.
                if (edit.removesInQuickBooks) world.company.Remove(link());
                const auto renameInTheHost = [&](const std::string& typed) {
                    if (isVendor) {
                        world.office.Change(person, {{"contact_name", typed}});
                    } else {
                        world.office.db.Execute(
                            Sql{"UPDATE contact SET first_name = ?, contact_name = ? WHERE contact_id = ?", typed,
                                typed + " Lee", contact});
                        world.office.db.Execute(
                            Sql{"UPDATE address SET first_name = ? WHERE contact_id = ?", typed, contact});
                    }
                };
                if (of(edit.inTheHost) != nullptr) renameInTheHost(of(edit.inTheHost));
                // The send in between makes "Maya Berg" the name on both sides, so that going back
                // to the first name is an edit of its own and not the undoing of one that never
                // left the host.
                if (edit.sendsAndRenamesBackInTheHost) {
                    ASSERT_TRUE(world.Send(table));
                    renameInTheHost(isVendor ? "Maya Lindqvist" : "Ann");
                }
                world.system.Advance(std::chrono::minutes(1));
                // The street is the edit that has to get through in spite of the names. It is made
                // last and stamped later than the renames, so the send has to offer the person.
                world.office.db.Execute(Sql{"UPDATE address SET address1 = '7 Mill Rd' WHERE contact_id = ?", contact});
                world.office.db.Execute(Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?",
                                            world.system.Now() + std::chrono::hours(6), contact});

                const auto street = [&] { return LinesOf(world.company.Find(kind, link())[kind + "Address"]); };
                ASSERT_TRUE(world.Send(table));
                // A refused modify is refused as a whole: the street that travels with the name
                // stays out as well. The case ends here, as there is nothing settled to run
                // further rounds on.
                if (edit.isRefused || (isEarlierVersion && edit.isRefusedOnAnEarlierOffice)) {
                    EXPECT_THAT(world.Boxes(), Contains(HasSubstr("is already in use")));
                    EXPECT_THAT(street(), Not(HasSubstr("7 Mill Rd")));
                    continue;
                }
                EXPECT_THAT(street(), HasSubstr("7 Mill Rd"));
                // The fetch goes first here, so QuickBooks' name meets the host's before another
                // send can write over it.
                for (int round = 0; round < 2; ++round) {
                    ASSERT_TRUE(world.Fetch(table) && world.Send(table));
                }
                // With the name freed and the vendor renamed to "Lindqvist Studio", an office with
                // notes leaves that name alone. Without them the send writes the host's "Maya
                // Lindqvist", and since no customer holds it any more, QuickBooks takes it.
                EXPECT_EQ(named(), of(isEarlierVersion ? edit.heldOnAnEarlierOffice : edit.held));
                EXPECT_THAT(street(), HasSubstr("7 Mill Rd"));
                EXPECT_EQ(world.company.Count(kind), 1U);
                EXPECT_THAT(world.Boxes(), IsEmpty());
            }
        }
    }
}

TEST_P(StaffOnBothWays, KeepTheirLinksWhenAModifyIsRefused) {
    const HostRow user = office.AddEmployee("Ann", "Lee");
    office.AddEmployee("Bo", "Ng");
    ASSERT_TRUE(Send(enEmployees));
    const std::string link = office.LinkOf(user);

    // One refused name costs one row only: the run goes on, the link stays, and the employee is
    // not added a second time. A count of 3 would mean that the refusal was taken for a lost
    // record.
    company.On("EmployeeModRq").Answer(status::kNameInUse);
    EXPECT_TRUE(Send(enEmployees));
    EXPECT_EQ(office.LinkOf(user), link);
    EXPECT_EQ(company.Count("Employee"), 2U);

    // Starts the count of modifies anew, because the send above has already made some.
    company.ClearSent();
    // This status ends the run instead. Two employees are waiting, but one modify is all that goes
    // out before the box is shown.
    company.On("EmployeeModRq").Answer(3261);
    EXPECT_FALSE(Send(enEmployees));
    EXPECT_THAT(Boxes().back(), StartsWith("Please open the company file in QuickBooks"));
    EXPECT_THAT(company.Sent("EmployeeModRq"), SizeIs(1));
}

TEST_P(StaffOnBothWays, HaveARejectedStateCorrectedAtMostOnce) {
    office.AddVendor("Harbor Prints");
    office.db.Execute(Sql{"UPDATE address SET state = 'Nowhere'"});
    // Refuses each try, so that a send that kept correcting the state would not come to an end.
    // After the second refusal the row is given up and the user is asked.
    company.On("VendorAddRq").Always().Answer(status::kInvalidValue, "The State is invalid");

    EXPECT_TRUE(Send(enVendors));
    const std::vector<std::string> states = TextsOf(company.Sent("VendorAddRq"), "VendorAdd/VendorAddress/State");
    // The list of two stands in parentheses because the preprocessor splits macro arguments at a
    // comma within braces. The list of one has no comma and needs none.
    EXPECT_EQ(states,
              IsAustralian() ? std::vector<std::string>{"Nowhere"} : (std::vector<std::string>{"Nowhere", "None"}));
    EXPECT_THAT(Boxes(), ElementsAre(EndsWith("Do you want to continue?")));
}

/// A state typed in the host reaches QuickBooks on an add and on a modify, cut to what QuickBooks' field takes, and a
/// fetch keeps the host's state whole.
TEST_P(StaffOnBothWays, SendTheStateThatTheHostHolds) {
    office.AddVendor("Harbor Prints");
    office.AddEmployee("Ann", "Lee");
    struct Case {
        const char* typed;
        std::string held;
    };
    // The long state has 26 characters and is cut to 21, which ends it after the "d". "Rhône"
    // shows that an accented letter passes whole, and the return to "Loire" that a shorter state
    // replaces a longer one completely.
    const Case cases[] = {{"Loire", "Loire"},
                          {"Rhône", "Rhône"},
                          {"Provence-Alpes-Côte d'Azur", "Provence-Alpes-Côte d"},
                          {"Loire", "Loire"}};
    for (const Case& edit : cases) {
        office.db.Execute(Sql{"UPDATE address SET state = ?", edit.typed});
        // The first pass adds the two records and the later ones modify them, so the table of
        // cases covers both requests.
        ASSERT_TRUE(Send(enVendors) && Send(enEmployees)) << edit.typed;
        EXPECT_EQ(company.All("Vendor").at(0).Text("VendorAddress/State"), edit.held) << edit.typed;
        EXPECT_EQ(company.All("Employee").at(0).Text("EmployeeAddress/State"), edit.held) << edit.typed;

        ASSERT_TRUE(Fetch(enVendors) && Fetch(enEmployees)) << edit.typed;
        // DISTINCT with a count of one shows that the vendor's and the employee's address both
        // still hold the state as typed. After the long one, a fetch that took QuickBooks' 21
        // characters would fail here.
        const Recordset states = office.db.Open(Sql{"SELECT DISTINCT state FROM address"});
        EXPECT_EQ(states.At(0).Text(), edit.typed);
        EXPECT_EQ(states.RecordCount(), 1) << edit.typed;
    }
}

/// A vendor without a first name takes its whole name in QuickBooks from its add on, as far as the field goes, and a
/// later send leaves it there: after an add, a rename in the host, a name longer than the field, an add again of a
/// vendor deleted in QuickBooks, and an add under a name in use.
TEST_P(StaffOnBothWays, VendorsAreAddedUnderTheNameThatTheirModifyWrites) {
    const HostRow vendor = office.AddVendor("Alder Lighting Design Renamed");
    const auto rename = [&](std::string_view name) {
        office.db.Execute(Sql{"UPDATE contact SET contact_name = ?", name});
    };
    struct Case {
        std::string_view edit, held;
    };
    // The steps build on one another in a single world, so their order matters. The longest names
    // that are held have 41 characters: the second fills the field exactly, and the third is cut
    // to it from 46.
    const Case cases[] = {{"add", "Alder Lighting Design Renamed"},
                          {"rename in the host", "Alder Lighting & Daylight Design Partners"},
                          {"longer than the field", "Alder Lighting Design Renamed and Extende"},
                          {"deleted in QuickBooks", "Alder Lighting Design Renamed and Extende"},
                          {"name in use", "1Alder Lighting Design Renamed"}};
    for (const Case& step : cases) {
        if (step.edit == "rename in the host") rename(step.held);
        if (step.edit == "longer than the field") rename("Alder Lighting Design Renamed and Extended Ltd");
        if (step.edit == "deleted in QuickBooks" || step.edit == "name in use") {
            // The link is read at the moment of removal, since each new add has given the vendor
            // another id.
            company.Remove(office.Read(vendor).Text("QB_ID"));
        }
        if (step.edit == "name in use") {
            // The old name comes back and a customer takes it, so the add that must follow the
            // removal has to put a 1 in front.
            rename("Alder Lighting Design Renamed");
            company.Add("Customer", {{"Name", "Alder Lighting Design Renamed"}});
        }
        // The second send is a modify of what the first one wrote. It must leave the name as it
        // is, the number of a retry included.
        for (const std::string_view send : {"", ", sent again"}) {
            ASSERT_TRUE(Send(enVendors)) << step.edit << send;
            EXPECT_EQ(company.Find("Vendor", office.Read(vendor).Text("QB_ID")).Text("Name"), step.held)
                << step.edit << send;
        }
    }
}

TEST_P(StaffOnBothWays, AreImportedOnceAndKeepTheirRates) {
    const std::string link = IdOf(company.Add("Employee", {{"FirstName", "Ann"}}));
    // The first address line is the vendor's name in other letters. The fetch has to see through
    // the case and take only "5 Lane" for the street, as the last check shows.
    company.Add("Vendor", {{"Name", "Keel"}, {"VendorAddress/Addr1", "KEEL"}, {"VendorAddress/Addr2", "5 Lane"}});
    // Rates live in the older Employee table on the Australian way and in user_hr otherwise, under
    // different column names.
    const SqlName rates = IsAustralian() ? SqlName("Employee") : SqlName("user_hr");
    const std::string_view billRate = IsAustralian() ? "EmpBillRate" : "bill_rate";
    office.SetSetting("QBGET__Employees(QB)_DefaultBR", "80.5");
    ASSERT_TRUE(Fetch(enEmployees) && Fetch(enVendors));
    const auto rows = simulation.RowCounts();

    // A different default for the second fetch. Were it applied to employees already imported, the
    // rate of 80.5 would turn into 1, and with it a rate that a user had set by hand.
    office.SetSetting("QBGET__Employees(QB)_DefaultBR", "1");
    ASSERT_TRUE(Fetch(enEmployees) && Fetch(enVendors));
    EXPECT_EQ(simulation.RowCounts(), rows);
    EXPECT_EQ(office.Linked(rates, link)[billRate], 80.5_money);
    const Recordset street =
        office.db.Open(IsAustralian() ? Sql{"SELECT EmpStreet, EmpStreet2 FROM Employee WHERE IsSub = -1"}
                                      : Sql{"SELECT address1, address2 FROM address WHERE address1 <> ''"});
    EXPECT_EQ(street.At(0).Text() + '|' + street.At(1).Text(), "5 Lane|");
}

TEST_P(StaffOnBothWays, VendorsKeepTheirStreetsRoundAfterRound) {
    // The values as the host's user entered them. They serve both to fill the address and as what
    // must be found there after each round.
    struct Vendor {
        const char *name, *firstName, *company;
        Value street, street2;
    };
    // Each vendor has another relation between name, company and street. The company goes into the
    // first lines of QuickBooks' address, so a street that equals it, like "Dock House", is the
    // hard case: dropped on the way back as a company line, it would be lost. Two vendors share a
    // name, so QuickBooks has to number one of them.
    const Vendor vendors[] = {
        {"Keel", "", "Keel Structural", "5 Foundry Lane", kNull},
        {"Harbor Reprographics", "", "Harbor Reprographics", kNull, kNull},
        {"Riverside", "", "Riverside Engineering Partners", "1200 Harbour View Road, Suite 4", kNull},
        {"Bloggs", "Jo", "Bloggs Surveying", "7 Mill Road", "Unit 3"},
        {"Harbor Reprographics", "", "Dock House", "Dock House", "7 Dock Street"},
        {"Mill House", "", "Mill House Joinery", "Mill House", "2 Mill Row"}};
    // Kept in step with vendors: the row at an index belongs to the vendor at the same index,
    // which the checks below rely on.
    std::vector<HostRow> rows;
    for (const Vendor& vendor : vendors) {
        rows.push_back(office.AddVendor(vendor.name));
        office.db.Execute(
            Sql{"UPDATE address SET first_name = ?, company_name = ?, address1 = ?, address2 = ? "
                "WHERE contact_id = ?",
                NullIfEmpty(vendor.firstName), vendor.company, vendor.street, vendor.street2, rows.back().key});
    }
    // A vendor that begins in QuickBooks with its own name as the first line. The host must take
    // "3 Kiln Street" alone for the street and leave the second one empty.
    const std::string alder = IdOf(company.Add("Vendor", {{"Name", "Alder Lighting"},
                                                          {"CompanyName", "Alder Lighting"},
                                                          {"VendorAddress/Addr1", "Alder Lighting"},
                                                          {"VendorAddress/Addr2", "3 Kiln Street"}}));
    // Looks for the link in the address and in the contact, because a vendor of either origin has
    // to be found with the same query.
    const auto streetsOf = [&](const std::string& link) {
        const Recordset stored =
            IsAustralian()
                ? office.db.Open(
                      Sql{"SELECT EmpStreet, EmpStreet2 FROM Employee WHERE IsSub = -1 AND QBLinkID = ?", link})
                : office.db.Open(Sql{"SELECT address1, address2 FROM address WHERE QBLinkID = ? OR contact_id IN "
                                     "(SELECT contact_id FROM contact WHERE QB_ID = ?)",
                                     link, link});
        return stored.At(0).Text() + '|' + stored.At(1).Text();
    };
    const auto recordLines = [&] {
        std::vector<std::string> lines;
        for (const Element& vendor : company.All("Vendor")) lines.push_back(LinesOf(vendor["VendorAddress"]));
        return lines;
    };

    std::vector<std::string> settledLines;
    // The host's streets must be right after each round. QuickBooks' lines are compared only in
    // the third round, with those of the second, since the first rounds may still rearrange them.
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(Send(enVendors) && Fetch(enVendors));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(streetsOf(office.Read(rows[i]).Text("QB_ID")),
                      vendors[i].street.Text() + '|' + vendors[i].street2.Text())
                << vendors[i].name << " after round " << round;
        }
        EXPECT_EQ(streetsOf(alder), "3 Kiln Street|") << "after round " << round;
        if (round == 3) {
            EXPECT_EQ(recordLines(), settledLines);
        }
        // Set after the comparison, so that in the third round it still holds the lines of the
        // second.
        settledLines = recordLines();
    }
}

/// A vendor whose first street is its company (the building bears the firm's name), and a person without a first name,
/// whom the add names with the whole name. Rounds in which nobody edits them, also after a company changed on one side
/// and fetched twice, keep the host's streets and names under either option, and both sides settle. So do a vendor of
/// the host's whose streets and city are longer than QuickBooks' lines, and a vendor entered in QuickBooks with its
/// street on the first line, also once its lines are typed again there; QuickBooks holds none of their lines twice.
TEST_P(StaffOnBothWays, KeepWhatNobodyEditedUnderEitherOption) {
    using Edit = std::function<void(BridgeWorld&, const HostRow&)>;
    // The second fetch sees the host as the first one left it. A result that holds only for the
    // first fetch would change here without a send in between.
    const auto twoFetches = [](BridgeWorld& world) {
        ASSERT_TRUE(world.Fetch(enVendors) && world.Fetch(enVendors));
        ASSERT_TRUE(world.Fetch(enEmployees) && world.Fetch(enEmployees));
    };
    const auto millTypedAgain = [&](sandbox::RecordFields fields) {
        // The fields are copied into the closure because the parameter ends with this call, while
        // twoFetches can be held by reference: it lives until the end of the test.
        return [&, fields](BridgeWorld& world, const HostRow&) {
            world.company.Change(IdOf(world.company.Find("Vendor", "Mill Studio")), fields);
            twoFetches(world);
        };
    };
    // The host's side must come out the same for each edit, since the streets and names compared
    // there are not what the edits change. Only the streets of the vendor entered in QuickBooks
    // may differ, and those the case states.
    struct Case {
        const char* edit;
        Edit apply;
        const char* millStreets = "3 Mill Lane|Unit 4";  ///< of the vendor entered in QuickBooks, after the edit
    };
    const Case cases[] = {
        {"nothing", [](BridgeWorld&, const HostRow&) {}},
        {"company changed in QuickBooks and fetched twice",
         [&](BridgeWorld& world, const HostRow& vendor) {
             world.company.Change(world.office.Read(vendor).Text("QB_ID"), {{"CompanyName", "Dock House Ltd"}});
             twoFetches(world);
         }},
        {"company changed in the host and fetched twice",
         [&](BridgeWorld& world, const HostRow& vendor) {
             world.office.db.Execute(
                 Sql{"UPDATE address SET company_name = 'Dock House Ltd' WHERE contact_id = ?", vendor.key});
             world.office.Change(vendor, {{"modify_date", BridgeWorld::kNowInUTC + std::chrono::hours(1)}});
             twoFetches(world);
         }},
        {"first line typed again in QuickBooks", millTypedAgain({{"VendorAddress/Addr1", "5 Mill Lane"}}),
         "5 Mill Lane|Unit 4"},
        {"both lines typed again in QuickBooks",
         millTypedAgain({{"VendorAddress/Addr1", "500 New Road"}, {"VendorAddress/Addr2", "Floor 2"}}),
         "500 New Road|Floor 2"}};
    // 63 characters of street and 34 of city. Both also contain commas, and the second street
    // below has a vertical tab, so the host's text would show a change if a cleaned or cut form of
    // it came back.
    const std::string longStreet = "1400 Commonwealth Avenue, Building C, Suite 1207, Rear Entrance";
    const std::string longCity = "Newcastle upon Tyne, Tyne and Wear";
    for (const bool isMostRecent : {false, true}) {
        for (const Case& each : cases) {
            SCOPED_TRACE(fmt::format("{}, {}", each.edit, isMostRecent ? "most recent" : "options off"));
            BridgeWorld world;
            world.Play(GetParam());
            world.bridge.SetUsePreferencesKX(isMostRecent);
            const HostRow vendor = world.office.AddVendor("Harbor Reprographics");
            world.office.db.Execute(
                Sql{"UPDATE address SET company_name = 'Dock House', address1 = 'Dock House', "
                    "address2 = '7 Dock Street' WHERE contact_id = ?",
                    vendor.key});
            // Gives the employee no first name and then makes it null in both tables, leaving
            // "Maya Lindqvist" as the name of the whole contact. The add has to make up a first
            // name from that, which must not return to the host.
            const HostRow maya = world.office.AddEmployee("", "Lindqvist");
            const std::string mayaContact = world.office.Read(maya).Text("contact_id");
            world.office.db.Execute(
                Sql{"UPDATE contact SET first_name = NULL, contact_name = 'Maya Lindqvist' WHERE contact_id = ?",
                    mayaContact});
            world.office.db.Execute(Sql{"UPDATE address SET first_name = NULL WHERE contact_id = ?", mayaContact});
            const HostRow riverside = world.office.AddVendor("Riverside");
            world.office.db.Execute(
                Sql{"UPDATE address SET company_name = NULL, address1 = ?, address2 = ?, city = ? WHERE contact_id = ?",
                    longStreet, "4 Tide\vRow", longCity, riverside.key});
            world.company.Add("Vendor", {{"Name", "Mill Studio"},
                                         {"CompanyName", "Mill Studio"},
                                         {"VendorAddress/Addr1", "3 Mill Lane"},
                                         {"VendorAddress/Addr2", "Unit 4"}});
            const auto streetsOf = [&](const std::string& contact) {
                const Recordset address = world.office.db.Open(
                    Sql{"SELECT address1, address2, city FROM address WHERE contact_id = ?", contact});
                return fmt::format("{}|{}|{}", address.Text("address1"), address.Text("address2"),
                                   address.Text("city"));
            };
            // Looks the contact up by name, as this vendor has a row in the host only once a fetch
            // has brought it in.
            const auto millContact = [&] {
                return world.office.db.Scalar(Sql{"SELECT contact_id FROM contact WHERE contact_name = 'Mill Studio'"})
                    .Text();
            };
            // Each line of QuickBooks' address once, the lines within the first one too.
            const auto holdsEachLineOnce = [&](const char* name) {
                // A field can itself hold several lines parted by line breaks, so each one is
                // split before comparing. Empty lines do not count, and the first line seen twice
                // ends the search.
                std::vector<std::string> lines;
                const Element address = world.company.Find("Vendor", name)["VendorAddress"];
                for (const char* field : {"Addr1", "Addr2", "Addr3"}) {
                    for (const std::string& line : Split(address.Text(field), "\r\n")) {
                        if (line.empty()) continue;
                        if (std::ranges::find(lines, line) != lines.end()) return false;
                        lines.push_back(line);
                    }
                }
                return true;
            };

            // Puts the vendor's two streets and the person's names into one text, read from
            // whichever table the fetch writes. The company is left out, because two of the edits
            // change it and the text must stay the same.
            const auto hostSide = [&] {
                const bool isAustralian = IsAustralian();
                const std::string link = world.office.Read(vendor).Text("QB_ID");
                const Recordset street =
                    isAustralian
                        ? world.office.db.Open(
                              Sql{"SELECT EmpStreet, EmpStreet2 FROM Employee WHERE IsSub = -1 AND QBLinkID = ?", link})
                        : world.office.db.Open(
                              Sql{"SELECT address1, address2 FROM address WHERE contact_id = ?", vendor.key});
                const Recordset name =
                    isAustralian
                        ? world.office.db.Open(Sql{
                              "SELECT EmployeeID, EmpFName, EmpLName FROM Employee WHERE IsSub = 0 AND QBLinkID = ?",
                              world.office.LinkOf(maya)})
                        : world.office.db.Open(
                              Sql{"SELECT contact.contact_name, address.first_name, address.last_name FROM contact "
                                  "INNER JOIN address ON address.contact_id = contact.contact_id "
                                  "WHERE contact.contact_id = ?",
                                  mayaContact});
                return fmt::format("{}|{} {}|{}|{}", street.At(0).Text(), street.At(1).Text(), name.At(0).Text(),
                                   name.At(1).Text(), name.At(2).Text());
            };
            // Covers the two vendors of the host, the one entered in QuickBooks, and the name that
            // the add made for the person, so that one comparison shows whether QuickBooks' side
            // has come to rest.
            const auto quickBooksSide = [&] {
                const Element added = world.company.Find("Employee", world.office.LinkOf(maya));
                return LinesOf(world.company.Find("Vendor", world.office.Read(vendor).Text("QB_ID"))["VendorAddress"]) +
                       ' ' + added.Text("Name") + '|' + added.Text("FirstName") + '|' + added.Text("LastName") + ' ' +
                       LinesOf(world.company.Find("Vendor", "Riverside")["VendorAddress"]) + ' ' +
                       LinesOf(world.company.Find("Vendor", "Mill Studio")["VendorAddress"]);
            };

            ASSERT_TRUE(world.Send(enAll) && world.Fetch(enAll));
            const std::string settled = hostSide();
            if (!IsAustralian()) {
                // Nothing between the last two bars is the first name: still null in the host,
                // although the add had to give QuickBooks one.
                EXPECT_EQ(settled, "Dock House|7 Dock Street Maya Lindqvist||Lindqvist");
            }
            // The edit comes after a full round, so each side already knows the other's records
            // and the links are in place.
            each.apply(world, vendor);
            std::string quickBooksBefore;
            for (int round = 1; round <= 3; ++round) {
                ASSERT_TRUE(world.Send(enAll) && world.Fetch(enAll));
                // Compared with the state before the edit and not with the last round, so a slow
                // drift over the rounds cannot pass.
                EXPECT_EQ(hostSide(), settled) << "after round " << round;
                if (!IsAustralian()) {
                    EXPECT_EQ(streetsOf(riverside.key), longStreet + "|4 Tide\vRow|" + longCity)
                        << "after round " << round;
                    // The text ends with the city, which this vendor does not have, hence the bar
                    // at the end of the expected streets.
                    EXPECT_EQ(streetsOf(millContact()), each.millStreets + std::string("|")) << "after round " << round;
                    EXPECT_TRUE(holdsEachLineOnce("Riverside") && holdsEachLineOnce("Mill Studio"))
                        << quickBooksSide() << " after round " << round;
                }
                if (round == 3) {
                    EXPECT_EQ(quickBooksSide(), quickBooksBefore);
                }
                quickBooksBefore = quickBooksSide();
            }
        }
    }
}

/// What a QuickBooks user or the host can do to a vendor, entered on either side, whose address starts with the name
/// or the company. Its street stays a street: the host holds it as edited, and QuickBooks has it once, below the
/// vendor's first line and never below a company.
TEST_P(StaffOnBothWays, KeepTheirStreetWhateverIsDoneToTheVendorOnEitherSide) {
    using Edit = std::function<void(BridgeWorld&, const HostRow&, const std::string&)>;
    // An edit in QuickBooks comes in before the host sends again, as when the books are fetched first.
    const auto inQuickBooks = [](sandbox::RecordFields fields) {
        // The fields are copied, as the closure is kept in the table of cases and run long after
        // the helper has returned.
        return [fields](BridgeWorld& world, const HostRow&, const std::string& link) {
            world.company.Change(link, fields);
            ASSERT_TRUE(world.Fetch(enVendors));
        };
    };
    const auto inHost = [](std::string_view column, const char* value) {
        return [column, value](BridgeWorld& world, const HostRow& vendor, const std::string&) {
            // A column of the address is changed by the address's own key, so the key is first
            // looked up by the contact. The contact is then stamped as changed, because the
            // address row is not the one that carries modify_date.
            const Value id =
                world.office.db.Open(Sql{"SELECT address_id FROM address WHERE contact_id = ?", vendor.key}).At(0);
            world.office.Change({"address", "address_id", id.Text()}, {{column, value}});
            world.office.Change(vendor, {{"modify_date", BridgeWorld::kNowInUTC + std::chrono::hours(1)}});
        };
    };
    struct Case {
        const char* edit;
        Edit apply;
        const char* street;
        bool isOfTheHost = false;  ///< only for a vendor that the host entered and sent
        bool editsStreetInQuickBooks = false;
    };
    // Most edits touch the name or company that the first line may repeat, so the street must be
    // told from that line even when the two no longer agree. With company and first line both
    // typed as "Keel Engineering", the host must still hold only "7 Foundry Lane".
    const Case cases[] = {
        {"renamed in QuickBooks", inQuickBooks({{"Name", "Keel Engineers"}}), "5 Foundry Lane"},
        {"renamed as a retry would in QuickBooks", inQuickBooks({{"Name", "1Keel Structural"}}), "5 Foundry Lane"},
        {"company changed in QuickBooks", inQuickBooks({{"CompanyName", "Keel Engineering"}}), "5 Foundry Lane"},
        {"company removed in QuickBooks", inQuickBooks({{"CompanyName", kNull}}), "5 Foundry Lane"},
        {"address typed again in QuickBooks",
         inQuickBooks({{"VendorAddress/Addr1", "Keel Structural"}, {"VendorAddress/Addr2", "7 Foundry Lane"}}),
         "7 Foundry Lane", false, true},
        {"company changed and address typed again in QuickBooks",
         inQuickBooks({{"CompanyName", "Keel Engineering"},
                       {"VendorAddress/Addr1", "Keel Engineering"},
                       {"VendorAddress/Addr2", "7 Foundry Lane"}}),
         "7 Foundry Lane", false, true},
        {"company changed in the host", inHost("company_name", "Keel Engineering"), "5 Foundry Lane", true},
        {"street edited in the host", inHost("address1", "7 Foundry Lane"), "7 Foundry Lane", true}};
    const auto streetOf = [&](BridgeWorld& world, const std::string& link) {
        const Recordset stored =
            IsAustralian() ? world.office.db.Open(Sql{
                                 "SELECT EmpStreet, EmpStreet2 FROM Employee WHERE IsSub = -1 AND QBLinkID = ?", link})
                           : world.office.db.Open(Sql{"SELECT address1, address2 FROM address WHERE QBLinkID = ? OR "
                                                      "contact_id IN (SELECT contact_id FROM contact WHERE QB_ID = ?)",
                                                      link, link});
        return stored.At(0).Text() + '|' + stored.At(1).Text();
    };
    // The lines of QuickBooks' address but those that name the vendor (each of its names and companies begins so).
    const auto streetsInQuickBooks = [](const Element& address) {
        std::vector<std::string> streets;
        for (const char* field : {"Addr1", "Addr2", "Addr3"}) {
            // Filters by how a line begins, "1Keel" included for the case in which the name is
            // given a number. What is left must be exactly one street.
            for (const std::string& line : Split(address.Text(field), "\r\n")) {
                if (!line.empty() && !line.starts_with("Keel") && !line.starts_with("1Keel")) streets.push_back(line);
            }
        }
        return streets;
    };

    struct Start {
        const char* entered;
        bool isOfTheHost;
        int roundsBeforeEdit;
    };
    // The number of rounds decides which side wrote the address last: QuickBooks' user where it is
    // 0, the host's send where it is 1.
    const Start starts[] = {{"entered in QuickBooks", false, 0},
                            {"entered in QuickBooks and sent back", false, 1},
                            {"entered in the host", true, 1}};
    for (const Start& start : starts) {
        for (const Case& each : cases) {
            if (each.isOfTheHost && !start.isOfTheHost) continue;
            // On the Australian way the host sends its vendors from its contacts and fetches them into the older
            // table, so its next send gives QuickBooks its own street again.
            if (each.editsStreetInQuickBooks && start.isOfTheHost && IsAustralian()) continue;
            SCOPED_TRACE(fmt::format("{}, {}", each.edit, start.entered));
            BridgeWorld world;
            world.Play(GetParam());
            HostRow vendor;
            std::string link;
            // The host's vendor is called "Keel" and its company "Keel Structural", while the one
            // made in QuickBooks has the same text as name, company and first line.
            if (start.isOfTheHost) {
                vendor = world.office.AddVendor("Keel");
                world.office.db.Execute(
                    Sql{"UPDATE address SET company_name = 'Keel Structural', address1 = '5 Foundry Lane'"});
                ASSERT_TRUE(world.Send(enVendors) && world.Fetch(enVendors));
                link = world.office.Read(vendor).Text("QB_ID");
            } else {
                link = IdOf(world.company.Add("Vendor", {{"Name", "Keel Structural"},
                                                         {"CompanyName", "Keel Structural"},
                                                         {"VendorAddress/Addr1", "Keel Structural"},
                                                         {"VendorAddress/Addr2", "5 Foundry Lane"}}));
                ASSERT_TRUE(world.Fetch(enVendors));
            }
            for (int round = 0; round < start.roundsBeforeEdit; ++round)
                ASSERT_TRUE(world.Send(enVendors) && world.Fetch(enVendors));

            each.apply(world, vendor, link);
            for (int round = 1; round <= 2; ++round) {
                ASSERT_TRUE(world.Send(enVendors) && world.Fetch(enVendors));
                EXPECT_EQ(streetOf(world, link), each.street + std::string("|")) << "after round " << round;
                // The host check above cannot see a street that QuickBooks holds twice, or one
                // that was pushed out by a company line. This one finds both.
                EXPECT_THAT(streetsInQuickBooks(world.company.Find("Vendor", link)["VendorAddress"]),
                            ElementsAre(each.street))
                    << "after round " << round;
            }
        }
    }
}

TEST_P(StaffOnBothWays, TakeTheirRatesFromThePayrollWhenAsked) {
    company.Add("PayrollItemWage", {{"Name", "Salary"}});
    const std::string link = IdOf(company.Add(
        "Employee", {{"FirstName", "Ann"},
                     Line("EmployeePayrollInfo/Earnings", {{"PayrollItemWageRef", "Salary"}, {"Rate", 41600}})}));
    office.SetSetting("QBGET__Employees(QB)_chkBillRate", "1");
    office.SetSetting("QBGET__Employees(QB)_DefaultCRM", "2.5");

    ASSERT_TRUE(Fetch(enEmployees));
    const Recordset row = IsAustralian() ? office.Linked("Employee", link) : office.Linked("user_hr", link);
    EXPECT_EQ(row[IsAustralian() ? "EmpBillRate" : "bill_rate"], 50_money);
    EXPECT_EQ(row[IsAustralian() ? "EmpCostRate" : "cost_rate"], 20_money);
}

// The host stamps a contact's creation in UTC. The day that a send makes of it is the local one, as every other record
// date of the send is; a date alone, such as a hire date that came from QuickBooks, stays the day that it is.
TEST_P(StaffOnBothWays, TakeTheirHireAndOpeningDatesFromTheLocalDayOnWhichTheHostMadeThem) {
    using namespace std::chrono_literals;
    // localNow is the clock at the place and today the day it shows there, which is the day
    // expected in QuickBooks. The zone's biases are what is added to local time to get UTC.
    struct Place {
        const char* name;
        TimeZone zone;
        DateTime localNow;
        const char* today;
    };
    // In Sydney the biases sum to -11 hours, so 06:30 on the 5th is 19:30 on the 4th in UTC. In
    // New York 21:00 on the 4th is 02:00 on the 5th. Taking the UTC day would be wrong in both,
    // one day early and one day late. In Kolkata both days agree.
    const Place places[] = {
        {"Sydney in summer, in the morning",
         {.bias = -10h, .daylightBias = -1h, .isDaylightTime = true},
         {2013, 3, 5, 6, 30},
         "2013-03-05"},
        {"New York in winter, in the evening", {.bias = 5h, .daylightBias = -1h}, {2013, 3, 4, 21, 0}, "2013-03-04"},
        {"Kolkata at noon", {.bias = -330min}, {2013, 3, 4, 12, 0}, "2013-03-04"},
    };
    // QuickBooks keeps no opening-balance date on the vendor, so it is read from the last add that made the vendor.
    const auto sentDate = [&](const HostRow& person, bool isVendor) {
        if (!isVendor) return company.Find("Employee", office.LinkOf(person)).Text("HiredDate");
        const std::string name = company.Find("Vendor", office.Read(person).Text("QB_ID")).Text("Name");
        // Searches from the last request backwards, because a retry or an add after a removal
        // sends another one. Matching by the name held now picks the add that QuickBooks accepted.
        for (const Element& add : company.Sent("VendorAddRq") | std::views::reverse) {
            if (add.Text("VendorAdd/Name") == name) return add.Text("VendorAdd/OpenBalanceDate");
        }
        // Equals no date, so a vendor without an add fails the comparison with a text that says
        // why.
        return std::string("no add");
    };

    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        system.SetTimeZone(place.zone);
        system.SetNow(place.localNow);
        // The three places share one office and one company, so each needs names of its own.
        const std::string n = std::to_string(&place - places);
        // One of each under a name that QuickBooks has in use, so that its add is a retry.
        company.Add("Customer", {{"Name", "Ann Lee" + n}});
        company.Add("Customer", {{"Name", "Harbor Prints " + n}});
        const HostRow employees[] = {office.AddEmployee("Ann", "Lee" + n), office.AddEmployee("Tom", "Ray" + n)};
        const HostRow vendors[] = {office.AddVendor("Harbor Prints " + n), office.AddVendor("Keel Labs " + n)};
        const HostRow hired = office.AddEmployee("Eve", "Cole" + n);
        const HostRow opened = office.AddVendor("Dune Survey " + n);
        // A date alone, stored as midnight. Taken for a moment in UTC, it would fall on 31 May at
        // 19:00 in New York, and the expected 1 June would be missed.
        office.db.Execute(Sql{"UPDATE contact SET create_date = ? WHERE contact_id IN (?, ?)", DateTime(2012, 6, 1),
                              office.Read(hired).Text("contact_id"), opened.key});

        ASSERT_TRUE(Send(enEmployees) && Send(enVendors));
        // Makes sure that the adds really were retries, since otherwise the dates below would say
        // nothing about that path.
        ASSERT_EQ(company.Find("Employee", office.LinkOf(employees[0])).Text("FirstName"), "1Ann");
        ASSERT_EQ(company.Find("Vendor", office.Read(vendors[0]).Text("QB_ID")).Text("Name"), "1Harbor Prints " + n);
        for (const HostRow& employee : employees) EXPECT_EQ(sentDate(employee, false), place.today);
        for (const HostRow& vendor : vendors) EXPECT_EQ(sentDate(vendor, true), place.today);
        EXPECT_EQ(sentDate(hired, false), "2012-06-01");
        EXPECT_EQ(sentDate(opened, true), "2012-06-01");

        // Deleted in QuickBooks and changed in the host two days later: added again, made on the same day.
        const std::string deleted = office.Read(vendors[1]).Text("QB_ID");
        company.Remove(office.LinkOf(employees[1]));
        company.Remove(deleted);
        // Two days on, the day of the new add and the day of creation differ, so an add that used
        // the present day would send a date two days late.
        system.SetNow(place.localNow + 48h);
        office.db.Execute(Sql{"UPDATE contact SET modify_date = ? WHERE contact_id IN (?, ?)", system.Now(),
                              office.Read(employees[1]).Text("contact_id"), vendors[1].key});
        ASSERT_TRUE(Send(enEmployees) && Send(enVendors));
        // A new id proves that the vendor was added again. Otherwise the date read below would be
        // that of the first add.
        ASSERT_NE(office.Read(vendors[1]).Text("QB_ID"), deleted);
        EXPECT_EQ(sentDate(employees[1], false), place.today);
        EXPECT_EQ(sentDate(vendors[1], true), place.today);
    }
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST(IdentityNumbers, AreSentInTheCountrysFormAndNeverLoggedOrShown) {
    struct Case {
        const char *country, *stored, *field, *sent;
    };
    // Digits are grouped as the country writes them, whether or not they are stored with dashes.
    // The two Canadian numbers differ in the last digit, which is a check digit, and the one that
    // fails it is sent as nothing. The British one that starts with a digit is replaced by a
    // number of the right form.
    const Case cases[] = {{"US", "123456789", "SSN", "123-45-6789"},
                          {"US", "123-45-6789", "SSN", "123-45-6789"},
                          {"US", "111111111", "SSN", ""},
                          {"CA", "046454286", "SIN", "046 454 286"},
                          {"CA", "046454287", "SIN", ""},
                          {"UK", "QQ123456C", "NiNumber", "QQ 12 34 56 C"},
                          {"UK", "1Q123456C", "NiNumber", "AA 00 00 00 A"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.stored);
        BridgeWorld world;
        world.Play(each.country);
        world.office.AddEmployee("Ann", "Lee");
        world.office.db.Execute(Sql{"UPDATE user_hr SET ssn = ?", each.stored});
        // The answer repeats the number in its message, the way an error text may quote the value
        // it rejects. That text goes on to the box and the log, so this is where the number could
        // come out.
        world.company.On("EmployeeAddRq").Answer(3080, std::string("Invalid: ") + each.sent);

        EXPECT_TRUE(world.Send(enEmployees));
        EXPECT_EQ(world.company.Sent("EmployeeAddRq").at(0)["EmployeeAdd"].Text(each.field), each.sent);
        EXPECT_THAT(world.Log() + world.Boxes().at(0), Not(testing::ContainsRegex("123-45|046 454|QQ 12")));
    }
}

using Staff = BridgeTest;

// A vendor made in QuickBooks under a host employee's name, "Maya Lindqvist", comes to the host numbered, and each side
// keeps its own name for as long as nobody renames the vendor, whatever becomes of the employee who has the name. A
// name that a user types on either side reaches the other, the number that a fetch gives included, also a name made of
// a number and the other side's name, which no add numbered.
TEST_F(Staff, TakeANameThatAUserTypedAndKeepOneThatNobodyTyped) {
    // hostName, quickBooksName and holderName are null where that edit is not made. An empty
    // holderName is an edit of its own, the removal of the employee.
    struct Case {
        const char* what;
        const char* vendor;  ///< in QuickBooks, fetched, or else entered in the host and sent
        bool isMadeInQuickBooks;
        const char* hostName;        ///< typed in the host
        const char* quickBooksName;  ///< typed in QuickBooks
        const char* holderName;      ///< the employee's new name, "" to remove the employee
        const char* expected;        ///< on both sides; null where each keeps its own
        /// Where an earlier version linked the vendor, and wrote nothing down, the host's name and QuickBooks': a
        /// number in front of QuickBooks' name while an employee has that name is taken for the fetch's, and one in
        /// front of the host's name for the add's. Null where each keeps its own.
        std::pair<const char*, const char*> onAnEarlierOffice{expected, expected};
    };
    // Host's name first, then QuickBooks'. In maya1 the number has gone over to QuickBooks,
    // because no employee has the name any more; in keel1 it stays with the host, because one
    // still does.
    const std::pair<const char*, const char*> maya1{"1Maya Lindqvist", "1Maya Lindqvist"};
    const std::pair<const char*, const char*> keel1{"1Keel Structural", "Keel Structural"};
    const Case cases[] = {
        {"numbered by the fetch, nobody renames it", "Maya Lindqvist", true, nullptr, nullptr, nullptr, nullptr},
        {"numbered by the fetch, renamed in the host", "Maya Lindqvist", true, "Maya Berg", nullptr, nullptr,
         "Maya Berg"},
        {"numbered by the fetch, renamed in the host to a number of its name",
         "Maya Lindqvist",
         true,
         "21Maya Lindqvist",
         nullptr,
         nullptr,
         "21Maya Lindqvist",
         {"21Maya Lindqvist", "Maya Lindqvist"}},
        {"numbered by the fetch, renamed in QuickBooks", "Maya Lindqvist", true, nullptr, "Maya Berg", nullptr,
         "Maya Berg"},
        {"numbered by the fetch, renamed in QuickBooks to the host's number", "Maya Lindqvist", true, nullptr,
         "1Maya Lindqvist", nullptr, "1Maya Lindqvist"},
        {"numbered by the fetch, the employee renamed", "Maya Lindqvist", true, nullptr, nullptr, "Maya Ek", nullptr,
         maya1},
        {"numbered by the fetch, the employee removed", "Maya Lindqvist", true, nullptr, nullptr, "", nullptr, maya1},
        {"entered in the host, renamed there with a number", "Keel Structural", false, "1Keel Structural", nullptr,
         nullptr, "1Keel Structural", keel1},
        {"entered in the host, renamed in QuickBooks with a number",
         "Keel Structural",
         false,
         nullptr,
         "1Keel Structural",
         nullptr,
         "1Keel Structural",
         {"Keel Structural", "1Keel Structural"}},
        {"entered in the host, renamed in QuickBooks with two numbers",
         "Keel Structural",
         false,
         nullptr,
         "21Keel Structural",
         nullptr,
         "21Keel Structural",
         {"Keel Structural", "21Keel Structural"}},
        {"fetched from QuickBooks, renamed there with a number",
         "Harbor Works",
         true,
         nullptr,
         "1Harbor Works",
         nullptr,
         "1Harbor Works",
         {"Harbor Works", "1Harbor Works"}},
        {"entered in the host with a number, renamed in QuickBooks without", "1Keel Structural", false, nullptr,
         "Keel Structural", nullptr, "Keel Structural", keel1},
        {"fetched from QuickBooks with a number, renamed there without", "1Keel Structural", true, nullptr,
         "Keel Structural", nullptr, "Keel Structural", keel1},
    };
    for (const bool isEarlierVersion : {false, true}) {
        for (const Case& each : cases) {
            SCOPED_TRACE(fmt::format("{}{}", each.what, isEarlierVersion ? ", on an earlier version's office" : ""));
            BridgeWorld world;
            world.Play("US");
            const HostRow maya = world.office.AddEmployee("Maya", "Lindqvist");
            const std::string mayaContact = world.office.Read(maya).Text("contact_id");
            // Makes "Keel Structural" an employee's name as well, so a vendor under that name
            // meets a holder, which matters where no notes tell who gave a number.
            world.office.AddEmployee("Keel", "Structural");
            world.office.AddVendor("Harbor Prints");
            std::string link;
            if (each.isMadeInQuickBooks) {
                link = IdOf(world.company.Add("Vendor", {{"Name", each.vendor}}));
                ASSERT_TRUE(world.Fetch(enVendors));
            } else {
                world.office.AddVendor(each.vendor);
                ASSERT_TRUE(world.Send(enVendors) && world.Fetch(enVendors));
                // Found by the name as entered, which also shows that the send did not number it:
                // the host's employees have not been sent, so QuickBooks has nobody else under
                // that name.
                link = IdOf(world.company.Find("Vendor", each.vendor));
            }
            const HostRow vendor{
                "contact", "contact_id",
                world.office.db.Scalar(Sql{"SELECT contact_id FROM contact WHERE QB_ID = ?", link}).Text()};
            // A row not found gives an empty key, and the updates and reads below would then miss
            // the vendor without saying so.
            ASSERT_FALSE(vendor.key.empty());
            if (isEarlierVersion)
                world.office.db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName LIKE 'QBNUMBERED%'"});
            const auto names = [&] {
                return std::pair(world.office.Read(vendor).Text("contact_name"),
                                 world.company.Find("Vendor", link).Text("Name"));
            };
            // With the options off, the side that was edited goes first, or the other side's record would win.
            const auto round = [&](bool isSentFirst) {
                world.system.Advance(std::chrono::minutes(1));
                if (isSentFirst) {
                    ASSERT_TRUE(world.Send(enVendors));
                }
                ASSERT_TRUE(world.Fetch(enVendors));
                if (!isSentFirst) {
                    ASSERT_TRUE(world.Send(enVendors));
                }
            };
            // A round with no edit, so that the names compared later are those that the two sides
            // have come to rest on, different ones included.
            round(true);
            const auto settled = names();

            world.system.Advance(std::chrono::minutes(1));
            if (each.hostName != nullptr) {
                world.office.Change(vendor, {{"contact_name", each.hostName},
                                             {"modify_date", world.system.Now() + std::chrono::hours(5)}});
            }
            if (each.quickBooksName != nullptr) world.company.Change(link, {{"Name", each.quickBooksName}});
            if (each.holderName != nullptr) {
                if (*each.holderName == '\0') {
                    world.office.db.Execute(Sql{"DELETE FROM contact WHERE contact_id = ?", mayaContact});
                } else {
                    world.office.db.Execute(
                        Sql{"UPDATE contact SET contact_name = ? WHERE contact_id = ?", each.holderName, mayaContact});
                }
            }
            // Sends first, unless the name was typed in QuickBooks, in which case the fetch has to
            // come before the host's name goes out.
            round(each.quickBooksName == nullptr);
            const auto typed = names();
            const auto [host, quickBooks] =
                isEarlierVersion ? each.onAnEarlierOffice : std::pair(each.expected, each.expected);
            if (host == nullptr) {
                EXPECT_EQ(typed, settled) << "nobody typed a name";
            } else {
                EXPECT_EQ(typed, std::pair(std::string(host), std::string(quickBooks)));
            }
            // Tries both orders, so that the result cannot depend on which side happens to go
            // first once both have the new name.
            for (const bool isSentFirst : {true, false}) {
                round(isSentFirst);
                EXPECT_EQ(names(), typed) << "a further round changes nothing";
            }
            // The second vendor is the one that the host was seeded with and that the rounds sent.
            EXPECT_EQ(world.company.Count("Vendor"), 2U) << "and Harbor Prints";
        }
    }
}

TEST_F(Staff, GetOnlyTheFieldsThatTheEditionHas) {
    Play("CA");
    const HostRow user = office.AddEmployee("Anne", std::string(25, 'x'));
    // Changes the first name in the address alone. With its 19 characters, the last name of 25 is
    // cut to 19.
    office.db.Execute(Sql{"UPDATE address SET first_name = 'Annabella-Christina'"});
    const HostRow contact{"contact", "contact_id", office.Read(user).Text("contact_id")};
    // All three kinds are in the host, so the absence of Mobile and Fax below is due to the
    // country's edition and not to empty data.
    for (const std::string_view kind : {communication::kPhone, communication::kMobile, communication::kFax}) {
        office.AddCommunication(contact, kind, "514 555 0100");
    }

    ASSERT_TRUE(Send(enEmployees));
    const Element employee = company.All("Employee").at(0);
    EXPECT_EQ(employee.Text("Phone"), "(514)-555-0100");
    EXPECT_FALSE(employee.Has("Mobile") || employee.Has("Fax"));
    EXPECT_EQ(employee.Text("EmployeeAddress/Province"), "None");
    EXPECT_EQ(employee.Text("LastName"), std::string(19, 'x'));
}

TEST_F(Staff, KeepTheirRealBirthDateInBritainAndAreNotSentHalfFilled) {
    Play("UK");
    const HostRow user = office.AddEmployee("Ann", "Lee");
    // Fails the read of the phone and mail rows. The employee is then not sent at all, since an
    // add without them would leave a record that looks complete; the next send makes it whole.
    database.FailNext("from communications");
    EXPECT_FALSE(Send(enEmployees));
    EXPECT_THAT(company.Sent("EmployeeAddRq"), IsEmpty());

    ASSERT_TRUE(Send(enEmployees));
    // Changes nothing and is used for the record that it returns. The date is the one the add
    // wrote; the real one typed next must outlive the modify that follows.
    EXPECT_EQ(company.Change(office.LinkOf(user), {}).Text("BirthDate"), "1990-01-01");
    company.Change(office.LinkOf(user), {{"BirthDate", "1975-06-01"}});
    ASSERT_TRUE(Send(enEmployees));
    EXPECT_EQ(company.All("Employee").at(0).Text("BirthDate"), "1975-06-01");
}

TEST_F(Staff, FindTheirPhoneByItsAddressAlone) {
    const HostRow user = office.AddEmployee("Ann", "Lee");
    const HostRow vendor = office.AddVendor("Harbor Prints");
    for (const HostRow& contact : {HostRow{"contact", "contact_id", office.Read(user).Text("contact_id")}, vendor}) {
        office.AddCommunication(contact, communication::kPhone, "514 555 0100");
    }
    // Cuts the rows off from their contacts, so that they can be found only through the address
    // they belong to.
    office.db.Execute(Sql{"UPDATE communications SET contact_id = NULL"});

    ASSERT_TRUE(Send(enEmployees) && Send(enVendors));
    EXPECT_EQ(company.All("Employee").at(0).Text("Phone"), "(514)-555-0100");
    EXPECT_EQ(company.All("Vendor").at(0).Text("Phone"), "(514)-555-0100");

    // Each address keeps one phone row, QuickBooks' in place of the host's.
    ASSERT_TRUE(Fetch(enEmployees) && Fetch(enVendors));
    Recordset phones = office.db.Open(Sql{
        "SELECT description, contact_id FROM communications WHERE communication_type_id = ?", communication::kPhone});
    std::vector<std::string> rows;
    for (const Recordset& row : phones) rows.push_back(row.Text("description") + "|" + row.Text("contact_id"));
    // One row for each contact, in QuickBooks' spelling and with contact_id filled in again. A
    // fetch that did not recognize the old row would leave two.
    EXPECT_THAT(rows, UnorderedElementsAre("(514)-555-0100|" + office.Read(user).Text("contact_id"),
                                           "(514)-555-0100|" + vendor.key));
}

// The host's PLSTable holds 255 characters a value, as a Text field of Jet does: the ids of seven new users do not fit.
// The fetch still succeeds and makes every user, and the log says that the list was not written.
TEST_F(Staff, SayWhenTheListOfNewUsersDoesNotFitTheSettingsTable) {
    for (const char* first : {"Ann", "Ben", "Cal", "Dee", "Eva", "Fay", "Gus"}) {
        company.Add("Employee", {{"FirstName", first}, {"LastName", "Moss"}});
    }
    ASSERT_TRUE(Fetch(enEmployees));
    EXPECT_EQ(office.db.Scalar(Sql{"SELECT COUNT(*) FROM user_table WHERE user_logon LIKE '% Moss'"}).Int(), 7);
    EXPECT_THAT(Log(), HasSubstr("MoveEmployeesToPL: The ids of the 7 users that this fetch created could not be "
                                 "written to PLSTable as PLQB_FETCHEDUSERS: "));

    // The setting holds the users of one fetch and not a growing list: a single new user fits, and
    // its id alone is there afterwards.
    company.Add("Employee", {{"FirstName", "Hal"}, {"LastName", "Moss"}});
    ASSERT_TRUE(Fetch(enEmployees));
    EXPECT_EQ(office.Setting("PLQB_FETCHEDUSERS"),
              office.db.Scalar(Sql{"SELECT user_id FROM user_table WHERE user_logon = 'Hal Moss'"}).Text());
}

TEST_F(Staff, BecomeUsersWholeOrNotAtAll) {
    // Both "Ann Lee" and "1Ann Lee" are taken in the host, so the fetched user becomes "21Ann
    // Lee": each new number goes in front of the last one tried, unlike the send of a full-length
    // name, which replaces the first character.
    office.AddEmployee("Ann", "Lee");
    office.AddEmployee("1Ann", "Lee");
    for (const char* page : {"TODO", "News"}) office.Add("home_master", "home_master_id", {{"form_name", page}});
    const std::string link =
        IdOf(company.Add("Employee", {{"FirstName", "Ann"}, {"LastName", "Lee"}, {"Mobile", "(555) 1"}}));
    const auto before = simulation.RowCounts();

    // Lets the user, its contact and five communications be written before the failure. The row
    // counts must then be as before, so everything belonging to this person has to be undone
    // together.
    database.FailNth(6, "INSERT INTO communications");
    // The fetch still reports success, because a person who could not be made costs only that
    // person and not the run.
    EXPECT_TRUE(Fetch(enEmployees));
    EXPECT_EQ(simulation.RowCounts(), before);
    EXPECT_EQ(office.Setting("PLQB_FETCHEDUSERS"), "");

    ASSERT_TRUE(Fetch(enEmployees));
    const Recordset user = office.Linked("user_table", link);
    EXPECT_EQ(user.Text("user_logon"), "21Ann Lee");
    // The three rows are written separately and refer to one another, so each has to carry the ids
    // of this same person.
    EXPECT_EQ(user["user_hr_id"], office.Linked("user_hr", link)["user_hr_id"]);
    EXPECT_EQ(user["user_id"], office.Linked("contact", link)["user_id"]);
    EXPECT_EQ(office.Setting("PLQB_FETCHEDUSERS"), user.Text("user_id"));
    EXPECT_EQ(office.db.Scalar(Sql{"SELECT home_name FROM home WHERE flag_system = 1"}), "TODO");
    EXPECT_EQ(office.db.Scalar(Sql{"SELECT description FROM communications WHERE sort_order = 2"}), "5551");

    // Leaves the user pointing to a contact that no longer exists, which the next fetch has to
    // notice.
    office.db.Execute(Sql{"DELETE FROM contact WHERE QBLinkID = ?", link});
    ASSERT_TRUE(Fetch(enEmployees));
    EXPECT_TRUE(office.Linked("user_table", link).IsNull("contact_id"))
        << "a user whose contact is gone is let go of it";
}

}  // namespace
}  // namespace plqb
