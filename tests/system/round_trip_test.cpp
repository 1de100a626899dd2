// Random edits on both sides of the sample office, a send or a fetch after each round of them, and every invariant
// after every step (see round_trip.h). These seeds cover the four editions and the five option modes; `make soak`
// plays many more.

#include "system/round_trip.h"

#include "support/bridge_test.h"
#include "system/office.h"

namespace plqb {
namespace {

using trip::Plan;

/// Rounds of a seed in the suite.
constexpr int kRounds = 6;

class RoundTrip : public testing::TestWithParam<std::uint64_t> {};

TEST_P(RoundTrip, KeepsEveryInvariantAfterEveryStep) {
    const Plan plan = trip::PlanOf(GetParam(), kRounds);
    const std::vector<trip::Failure> failures = trip::Play(plan);
    if (failures.empty()) return;
    const Plan shortest = trip::Shrink(plan, failures);
    for (const trip::Failure& failure : trip::Play(shortest)) ADD_FAILURE() << failure.Text();
    ADD_FAILURE() << "played " << plan.Text() << "\nthe shortest that fails: " << shortest.Text();
}

std::string SeedName(const testing::TestParamInfo<std::uint64_t>& seed) {
    return "Seed" + std::to_string(seed.param) + "_" + trip::PlanOf(seed.param, kRounds).country;
}

INSTANTIATE_TEST_SUITE_P(, RoundTrip,
                         testing::Values(52, 268, 37, 25,
                                         12,  // AU: off, most recent, saved most recent, saved never, IsSync
                                         34, 9, 24, 20, 13,   // CA, in the same order
                                         19, 120, 7, 2, 44,   // UK
                                         74, 8, 294, 6, 15),  // US
                         SeedName);

/// Each kept limit of the README matches the failure of its own case, and not the failure next to it.
TEST(RoundTripKeptBehaviours, MatchTheirOwnCaseAndNotTheNextOne) {
    using trip::About;
    using trip::Failure;
    const auto plan = [](const char* country, trip::Mode mode) { return Plan{.country = country, .mode = mode}; };
    const Plan us = plan("US", trip::Mode::Off);
    const Plan au = plan("AU", trip::Mode::Off);
    const Plan never = plan("US", trip::Mode::SavedNeverOverwrite);
    const auto failure = [](const char* invariant, About about) {
        return Failure{invariant, "", "", std::move(about)};
    };
    const char* reaches = "an edit reaches the other side";
    const char* untouched = "no name or street changes that nobody typed";
    const char* replaced = "a bill line replaced in QuickBooks is held once, on its line or on its copy";
    const char* transfers = "every send and fetch of all tables succeeds";
    const About rename{.edit = "name of client",
                       .typedIn = "host",
                       .wasLinked = true,
                       .typed = {"Hillcrest Trust"},
                       .held = {"Hillcrest"},
                       .before = {"Hillcrest"}};
    About renameLost = rename;
    renameLost.held = {"Northgate"};
    const About vendorRefused{
        .edit = "name of vendor",
        .typedIn = "host",
        .wasLinked = true,
        .typed = {"1Tom Béranger"},
        .held = {"Tom Béranger"},
        .before = {"Tom Béranger"},
        .facts = {"named in the host as another QuickBooks record"},
        .boxes = {"QuickBooks has reported the following error:\n\nThe name \"1Tom Béranger\" of the list element is "
                  "already in use.\nError Code: 3100",
                  "Do you want to transfer rest of the records?"}};
    About vendorUnrefused = vendorRefused;  // its modify went through, and left the name out
    vendorUnrefused.boxes.clear();
    const About emptied{.edit = "street of customer",
                        .typedIn = "QuickBooks",
                        .typed = {"21 Harbour View"},
                        .held = {"21 Harbour View", "Floor 2"},
                        .before = {"500 New Road", "Floor 2"}};
    About emptiedOtherwise = emptied;
    emptiedOtherwise.held = {"21 Harbour View", "Floor 3"};
    const About older{.side = "host",
                      .group = "Client",
                      .key = "C 7",
                      .field = "ClientStreet",
                      .is = "5 Wharf Row",
                      .follows = {"5 Wharf Row", ""}};
    About olderOtherwise = older;
    olderOtherwise.is = "5 Wharf";
    const About olderRate{.side = "host",
                          .group = "Activity",
                          .key = "{6AAD4B03-1777-4818-8193-65DBBC86BC00}",
                          .field = "AC_BillRate",
                          .was = "140",
                          .is = "161",
                          .follows = {"161", "161.00"}};
    About olderRateOtherwise = olderRate;
    olderRateOtherwise.follows = {"140", "161.50"};
    const About numbered{.side = "QuickBooks",
                         .group = "Customer",
                         .field = "/Name",
                         .was = "2Northgate Clinic",
                         .is = "Northgate Clinic",
                         .follows = {"Northgate Clinic"}};
    About renumbered = numbered;
    renumbered.was = "Northgate Clinic 2";
    const About dot{
        .side = "QuickBooks", .group = "Customer", .field = "BillAddress/Addr1", .is = ".", .follows = {"", ""}};
    About dotOverStreet = dot;
    dotOverStreet.follows = {"2 Ferry Road", ""};
    About dotOverCompany = dot;
    dotOverCompany.was = "Harbor Museum Friends";
    const About otherwise{.facts = {"copy charges otherwise", "changed in the host"}};
    const About same{.facts = {"copy charges the same", "changed in the host", "invoiced"}};
    const About invoiced{.facts = {"copy charges otherwise", "invoiced"}};
    const About australian{.facts = {"copy charges otherwise", "expense line"}};
    const char* writtenDown =
        "its slip sent by an earlier version, which wrote down its line without what it charges, and no fetch met the "
        "line since";
    const About toldBySlip{.facts = {"copy charges the same", writtenDown, "copy charges otherwise than its slip"}};
    const About notToldBySlip{.facts = {"copy charges the same", writtenDown}};
    const About untold{.facts = {"copy charges the same",
                                 "its slip sent by an earlier version, which did not write down its line, and no fetch "
                                 "met the line since"}};
    // A fetch that met the line since wrote it down whole.
    const About metSince{.facts = {"copy charges the same"}};
    About fetchedSince = australian;
    fetchedSince.facts.insert("vendor bills fetched since");
    const About deleted{.boxes = {R"(There is an invalid reference to QuickBooks Item "Courier".  QuickBooks error)"},
                        .deletedWhileInUse = {"Courier"}};
    About notDeleted = deleted;
    notDeleted.deletedWhileInUse = {"Printing"};
    const About special{.side = "QuickBooks",
                        .group = "ItemService",
                        .field = "SalesAndPurchase/SalesDesc",
                        .follows = {"Adjustment"},
                        .deletedOrMoved = {"Adjustment"}};
    About specialUnmoved = special;
    specialUnmoved.deletedOrMoved = {"Late Fee"};
    const char* settled = "once the office settled, both sides hold the same of a linked record";
    const About projectStreet{.side = "host",
                              .group = "project_address",
                              .field = "project_address1",
                              .was = "Unit 9, Tannery Yard",
                              .facts = {"changed in QuickBooks after the host"}};
    About projectStreetOtherwise = projectStreet;
    projectStreetOtherwise.facts.clear();  // a street that never reached QuickBooks
    // A fetch with the options off wrote the project and dated it with the day alone.
    About projectStreetDated = projectStreetOtherwise;
    projectStreetDated.facts = {"dated by a fetch before its job"};
    const About codeUnderRenamed{.side = "host",
                                 .group = "pref_job_codes",
                                 .field = "description",
                                 .is = "Adjustment",
                                 .facts = {"put under another code, its item renamed"},
                                 .deletedOrMoved = {"Adjustment"}};
    About codeNotUnder = codeUnderRenamed;
    codeNotUnder.facts.clear();  // a code at the top level stands for the new item
    const char* postings = "each payment that the host booked holds on each invoice what QuickBooks applies";
    const About passedOver{
        .group = "ReceivePayment",
        .key = "1C4-1071",
        .logged = {"05/02/2024 10:14. Payment 1C4-1071 was passed over, because what the host booked of it was changed "
                   "in QuickBooks since."},
        .facts = {"changed in QuickBooks by the plan"}};
    About otherPassedOver = passedOver;
    otherPassedOver.key = "1C5-1071";
    About passedOverUnchanged = passedOver;  // logged, but nobody changed the payment in QuickBooks
    passedOverUnchanged.facts.clear();

    const char* slips = "a time slip and its time entry hold the same hours and the same billable flag";
    const About typedInHost{.side = "host",
                            .group = "TimeTracking",
                            .field = "Duration",
                            .was = "390 minutes",
                            .is = "450 minutes",
                            .facts = {"the host's value typed there after its time entry was added"}};
    const About typedInQuickBooks{.side = "host",
                                  .group = "TimeTracking",
                                  .field = "IsBillable",
                                  .was = "billable",
                                  .is = "not billable",
                                  .facts = {"QuickBooks' value typed there after the host held the time entry"}};
    const char* paid = "each invoice holds in the host as paid and as open what QuickBooks holds";
    const About unfollowed{.side = "host",
                           .group = "Invoice",
                           .key = "80000036-1362407400",
                           .field = "paid",
                           .was = "500.00",
                           .is = "0.00",
                           .logged = {"removed in QuickBooks"},
                           .facts = {"differs by what the host booked of payments changed in QuickBooks since"}};
    About followedShort = unfollowed;
    followedShort.logged.clear();
    followedShort.facts.clear();
    const char* lineMoney = "each row and billable slip of a bill line holds its quantity, amount and billable flag";
    const About customerRemoved{.side = "host",
                                .group = "ExpenseLog",
                                .key = "{478D7A26-CD89-48CB-A2B0-71D7447CAA34}",
                                .field = "amount",
                                .was = "48.60",
                                .is = "48.60",
                                .follows = {"53.60"},
                                .facts = {"its line's customer removed in QuickBooks"}};
    About customerKept = customerRemoved;
    customerKept.facts.clear();
    About slipOfRemovedCustomer = customerRemoved;
    slipOfRemovedCustomer.group = "time_expense";
    slipOfRemovedCustomer.key = "{F81AA569-B898-4A1C-A894-62FD57ED1FAD}";
    About slipOfRemovedCustomerOtherwise = slipOfRemovedCustomer;
    slipOfRemovedCustomerOtherwise.is = "43.60";  // neither what the line charged before nor what it charges now
    const About discount{.side = "host",
                         .group = "Invoice",
                         .field = "paid",
                         .was = "500.00",
                         .is = "510.00",
                         .facts = {"differs by the discounts of the payments that the host booked"}};

    const struct {
        const char* limit;
        Plan plan;
        Failure kept;
        Failure next;
    } cases[] = {
        {"renamed in the host", us, failure(reaches, rename), failure(reaches, renameLost)},
        {"line emptied in QuickBooks", us, failure(reaches, emptied), failure(reaches, emptiedOtherwise)},
        {"older tables follow", au, failure(untouched, older), failure(untouched, olderOtherwise)},
        {"older table of activities follows", au, failure(untouched, olderRate),
         failure(untouched, olderRateOtherwise)},
        {"numbered name freed", au, failure(untouched, numbered), failure(untouched, renumbered)},
        {"dot without a street", us, failure(untouched, dot), failure(untouched, dotOverStreet)},
        {"dot without any line", us, failure(untouched, dot), failure(untouched, dotOverCompany)},
        {"host's hand on a replaced line", us, failure(replaced, otherwise), failure(replaced, same)},
        {"replaced line invoiced", us, failure(replaced, invoiced), failure(replaced, About{.facts = {"invoiced"}})},
        {"never-overwrite keeps a replaced line", never, failure(replaced, About{.facts = {"copy charges otherwise"}}),
         failure(replaced, About{.facts = {"copy charges the same"}})},
        {"Australian expense log", au, failure(replaced, australian), failure(replaced, fetchedSince)},
        {"slip of a bill that the host did not hold", us,
         failure(replaced,
                 About{.facts = {"copy charges the same", "its line never had a row", "changed in the host"}}),
         failure(replaced, About{.facts = {"copy charges the same", "changed in the host"}})},
        {"slip of a bill that the host did not hold, not a slip that the host made", us,
         failure(replaced,
                 About{.facts = {"copy charges the same", "its line never had a row", "changed in the host"}}),
         failure(replaced, About{.facts = {"copy charges the same", "its line never had a row", "changed in the host",
                                           "its slip was made in the host"}})},
        {"slip of a bill that the host did not hold, kept by the options", never,
         failure(replaced, About{.facts = {"copy charges the same", "its line never had a row"}}),
         failure(replaced, About{.facts = {"copy charges the same"}})},
        {"slip of a bill that the host did not hold, that nothing keeps", us,
         failure(replaced,
                 About{.facts = {"copy charges otherwise", "its line never had a row", "changed in the host"}}),
         failure(replaced, About{.facts = {"copy charges the same", "its line never had a row"}})},
        {"payment changed after it was booked", us, failure(postings, passedOver), failure(postings, otherPassedOver)},
        {"payment passed over that the plan did not change", us, failure(postings, passedOver),
         failure(postings, passedOverUnchanged)},
        {"Australian payment changed after it was booked", au, failure(postings, passedOver),
         failure(postings, About{.group = "ReceivePayment", .key = "1C4-1071"})},
        {"Australian client renamed to a name in use", au,
         failure(reaches, About{.edit = "street of client",
                                .typedIn = "host",
                                .wasLinked = true,
                                .facts = {"named in the host as another QuickBooks record"}}),
         failure(reaches, About{.edit = "street of client", .typedIn = "host", .wasLinked = true})},
        {"vendor renamed to the name that the same send numbered an employee to", us, failure(reaches, vendorRefused),
         failure(reaches, vendorUnrefused)},
        {"line added in QuickBooks to a host bill", us,
         failure(replaced, About{.facts = {"copy charges otherwise", "on a bill entered in the host",
                                           "no record that a fetch made its row", "its row was made since the start"}}),
         failure(replaced, About{.facts = {"copy charges otherwise", "on a bill entered in the host"}})},
        {"line that an earlier version wrote down, told by its slip", us, failure(replaced, toldBySlip),
         failure(replaced, notToldBySlip)},
        {"line that an earlier version did not write down", au, failure(replaced, untold), failure(replaced, metSince)},
        {"record deleted while in use", us, failure(transfers, deleted), failure(transfers, notDeleted)},
        {"time entry edited in the host after its send", us, failure(slips, typedInHost),
         failure(slips, About{.side = "host", .group = "TimeTracking", .field = "Duration"})},
        {"time entry changed in QuickBooks after its fetch", au, failure(slips, typedInQuickBooks),
         failure(slips, About{.side = "host", .group = "TimeTracking", .field = "IsBillable"})},
        {"payment changed or removed in QuickBooks after it was booked", us, failure(paid, unfollowed),
         failure(paid, followedShort)},
        {"Australian discount", au, failure(paid, discount),
         failure(paid, About{.side = "host", .group = "Invoice", .field = "paid", .was = "500.00", .is = "510.00"})},
        {"project's street kept in the host", plan("US", trip::Mode::MostRecent), failure(settled, projectStreet),
         failure(settled, projectStreetOtherwise)},
        {"project's street kept by a fetch's date", plan("US", trip::Mode::SavedMostRecent),
         failure(settled, projectStreetDated), failure(settled, projectStreetOtherwise)},
        {"line whose customer QuickBooks removed", au, failure(lineMoney, customerRemoved),
         failure(lineMoney, customerKept)},
        {"slip of a line whose customer QuickBooks removed", us, failure(lineMoney, slipOfRemovedCustomer),
         failure(lineMoney, slipOfRemovedCustomerOtherwise)},
        {"special item renamed while its code stood under another code", us,
         failure("no send makes a numbered twin of an item", codeUnderRenamed),
         failure("no send makes a numbered twin of an item", codeNotUnder)},
        {"special item deleted", us, failure("two rounds without edits change nothing", special),
         failure("two rounds without edits change nothing", specialUnmoved)},
    };
    for (const auto& each : cases) {
        EXPECT_FALSE(trip::KeptBy(each.plan, each.kept).empty()) << each.limit;
        EXPECT_TRUE(trip::KeptBy(each.plan, each.next).empty())
            << each.limit << ": " << trip::KeptBy(each.plan, each.next);
    }
    // Nor is an Australian vendor's rename the client's limit.
    EXPECT_TRUE(trip::KeptBy(au, failure(reaches, vendorRefused)).empty());
    // The Australian way sends a client's name: its rename is no kept limit there.
    EXPECT_TRUE(trip::KeptBy(au, failure(reaches, rename)).empty());
    // The Australian way's fetches make no slip of a copy.
    About untoldWithSlip = untold;
    untoldWithSlip.facts.insert("its copy holds a slip");
    EXPECT_TRUE(trip::KeptBy(au, failure(replaced, untoldWithSlip)).empty());
    // The SDK way books a payment's discount on its invoice.
    EXPECT_TRUE(trip::KeptBy(us, failure(paid, discount)).empty());
    // The SDK way's fetch writes the current job codes: a rate that moved there is no kept limit.
    EXPECT_TRUE(trip::KeptBy(us, failure(untouched, olderRate)).empty());
    // With the options off a send gives QuickBooks the host's street whatever QuickBooks changed.
    EXPECT_TRUE(trip::KeptBy(us, failure(settled, projectStreet)).empty());
    EXPECT_TRUE(trip::KeptBy(us, failure(settled, projectStreetDated)).empty());
}

/// Under the most recent, a client changed on both sides at the same instant goes with the transfer that runs first: a
/// send gives QuickBooks the host's company, a fetch gives the host QuickBooks'. A minute later, QuickBooks' stays.
TEST(RoundTripTie, GoesWithTheTransferThatRunsFirst) {
    using namespace std::chrono_literals;
    for (const auto quickBooksLater : {0min, 1min}) {
        for (const bool isSend : {true, false}) {
            OfficeWorld world("US");
            world.bridge.SetIsSync(true);
            ASSERT_TRUE(world.RunOffice());
            world.system.Advance(7min);
            const std::string contact =
                world.office.db
                    .Scalar(Sql{"SELECT contact_id FROM contact WHERE contact_name = 'Hillcrest School Board'"})
                    .Text();
            const std::string id = world.office.Read({"contact", "contact_id", contact}).Text("QBLinkID");
            ASSERT_FALSE(id.empty());
            const TimeZone zone = world.system.CurrentTimeZone();
            const DateTime hostNow = world.system.Now() + zone.bias + (zone.isDaylightTime ? zone.daylightBias : 0min);
            world.office.db.Execute(
                Sql{"UPDATE contact SET company_name = 'Host Holdings', modify_date = ? WHERE contact_id = ?", hostNow,
                    contact});
            world.office.db.Execute(
                Sql{"UPDATE address SET company_name = 'Host Holdings' WHERE contact_id = ? AND billing_flag = 1",
                    contact});
            world.office.db.Execute(
                Sql{"UPDATE Client SET ClientCompany = 'Host Holdings', LastUpdated = ? WHERE "
                    "ClientID = ? OR QBLinkID = ?",
                    hostNow, contact, id});
            world.system.Advance(quickBooksLater);
            world.company.Change(id, {{"CompanyName", "QuickBooks Group"}});
            const std::string name = quickBooksLater == 0min ? "a tie" : "QuickBooks a minute later";
            if (isSend) {
                ASSERT_TRUE(world.Send(enClients));
                EXPECT_EQ(world.company.Find("Customer", id).Text("CompanyName"),
                          quickBooksLater == 0min ? "Host Holdings" : "QuickBooks Group")
                    << name << ", a send";
            } else {
                ASSERT_TRUE(world.Fetch(enClients));
                EXPECT_EQ(world.office.Read({"contact", "contact_id", contact}).Text("company_name"),
                          "QuickBooks Group")
                    << name << ", a fetch";
            }
        }
    }
}

/// On an office that earlier versions left, two lines of one item and job leave the long bill, each replaced by a copy
/// of what it charged; the host's user changed the slip of one of them. A fetch cannot tell the two copies apart, so
/// the one that it keeps out may be the other line's copy, and the copy that it lets in is that of the line whose slip
/// tells it no longer: the README keeps that copy.
TEST(RoundTripBillLines, TakeACopyLetInForTheLineThatItCouldBelongTo) {
    const char* line =
        "seed 260, CA, off, earlier-office | slip-of-replaced-line@14339540907103054992 > fetch enExpenseCodes | "
        "host-slip@4025669906654902735 > send enActivities | qb-retyped-line-of-long-bill@6724749506404051387 > fetch "
        "enClients enClients";
    for (const trip::Failure& failure : trip::Play(Plan::Parse(line))) ADD_FAILURE() << line << ": " << failure.Text();
}

/// Two lines of one item and job leave a bill whose rows or slips stay, each replaced by a copy, and the copies charge
/// alike, whether or not their numbers are written alike ("2" and "2.00"): the fetch keeps one of them out and lets
/// the other in, and cannot tell which is whose. The copy let in is taken for the line that it may belong to: the
/// other line, whose own copy was kept out, or a line that left before it came; and a copy kept out is held by any
/// gone line that no fetch met beside it. Each plan replaces the lines in another order, or with a fetch between.
TEST(RoundTripBillLines, TakeCopiesOfOneChargeForEitherLine) {
    for (const char* line :
         {"seed 1853, AU, saved-most-recent, earlier-office | > fetch enExpenseLog enVendorBill | "
          "qb-bill-line@16959404978402304601 > fetch enExpenseLog enVendorBill | "
          "qb-retyped-line-of-long-bill@3561527336428793921 qb-bill-line@9990953113937509059 > fetch enAll",
          "seed 1347, US, most-recent, earlier-office | qb-retyped-line-of-long-bill@11092544858073602694 > fetch "
          "enEstimates | qb-bill-line-recharged@2752238259551561028 > send enAll",
          "seed 500, AU, saved-most-recent, earlier-office | qb-retyped-line-of-long-bill@11181569098053867917 > fetch "
          "enVendorBill | qb-bill-line-recharged@2414164566219889021 > send enAll",
          "seed 2099, AU, off, earlier-office | > fetch enAll | qb-bill-line-recharged@14148965294925173904 > send "
          "enProjects | slip-of-replaced-line@5421810580504125654 > send enActivities"}) {
        for (const trip::Failure& failure : trip::Play(Plan::Parse(line)))
            ADD_FAILURE() << line << ": " << failure.Text();
    }
}

/// QuickBooks' user removes a line of a bill that a fetch brought, and a fetch of the expense log alone removes its row
/// and slip with the options off. The removal has reached the host then: the options saved after it, under which
/// nothing may be overwritten, keep nothing of the line for a later fetch of vendor bills to leave alone.
TEST(RoundTripBillLines, TakeALineRemovedInQuickBooksByTheFetchOfTheExpenseLog) {
    const char* line =
        "seed 2132, CA, off | > fetch enVendorBill enExpenseLog | qb-removed-line@1162387310996466718 > fetch "
        "enEmployees | > fetch enExpenseLog | save-options@16974644496099459560 > fetch enVendors";
    for (const trip::Failure& failure : trip::Play(Plan::Parse(line))) ADD_FAILURE() << line << ": " << failure.Text();
}

/// QuickBooks' user changes a bill line's charge, and before any fetch of bills takes the change, the host's user
/// changes the line's slip and QuickBooks' user replaces the line by a copy of what it charges now. The host's rows
/// still charge what the line did before: to them the copy charges otherwise, and comes in beside them, as the README
/// keeps. A copy is judged by what the host took of its line, not by what QuickBooks' line became after.
TEST(RoundTripBillLines, JudgeACopyByWhatTheHostTookOfItsLine) {
    for (const char* line :
         {"seed 780, CA, saved-most-recent | > fetch enAll | qb-bill-line@5828124881440727390 > fetch enClients "
          "enClients | slip-of-replaced-line@14654001653143336060 > fetch enVendors",
          "seed 259, CA, saved-never-overwrite | qb-bill-line@5199431269877723931 > fetch enVendorBill enExpenseLog | "
          "slip-of-replaced-line@3921253156483564570 > fetch enVendors enVendors enVendors | "
          "qb-bill-line@6513914295548880527 > send enActivities | slip-of-replaced-line@10778953144740869251 > fetch "
          "enEmployees | slip-of-replaced-line@18291764888168086798 > send enAll"}) {
        for (const trip::Failure& failure : trip::Play(Plan::Parse(line)))
            ADD_FAILURE() << line << ": " << failure.Text();
    }
}

/// QuickBooks' user changes what a bill line charges and removes its customer. The fetches pass the line over, as the
/// README keeps: its row, and on the SDK way its slip, keep what the host took of it before, and count so under its
/// bill.
TEST(RoundTripBillLines, KeepWhatTheHostTookOfALineWhoseCustomerWasRemoved) {
    for (const char* country : {"AU", "US"}) {
        const std::string line = std::string("seed 149, ") + country +
                                 ", most-recent | > fetch enAll | qb-bill-line@7405082243332428347 "
                                 "qb-ref-left-out@11927401756504666030 > send enTimeEntries";
        for (const trip::Failure& failure : trip::Play(Plan::Parse(line)))
            ADD_FAILURE() << line << ": " << failure.Text();
    }
}

/// QuickBooks' user changes what an expense line charges, and only the expense log is fetched after. On the Australian
/// way the fetch of the expense log weighs the line's row against the day on which QuickBooks made the bill: under the
/// most-recent option a row written since then stays as it is, with no option it takes the change.
TEST(RoundTripBillLines, TakeAnExpenseLineByTheExpenseLogAsItsOptionsLet) {
    for (const char* line :
         {"seed 2803, AU, saved-most-recent | > fetch enAll | qb-bill-line@707073290243534763 > fetch enEstimates | > "
          "fetch enExpenseLog",
          "seed 2803, AU, off | > fetch enAll | qb-bill-line@707073290243534763 > fetch enEstimates | > fetch "
          "enExpenseLog"}) {
        for (const trip::Failure& failure : trip::Play(Plan::Parse(line)))
            ADD_FAILURE() << line << ": " << failure.Text();
    }
}

/// QuickBooks' user moves a line of a bill that the host never held onto a bill that the host sent. Under
/// never-overwrite the fetch of vendor bills leaves a bill that the host holds alone, its new lines too, so the host
/// holds nothing of that line, and is not expected to.
TEST(RoundTripBillLines, LeaveTheNewLineOfAHeldBillOutUnderNeverOverwrite) {
    const char* line =
        "seed 1818, AU, saved-never-overwrite | > send enAll | qb-bill-line@17766090490533222964 > fetch enAll";
    for (const trip::Failure& failure : trip::Play(Plan::Parse(line))) ADD_FAILURE() << line << ": " << failure.Text();
}

/// On an office that earlier versions left, the vendor "1Tom Béranger" holds the number that their fetch gave it for
/// a host employee had QuickBooks' name. The host's user takes the employee's first name away, and the fetch of
/// employees gives him QuickBooks' name "1Tom Béranger": no employee has "Tom Béranger" now, and the fetch of vendors
/// lets QuickBooks' name in, as the number stands only while one has.
TEST(RoundTripFields, LetQuickBooksNameInWhereNoEmployeeHasItNow) {
    const char* line =
        "seed 248, UK, off, earlier-office | host-employee-without-a-name@13551371713156295606 > fetch enExpenseLog "
        "enVendorBill | > fetch enAll enAll";
    for (const trip::Failure& failure : trip::Play(Plan::Parse(line))) ADD_FAILURE() << line << ": " << failure.Text();
}

/// A vendor's city, state and postal code typed in QuickBooks reach the host once the office settles: on the
/// Australian way in the older table of staff and vendors, on the SDK way in the vendor's address. Random seeds seldom
/// draw the edit where it is compared, so these plans keep it in the suite.
TEST(RoundTripFields, BringAVendorsPlaceTypedInQuickBooksIntoTheHost) {
    for (const char* line :
         {"seed 238, AU, saved-most-recent | > send enAll | qb-city-of-vendor@12765225955445673636 > send enVendors",
          "seed 81, UK, is-sync | > send enVendors | qb-city-of-vendor@5039980247390181373 > send enPayments"}) {
        for (const trip::Failure& failure : trip::Play(Plan::Parse(line)))
            ADD_FAILURE() << line << ": " << failure.Text();
    }
}

/// On the Australian way a send with the options off gives QuickBooks the host's company over one typed there, as the
/// sends read the current tables: also for the vendor and the client that a send linked and that no fetch has given an
/// older row yet, whose company then comes back from QuickBooks as the host held it.
TEST(RoundTripFields, GiveQuickBooksTheHostsCompanyOverOneTypedThereWithTheOptionsOff) {
    for (const char* line :
         {"seed 109, AU, off | > send enAll | qb-company@133059100681956423 > fetch enClients",
          "seed 2016, AU, off | host-add-client@10133765798305304471 > fetch enExpenseLog | > send enAll | "
          "qb-company@6738636109252183421 > fetch enVendors"}) {
        for (const trip::Failure& failure : trip::Play(Plan::Parse(line)))
            ADD_FAILURE() << line << ": " << failure.Text();
    }
}

/// On an office that earlier versions left, the host's user types a job code's rate, which a fetch under `IsSync`
/// keeps, and QuickBooks' user deletes a special item of invoices. The next send of invoices adds the item again, and
/// gives it the rate of the job code that follows it, so that the fetches after bring back the rate that the host's
/// user typed.
TEST(RoundTripFields, KeepTheRateOfTheCodeOfASpecialItemAddedAgain) {
    const char* line =
        "seed 2423, UK, is-sync, earlier-office | host-rate@12988905375032564658 > send enExpenseCodes | > fetch enAll "
        "| qb-delete-used@16237103951922973570 > fetch enTimeEntries | > send enInvoices";
    for (const trip::Failure& failure : trip::Play(Plan::Parse(line))) ADD_FAILURE() << line << ": " << failure.Text();
}

/// On the Australian way a fetch keys the older row that it adds of an item by the item's name ("Survey 25:"), not by
/// a code's key: here the item that the send added again for a job code of a ring whose records QuickBooks lost. The
/// rate that the host's user then types goes to QuickBooks and comes back into that row, which follows the code of
/// its item.
TEST(RoundTripFields, FollowTheRateOfACodeInTheOlderRowThatAFetchKeyedByName) {
    const char* line =
        "seed 3023, AU, is-sync, earlier-office | host-ring-of-parents@15524650520412871861 > send enAll | "
        "host-rate@4500271889424649061 > fetch enAll";
    for (const trip::Failure& failure : trip::Play(Plan::Parse(line))) ADD_FAILURE() << line << ": " << failure.Text();
}

/// A fetch of vendor bills alone, before any fetch of the expense log, writes a row of each line of a bill that the
/// host did not hold. On the SDK way random seeds seldom fetch the bills first, and a fetch that writes no line drops
/// the bill as well, so only the vendor's being in the host says that its lines were due.
TEST(RoundTripBillLines, WriteARowOfEachLineOfABillNewToTheHost) {
    for (const char* line :
         {"seed 1, US, off | > fetch enVendorBill", "seed 1, UK, off | > send enAll | > fetch enVendorBill"}) {
        for (const trip::Failure& failure : trip::Play(Plan::Parse(line)))
            ADD_FAILURE() << line << ": " << failure.Text();
    }
}

TEST(RoundTripPlan, ReadsBackAsWritten) {
    // Seed 6 starts from the office that earlier versions left.
    for (const std::uint64_t seed : {1, 2, 3, 6, 77}) {
        const Plan plan = trip::PlanOf(seed, kRounds);
        const Plan read = Plan::Parse(plan.Text());
        EXPECT_EQ(read.Text(), plan.Text());
        EXPECT_EQ(read.isEarlierOffice, plan.isEarlierOffice) << plan.Text();
    }
    EXPECT_TRUE(trip::PlanOf(6, kRounds).isEarlierOffice);
    // A plan written before offices that earlier versions left were played reads as it did.
    const Plan old = Plan::Parse("seed 7, UK, most-recent | host-slip@12 > fetch enAll | > send enAll");
    EXPECT_FALSE(old.isEarlierOffice);
    EXPECT_EQ(old.mode, trip::Mode::MostRecent);
    EXPECT_EQ(old.Text(), "seed 7, UK, most-recent | host-slip@12 > fetch enAll | > send enAll");
    const Plan earlier = Plan::Parse("seed 7, AU, is-sync, earlier-office | > fetch enVendors");
    EXPECT_TRUE(earlier.isEarlierOffice);
    EXPECT_EQ(earlier.mode, trip::Mode::IsSync);
    ASSERT_EQ(earlier.rounds.size(), 1U);
    EXPECT_EQ(earlier.rounds[0].step.text, "fetch enVendors");
}

}  // namespace
}  // namespace plqb
