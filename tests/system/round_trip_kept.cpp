/*
 * Sorts a failed check of a round trip between the host and QuickBooks into known exceptions: a
 * fixed table pairs a sentence about a behaviour with a predicate over the plan and the failure.
 * KeptBy asks the rows from top to bottom and returns the sentence of the first that holds, or an
 * empty string where none does. The predicates read only their two arguments and constant data, so
 * a call leaves nothing behind that changes the next one. Many of them look up facts by their
 * wording, so a fact reworded where it is recorded stops matching here until its text is changed
 * too.
 */
#include <fmt/core.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "system/round_trip.h"
#include "system/round_trip_parts.h"

namespace plqb::trip {
namespace {

/// Failures that come of behaviours the README names as kept, each said once, here.
struct KeptBehaviour {
    // Points at a string literal in each row of the table, which lives as long as the program, so
    // the row owns nothing here.
    const char* behaviour;
    // True when the row accounts for the failure. The predicates capture nothing from outside, so
    // they can be kept in the static table for the whole run.
    std::function<bool(const Plan&, const Failure&)> explains;
};

// Every country but the exact text "AU" counts as the SDK way, an empty one or "au" too; the rows
// for the Australian way test the negation.
bool IsSdk(const Plan& plan) {
    return plan.country != "AU";
}

// False means only that the fact was not noted. Rows that test !Has therefore also match where the
// fact was never recorded.
bool Has(const About& about, const char* fact) {
    return about.facts.contains(fact);
}

// The order of the rows decides which sentence is given where two fit: a replaced line that is
// invoiced, was changed in the host and has a copy that charges otherwise fits the second and the
// third row, and gets the sentence of the second. Put a narrower row before a wider one that
// overlaps it.
const std::vector<KeptBehaviour>& KeptBehaviours() {
    // Built on the first call and kept, so the returned reference stays valid for later calls.
    static const std::vector<KeptBehaviour> kept = {
        {"On the SDK way, a client, project, phase or employee renamed in the host after its first send keeps "
         "QuickBooks' name: their modifies send no name, and the next fetch writes QuickBooks' name back",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             // The value held must be exactly the one from before the edit: with "Alpha" before
             // and "Beta" typed, a held "Alpha" matches, and any third value stays unexplained.
             // The test for empty keeps two empty lists from passing as an old name that was kept.
             return IsSdk(plan) && (failure.invariant == kReaches || failure.invariant == kStays) &&
                    about.edit == "name of client" && about.typedIn == "host" && about.wasLinked &&
                    !about.before.empty() && about.held == about.before;
         }},
        {"A bill line replaced in QuickBooks while it is on an invoice stays, and a copy that charges otherwise comes "
         "in beside it",
         [](const Plan&, const Failure& failure) {
             return failure.invariant == kReplacedOnce && Has(failure.about, "invoiced") &&
                    Has(failure.about, "copy charges otherwise");
         }},
        {"A bill line replaced in QuickBooks keeps its row and its slip where the host has a hand in them or the "
         "options keep them, and a copy that charges otherwise comes in beside them",
         [](const Plan& plan, const Failure& failure) {
             // Under SavedNeverOverwrite the row stays whether or not the host had a hand in it;
             // under other modes the fact is needed.
             const bool stays = Has(failure.about, "changed in the host") || plan.mode == Mode::SavedNeverOverwrite;
             return failure.invariant == kReplacedOnce && stays && Has(failure.about, "copy charges otherwise");
         }},
        {"On the SDK way a slip that a fetch of the expense log made of a line of a bill that the host does not hold "
         "yet, and that stays when QuickBooks replaces its line because the host had a hand in it or the options keep "
         "it, stays beside what its copy then gets, even a copy that charges the same",
         [](const Plan& plan, const Failure& failure) {
             const bool stays = Has(failure.about, "changed in the host") || plan.mode == Mode::SavedNeverOverwrite;
             // The copy's charge is not tested here, since the row has to cover a copy that
             // charges the same. A copy noted as charging otherwise, with the same reason to stay,
             // has already matched the row above. The tests on the missing row and on where the
             // slip was made keep this one narrow.
             return IsSdk(plan) && failure.invariant == kReplacedOnce &&
                    Has(failure.about, "its line never had a row") &&
                    !Has(failure.about, "its slip was made in the host") && stays;
         }},
        {"A line that QuickBooks added to a bill entered in the host keeps its row, and on the SDK way its slip, when "
         "QuickBooks removes or replaces it where nothing wrote down that a fetch made the row, and a copy that "
         "charges otherwise comes in beside them",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             // A line changed in the host is left out because the row about the host's hand in a
             // line explains it already. The other facts must all be noted together; a row that
             // was there from the start, for one, does not match.
             return failure.invariant == kReplacedOnce && Has(about, "on a bill entered in the host") &&
                    Has(about, "no record that a fetch made its row") &&
                    Has(about, "its row was made since the start") && !Has(about, "changed in the host") &&
                    Has(about, "copy charges otherwise");
         }},
        {"On the Australian way a fetch of the expense log leaves the row of an expense line booked to its class's "
         "expense code, whose line is removed or replaced by one that charges otherwise, until a fetch of vendor bills",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             // Once vendor bills have been fetched, a row that is still left over is no longer
             // explained, because that fetch is what ends the behaviour.
             return !IsSdk(plan) && failure.invariant == kReplacedOnce && Has(about, "expense line") &&
                    !Has(about, "booked to the placeholder expense code") &&
                    !Has(about, "vendor bills fetched since") && Has(about, "copy charges otherwise");
         }},
        {"A line that an earlier version of the library wrote down without what it charges is told from its copy by "
         "its slip alone until a fetch meets it; a slip whose line it did not write down, and whose line is replaced "
         "before a fetch met it, gives nothing to tell the copy by: the copy gets a row, and on the SDK way from a "
         "fetch of the expense log a slip, beside the sent slip",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             // The adjacent literals join into one fact, so the spaces at their ends belong to the
             // text that is looked up. Here the slip is still there to compare with, so the copy
             // must charge otherwise than the slip.
             const bool toldBySlip = Has(about,
                                         "its slip sent by an earlier version, which wrote down its line without what "
                                         "it charges, and no fetch met the line since") &&
                                     Has(about, "copy charges otherwise than its slip");
             // With no record of the line there is nothing to compare the copy with, so this case
             // matches whatever the copy charges.
             const bool untold = Has(about,
                                     "its slip sent by an earlier version, which did not write down its line, and no "
                                     "fetch met the line since");
             // On the Australian way a copy that holds a slip is not explained, since only the SDK
             // way's expense log fetch is said to give it one.
             return failure.invariant == kReplacedOnce && (toldBySlip || untold) &&
                    (IsSdk(plan) || !Has(about, "its copy holds a slip"));
         }},
        {"A list record deleted in QuickBooks while the host still uses it is added again by the send of its own "
         "table, but the host's other rows that name it keep the old link, and the sends that use them fail with "
         "QuickBooks' invalid reference",
         [](const Plan&, const Failure& failure) {
             // The delimiter "re" is needed because the pattern itself contains a bracket followed
             // by a quote, which would end a plain raw string. The group takes the name between
             // the quotes: from a box with QuickBooks Customer "Alpha" it takes Alpha.
             static const std::regex reference(R"re(There is an invalid reference to QuickBooks \S+ "([^"]*)")re");
             const About& about = failure.about;
             // Stays false when there are no boxes, so that a failed transfer that showed nothing
             // is not explained by a loop that never ran.
             bool named = false;
             for (const std::string& box : about.boxes) {
                 std::smatch found;
                 // A single box without such a reference, or with one to a record that was not
                 // deleted while in use, rejects the whole failure; otherwise a known error would
                 // hide a new one beside it. Only the first reference in a box is read.
                 if (!std::regex_search(box, found, reference) || !about.deletedWhileInUse.contains(found[1]))
                     return false;
                 named = true;
             }
             return failure.invariant == kTransfers && named;
         }},
        {"A special item of invoices that is deleted, moved or renamed in QuickBooks is added again by the next send "
         "of invoices, comes into the host as a job code, and takes the job code's sales text and price a round later",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             // The field is compared by its end, so the path that leads to SalesAndPurchase does
             // not matter. At least one of the followed values must be the name of an item deleted
             // or moved, and an empty list matches nothing.
             return failure.invariant == kSettled && about.side == "QuickBooks" && about.group == "ItemService" &&
                    (about.field.ends_with("SalesAndPurchase/SalesDesc") ||
                     about.field.ends_with("SalesAndPurchase/SalesPrice")) &&
                    std::ranges::any_of(about.follows,
                                        [&](const std::string& name) { return about.deletedOrMoved.contains(name); });
         }},
        {"A special item of invoices renamed in QuickBooks while the host's user had put its job code under another "
         "code is added again by the next send of invoices, and the host holds two job codes of its name",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             return failure.invariant == kNoTwin && about.group == "pref_job_codes" &&
                    about.deletedOrMoved.contains(about.is) && Has(about, "put under another code, its item renamed");
         }},
        {"On the Australian way a fetch writes a client's company and streets, a vendor's company, and an item's "
         "price, into the older tables, and a send reads the current ones: what the one side holds goes back over the "
         "other's, and the older table follows",
         [](const Plan& plan, const Failure& failure) {
             static const std::set<std::string> client = {"ClientCompany", "ClientStreet", "ClientStreet2",
                                                          "ClientCity"};
             const About& about = failure.about;
             const bool older = (about.group == "Client" && client.contains(about.field)) ||
                                (about.group == "Employee" && about.field == "EmpCompany");
             // Prices are compared as MoneyText gives them, so two spellings that it turns into
             // the same text count as one price. An empty price is refused first.
             const bool rate = about.group == "Activity" && about.field == "AC_BillRate" && !about.is.empty() &&
                               std::ranges::any_of(about.follows, [&](const std::string& followed) {
                                   return MoneyText(followed) == MoneyText(about.is);
                               });
             // The text fields need the present value itself among the followed ones, while the
             // price has made its own comparison above.
             return !IsSdk(plan) && failure.invariant == kUntouched && about.side == "host" &&
                    ((older && Contains(about.follows, about.is)) || rate);
         }},
        {"On the Australian way a client's modify sends its name, so that a client whose add was numbered because its "
         "name was in use takes its own name once QuickBooks has it free",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             // The position of the first character that is not a digit, which is also the length
             // of the number in front of the name.
             const std::size_t digits = about.was.find_first_not_of("0123456789");
             // For "12Alpha" the position is 2, and the rest, "Alpha", must be the name now. Zero
             // means that no number stands in front. The test for npos has to come before substr,
             // which throws on that position when the name is empty or all digits.
             return !IsSdk(plan) && failure.invariant == kUntouched && about.side == "QuickBooks" &&
                    about.group == "Customer" && about.field == "/Name" && digits != 0 && digits != std::string::npos &&
                    about.was.substr(digits) == about.is && Contains(about.follows, about.is);
         }},
        {"On the SDK way a customer's modify writes \".\" into the first line of its address where neither side holds "
         "one",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             // An empty list of followed values passes all_of, so the row also fits where there
             // was nothing to follow; one followed value with text in it rules the row out.
             return IsSdk(plan) && failure.invariant == kUntouched && about.side == "QuickBooks" &&
                    about.group == "Customer" && about.field.ends_with("BillAddress/Addr1") && about.was.empty() &&
                    about.is == "." && std::ranges::all_of(about.follows, &std::string::empty);
         }},
        {"A line emptied in QuickBooks stays in the host: a fetch keeps the host's line where the answer has none, "
         "also a project's street that the host's user typed while QuickBooks changed the job later, or that a fetch "
         "kept when it wrote the project and dated it with the day alone, under options that let the newer side win",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             // Only a line that had text and is now empty fits, and one of the two facts must say
             // why the sides differ. With the mode Off the row never applies.
             return failure.invariant == kSettledSame && plan.mode != Mode::Off && about.group == "project_address" &&
                    about.field.starts_with("project_address") && !about.was.empty() && about.is.empty() &&
                    (Has(about, "changed in QuickBooks after the host") ||
                     Has(about, "dated by a fetch before its job"));
         }},
        {"A payment that is changed in QuickBooks after the host booked it is not changed in the host, and its fetch "
         "logs that it was passed over",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             const std::string passed = "Payment " + about.key +
                                        " was passed over, because what the host booked of it was changed in "
                                        "QuickBooks since.";
             // The log line is compared by its end, so text in front of "Payment" does no harm,
             // while the key ties the line to this very payment. An empty key is refused because
             // the sentence would then name no payment.
             return failure.invariant == kPostings && about.group == "ReceivePayment" && !about.key.empty() &&
                    Has(about, kPaymentChanged) &&
                    std::ranges::any_of(about.logged, [&](const std::string& line) { return line.ends_with(passed); });
         }},
        {"On the Australian way a client renamed in the host to a name that QuickBooks has for another record is not "
         "changed there: its modify sends the name, QuickBooks refuses it, and every later send tries again",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             // Edits of vendors are left out here, and the next row takes them on the SDK way
             // only; on the Australian way neither of the two explains a vendor's refused name.
             return !IsSdk(plan) && failure.invariant == kReaches && !about.edit.ends_with(" of vendor") &&
                    about.typedIn == "host" && about.wasLinked &&
                    Has(about, "named in the host as another QuickBooks record");
         }},
        {"A vendor renamed in the host to a name that QuickBooks has for another record when its modify is sent, on "
         "the SDK way also one that the same send numbered an employee to before it, keeps its old name there: the "
         "box shows QuickBooks' error and asks whether to transfer the rest",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             // Exactly one typed value is required before front() is read below, and the vendor
             // must still hold the name from before the edit.
             if (!IsSdk(plan) || failure.invariant != kReaches || about.edit != "name of vendor" ||
                 about.typedIn != "host" || !about.wasLinked || about.typed.size() != 1 || about.held != about.before ||
                 !Has(about, "named in the host as another QuickBooks record"))
                 return false;
             const std::string refused =
                 fmt::format("The name \"{}\" of the list element is already in use.", about.typed.front());
             const auto shown = [&](const std::string& text) {
                 return std::ranges::any_of(
                     about.boxes, [&](const std::string& box) { return box.find(text) != std::string::npos; });
             };
             // Both texts must have been shown, but they may stand in one box or in two, since
             // each is searched for on its own.
             return shown(refused) && shown("Do you want to transfer rest of the records?");
         }},
        {"A line emptied in QuickBooks stays in the host: the answer leaves the empty line out, and a fetch keeps the "
         "host's line where the answer has none",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             // More lines must be held than were typed, or nothing was left over; and there must
             // be as many before as are held. These sizes also keep both comparisons below in
             // range, as std::equal takes its length from the first range alone.
             if (failure.invariant != kReaches || about.typedIn != "QuickBooks" ||
                 about.held.size() <= about.typed.size() || about.before.size() < about.held.size())
                 return false;
             // The typed lines must have arrived and the rest must be the old ones. With "A", "B"
             // before and "X" typed, a held "X", "B" matches, while "X", "C" does not.
             return std::equal(about.typed.begin(), about.typed.end(), about.held.begin()) &&
                    std::equal(about.held.begin() + static_cast<std::ptrdiff_t>(about.typed.size()), about.held.end(),
                               about.before.begin() + static_cast<std::ptrdiff_t>(about.typed.size()));
         }},
        // ---- Time slips and invoices
        {"On the Australian way a discount that QuickBooks gives on an invoice with a payment is not booked in the "
         "host, whose application row holds what was paid",
         [](const Plan& plan, const Failure& failure) {
             return !IsSdk(plan) && failure.invariant == kInvoicePaid && failure.about.group == "Invoice" &&
                    Has(failure.about, "differs by the discounts of the payments that the host booked");
         }},
        {"A time entry edited in the host after it went to QuickBooks is not sent again",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             // Just these two fields are excused; a difference in another field of a time entry
             // stays a failure. The fact tells this row from the next, where the value was typed
             // in QuickBooks.
             return failure.invariant == kSlipsAgree && about.group == "TimeTracking" &&
                    (about.field == "Duration" || about.field == "IsBillable") &&
                    Has(about, "the host's value typed there after its time entry was added");
         }},
        {"A time entry changed in QuickBooks after the host holds it is not fetched again",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             return failure.invariant == kSlipsAgree && about.group == "TimeTracking" &&
                    (about.field == "Duration" || about.field == "IsBillable") &&
                    Has(about, "QuickBooks' value typed there after the host held the time entry");
         }},
        {"A payment that is changed in QuickBooks after the host booked it, a change of a payment that the host sent, "
         "and a payment removed in QuickBooks are not followed in the host, whose invoices keep as paid and as open "
         "what the host booked or sent of them",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             // It is enough that something was logged; unlike the row on passed over payments, the
             // text is not looked at, and the fact carries the reason.
             return failure.invariant == kInvoicePaid && about.group == "Invoice" && !about.logged.empty() &&
                    Has(about, "differs by what the host booked of payments changed in QuickBooks since");
         }},
        {"A bill line that is removed in QuickBooks keeps its row where the options kept the row from a change of the "
         "line that a fetch met",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             // Under these two modes the row is not explained here, even if the fact about the
             // kept row is noted.
             const bool mayKeep = plan.mode != Mode::Off && plan.mode != Mode::SavedNeverOverwrite;
             // The test for empty guards front(). A text that begins with "0 rows" says that the
             // row is gone, so nothing was kept; "10 rows" does not begin so and still matches.
             return mayKeep && failure.invariant == kReaches && about.edit == "line of bill" &&
                    about.typedIn == "QuickBooks" && Has(about, kRowKeptFromChange) && !about.held.empty() &&
                    !about.held.front().starts_with("0 rows");
         }},
        {"A bill line whose customer is removed in QuickBooks is passed over by the fetches: its row and its slip keep "
         "the quantity and the amount that the host took of it before",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             // The value must be unchanged and not empty, because two empty values would be equal
             // without showing that the host kept something.
             return failure.invariant == kLineMoney && Has(about, kCustomerRemoved) &&
                    (about.field == "quantity" || about.field == "amount") && !about.was.empty() &&
                    about.is == about.was;
         }},
    };
    return kept;
}

}  // namespace

// An empty result means that the failure is not a known behaviour, so each row needs a sentence
// that is not empty.
std::string KeptBy(const Plan& plan, const Failure& failure) {
    for (const KeptBehaviour& kept : KeptBehaviours()) {
        if (kept.explains(plan, failure)) return kept.behaviour;
    }
    return {};
}

}  // namespace plqb::trip
