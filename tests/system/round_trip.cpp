#include "system/round_trip.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "platform/qbxml/request.h"
#include "platform/text.h"
#include "services/keys.h"
#include "services/tables.h"
#include "system/office.h"

namespace plqb::trip {

void ApplyOptions(OfficeWorld& world, Mode mode) {
    if (mode == Mode::SavedMostRecent || mode == Mode::SavedNeverOverwrite) world.bridge.SetIsSync(false);
    switch (mode) {
        case Mode::Off: break;
        case Mode::MostRecent: world.bridge.SetUsePreferencesKX(true); break;
        case Mode::SavedMostRecent:
        case Mode::SavedNeverOverwrite: {
            world.bridge.SetUsePreferencesKX(true);
            const bool never = mode == Mode::SavedNeverOverwrite;
            for (int table = enEmployees; table <= enEstimates; ++table) {
                for (const auto& [section, side] : {std::pair{"QBSEND__", Side::Host}, {"QBGET__", Side::QuickBooks}}) {
                    const std::string name = section + GetTableDisplayName(side, static_cast<enTables>(table));
                    world.office.SetSetting(name + "_OptMostRecent", never ? "False" : "True");
                    world.office.SetSetting(name + "_OptNever", never ? "True" : "False");
                }
            }
            break;
        }
        case Mode::IsSync: world.bridge.SetIsSync(true); break;
    }
}

namespace {

using sandbox::RecordField;
using sandbox::RecordFields;

// ---- Drawing

/// The same numbers from the same seed, on any machine and with any library.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }
    std::size_t Below(std::size_t count) { return count == 0 ? 0 : static_cast<std::size_t>(Next() % count); }
    template <typename T>
    const T& Of(const std::vector<T>& choices) {
        return choices[Below(choices.size())];
    }

private:
    std::uint64_t m_state;
};

constexpr std::string_view kCountries[] = {"US", "CA", "UK", "AU"};

struct ModeName {
    Mode mode;
    const char* name;
};
constexpr ModeName kModes[] = {{Mode::Off, "off"},
                               {Mode::MostRecent, "most-recent"},
                               {Mode::SavedMostRecent, "saved-most-recent"},
                               {Mode::SavedNeverOverwrite, "saved-never-overwrite"},
                               {Mode::IsSync, "is-sync"}};

const char* NameOf(Mode mode) {
    return std::ranges::find(kModes, mode, &ModeName::mode)->name;
}

struct TableName {
    enTables table;
    const char* name;
};
constexpr TableName kTables[] = {{enEmployees, "enEmployees"},     {enVendors, "enVendors"},
                                 {enClients, "enClients"},         {enProjects, "enProjects"},
                                 {enActivities, "enActivities"},   {enExpenseCodes, "enExpenseCodes"},
                                 {enAccounts, "enAccounts"},       {enExpenseLog, "enExpenseLog"},
                                 {enTimeEntries, "enTimeEntries"}, {enInvoices, "enInvoices"},
                                 {enPayments, "enPayments"},       {enVendorBill, "enVendorBill"},
                                 {enEstimates, "enEstimates"},     {enAll, "enAll"}};

enTables TableNamed(std::string_view name) {
    const auto found = std::ranges::find(kTables, name, &TableName::name);
    if (found == std::end(kTables)) throw std::invalid_argument("no table " + std::string(name));
    return found->table;
}

/// The steps a round can end in. The whole office's transfers come more often than any one table's.
std::vector<std::string> StepTexts() {
    std::vector<std::string> steps;
    for (const TableName& each : kTables) {
        if (each.table != enEstimates && each.table != enExpenseLog) steps.push_back(std::string("send ") + each.name);
        steps.push_back(std::string("fetch ") + each.name);
    }
    for (int more = 0; more < 4; ++more) {
        steps.emplace_back("send enAll");
        steps.emplace_back("fetch enAll");
    }
    // Fetches with no send between them, as a user who fetches again to see what came.
    steps.emplace_back("fetch enAll enAll");
    steps.emplace_back("fetch enClients enClients");
    steps.emplace_back("fetch enVendors enVendors enVendors");
    for (int more = 0; more < 2; ++more) {
        steps.emplace_back("send enExpenseLog");
        steps.emplace_back("fetch enExpenseLog enVendorBill");
        steps.emplace_back("fetch enVendorBill enExpenseLog");
    }
    return steps;
}

// ---- Fields that both sides hold, beside names and streets

/// Host columns and QuickBooks elements of a client, project, vendor or employee, and the rates of job codes and the
/// prices of items, that no send or fetch may change unless a user typed them. The streets and places of the older
/// tables follow what the sends give QuickBooks, as the README says, and are left to that limit.
bool IsOtherHeldField(const std::string& group, const std::string& field, bool isHost) {
    static const std::regex host(
        "project_address[12]|project_city|project_state|project_zip|ClientPhone|ClientMainPhone|ClientFax|"
        "ClientEmail|EmpHPhone|EmpContactPhone|MobileNumber|EmpHFax|EmpEmail");
    static const std::regex record(
        "/(Bill|Ship|Vendor|Employee)Address/(PostalCode|Province|County)|/(Phone|AltPhone|Mobile|Pager|Fax|Email)|"
        "/SalesOrPurchase/Price|/SalesAndPurchase/SalesPrice");
    if (isHost) {
        const bool isRate = field == "bill_rate" && (group == "pref_job_codes" || group == "project_job_code");
        return isRate || (group == "Activity" && field == "AC_BillRate") || std::regex_match(field, host);
    }
    return std::regex_match(field, record);
}

/// The kinds of the host's communications that the edits type.
constexpr std::string_view kPhoneKind = "{0000000A-0000-0000-0000-000000000000}";
constexpr std::string_view kEmailKind = "{00000002-0000-0000-0000-000000000000}";

/// A phone number as both sides are compared by: its digits, for a send writes QuickBooks' layout of the number and a
/// fetch stores it without punctuation, or as QuickBooks holds it.
std::string DigitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

bool IsPhone(const std::string& field) {
    static const std::regex phone(
        "ClientPhone|ClientMainPhone|ClientFax|EmpHPhone|EmpContactPhone|MobileNumber|"
        "EmpHFax|/(Phone|AltPhone|Mobile|Pager|Fax)");
    return std::regex_match(field, phone);
}

bool IsRate(const std::string& field) {
    return field == "bill_rate" || field == "AC_BillRate" || field.ends_with("/Price") ||
           field.ends_with("/SalesPrice");
}

/// A rate or a price as both sides are compared by: to the cent; nothing where it holds none.
std::string MoneyText(const std::string& text) {
    if (text.empty() || text == "NULL") return {};
    try {
        return fmt::format("{:.2f}", std::stod(text));
    } catch (const std::exception&) {
        return text;
    }
}

/// QuickBooks' price of an item, to the cent.
std::string PriceOf(const Element& item) {
    for (const char* path : {"SalesOrPurchase/Price", "SalesAndPurchase/SalesPrice"}) {
        if (item.Has(path)) return MoneyText(item.Text(path));
    }
    return {};
}

/// Whether a field holds the same value as before, by what it is: a phone by its digits, a rate by its cents.
bool IsSameHeldValue(const std::string& field, const std::string& was, const std::string& is) {
    if (IsPhone(field)) return DigitsOf(was) == DigitsOf(is);
    if (IsRate(field)) return MoneyText(was) == MoneyText(is);
    return was == is;
}

// ---- The office as it is played

/// A record of either side that an edit changed, known by what its rows or its record hold: a host key or a
/// QuickBooks id.
struct Touch {
    std::string key;
    std::vector<enTables> tables;  ///< whose transfers carry it
    bool sent = false;
    bool fetched = false;
};

/// A value that a user typed on one side, to be found there and, where the options let it travel, on the other.
struct Watch {
    std::string what;  ///< "the street of client Hillcrest School Board, typed in QuickBooks"
    bool isTypedInHost = false;
    enTables table{};
    bool wasLinked = false;
    std::vector<std::string> typed;  ///< lines, in order
    std::function<std::vector<std::string>()> here;
    /// What the other side holds of it, each line to be found there; absent where the value is not compared there.
    std::function<std::vector<std::string>()> there;
    bool thereInOrder = true;         ///< the lines as typed, or each of them somewhere among the other side's
    std::string link;                 ///< of a host row: the record that QuickBooks holds of it, when it had one
    std::string edit;                 ///< "street of vendor", as `About::edit`
    std::string company;              ///< of a street typed in the host: the company sent with it
    std::vector<std::string> before;  ///< what the other side held when it was typed
    bool isTied = false;              ///< the other side changed the record at the same instant
};

/// Failures that come of behaviours the README names as kept, each said once, here.
struct KeptBehaviour {
    const char* behaviour;
    std::function<bool(const Plan&, const Failure&)> explains;
};

/// An error raised out of the sample company, the host or the library while a plan is played: the plan cannot go on.
constexpr const char* kPlaysToItsEnd = "the plan plays to its end";

/// The line of an address that holds its state, as each edition of QuickBooks names it.
std::string StateLine(const std::string& country) {
    if (country == "CA") return "Province";
    return country == "UK" ? "County" : "State";
}

bool IsSdk(const Plan& plan) {
    return plan.country != "AU";
}

constexpr const char* kReaches = "an edit reaches the other side";
constexpr const char* kStays = "a change stays where the options keep it";
constexpr const char* kUntouched = "no name or street changes that nobody typed";
constexpr const char* kSettled = "two rounds without edits change nothing";
constexpr const char* kTransfers = "every send and fetch of all tables succeeds";
constexpr const char* kPostings = "each payment that the host booked holds on each invoice what QuickBooks applies";
constexpr const char* kSettledSame = "once the office settled, both sides hold the same of a linked record";
constexpr const char* kReplacedOnce = "a bill line replaced in QuickBooks is held once, on its line or on its copy";
constexpr const char* kSlipsAgree = "a time slip and its time entry hold the same hours and the same billable flag";
constexpr const char* kInvoicePaid = "each invoice holds in the host as paid and as open what QuickBooks holds";
constexpr const char* kLineMoney =
    "each row and billable slip of a bill line holds its quantity, amount and billable flag";
constexpr const char* kCustomerRemoved = "its line's customer removed in QuickBooks";

bool Has(const About& about, const char* fact) {
    return about.facts.contains(fact);
}

bool Contains(const std::vector<std::string>& values, const std::string& value) {
    return std::ranges::find(values, value) != values.end();
}

const std::vector<KeptBehaviour>& KeptBehaviours() {
    static const std::vector<KeptBehaviour> kept = {
        {"On the SDK way, a client, project, phase or employee renamed in the host after its first send keeps "
         "QuickBooks' name: their modifies send no name, and the next fetch writes QuickBooks' name back",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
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
             const bool stays = Has(failure.about, "changed in the host") || plan.mode == Mode::SavedNeverOverwrite;
             return failure.invariant == kReplacedOnce && stays && Has(failure.about, "copy charges otherwise");
         }},
        {"On the SDK way a slip that a fetch of the expense log made of a line of a bill that the host does not hold "
         "yet, and that stays when QuickBooks replaces its line because the host had a hand in it or the options keep "
         "it, stays beside what its copy then gets, even a copy that charges the same",
         [](const Plan& plan, const Failure& failure) {
             const bool stays = Has(failure.about, "changed in the host") || plan.mode == Mode::SavedNeverOverwrite;
             return IsSdk(plan) && failure.invariant == kReplacedOnce &&
                    Has(failure.about, "its line never had a row") &&
                    !Has(failure.about, "its slip was made in the host") && stays;
         }},
        {"A line that QuickBooks added to a bill entered in the host keeps its row, and on the SDK way its slip, when "
         "QuickBooks removes or replaces it where nothing wrote down that a fetch made the row, and a copy that "
         "charges otherwise comes in beside them",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             return failure.invariant == kReplacedOnce && Has(about, "on a bill entered in the host") &&
                    Has(about, "no record that a fetch made its row") &&
                    Has(about, "its row was made since the start") && !Has(about, "changed in the host") &&
                    Has(about, "copy charges otherwise");
         }},
        {"On the Australian way a fetch of the expense log leaves the row of an expense line booked to its class's "
         "expense code, whose line is removed or replaced by one that charges otherwise, until a fetch of vendor bills",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             return !IsSdk(plan) && failure.invariant == kReplacedOnce && Has(about, "expense line") &&
                    !Has(about, "booked to the placeholder expense code") &&
                    !Has(about, "vendor bills fetched since") && Has(about, "copy charges otherwise");
         }},
        {"A list record deleted in QuickBooks while the host still uses it is added again by the send of its own "
         "table, but the host's other rows that name it keep the old link, and the sends that use them fail with "
         "QuickBooks' invalid reference",
         [](const Plan&, const Failure& failure) {
             static const std::regex reference(R"re(There is an invalid reference to QuickBooks \S+ "([^"]*)")re");
             const About& about = failure.about;
             bool named = false;
             for (const std::string& box : about.boxes) {
                 std::smatch found;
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
             return failure.invariant == kSettled && about.side == "QuickBooks" && about.group == "ItemService" &&
                    (about.field.ends_with("SalesAndPurchase/SalesDesc") ||
                     about.field.ends_with("SalesAndPurchase/SalesPrice")) &&
                    std::ranges::any_of(about.follows,
                                        [&](const std::string& name) { return about.deletedOrMoved.contains(name); });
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
             const bool rate = about.group == "Activity" && about.field == "AC_BillRate" && !about.is.empty() &&
                               std::ranges::any_of(about.follows, [&](const std::string& followed) {
                                   return MoneyText(followed) == MoneyText(about.is);
                               });
             return !IsSdk(plan) && failure.invariant == kUntouched && about.side == "host" &&
                    ((older && Contains(about.follows, about.is)) || rate);
         }},
        {"On the Australian way a client's modify sends its name, so that a client whose add was numbered because its "
         "name was in use takes its own name once QuickBooks has it free",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             const std::size_t digits = about.was.find_first_not_of("0123456789");
             return !IsSdk(plan) && failure.invariant == kUntouched && about.side == "QuickBooks" &&
                    about.group == "Customer" && about.field == "/Name" && digits != 0 && digits != std::string::npos &&
                    about.was.substr(digits) == about.is && Contains(about.follows, about.is);
         }},
        {"On the SDK way a vendor's modify writes its company and its first street into one line of QuickBooks' 41 "
         "characters, so that a long company cuts the street there; the host keeps the street whole",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             if (!IsSdk(plan) || failure.invariant != kReaches || about.edit != "street of vendor" ||
                 about.typedIn != "host" || about.typed.empty() || about.held.empty())
                 return false;
             const std::string line = about.company + "\r\n" + about.typed.front();
             const std::string& first = about.held.front();
             const auto characters = std::ranges::count_if(first, [](char c) { return (c & 0xC0) != 0x80; });
             const bool cut = first.size() < line.size() && line.starts_with(first) && characters == 41;
             const bool rest = std::ranges::all_of(about.typed.begin() + 1, about.typed.end(), [&](const auto& typed) {
                 return typed.empty() || std::ranges::any_of(about.held, [&](const std::string& held) {
                            return held.find(typed) != std::string::npos;
                        });
             });
             return cut && rest;
         }},
        {"On the SDK way a customer's modify writes \".\" into the first line of its address where the host holds no "
         "street, also over the company line that an add wrote there",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             return IsSdk(plan) && failure.invariant == kUntouched && about.side == "QuickBooks" &&
                    about.group == "Customer" && about.field.ends_with("BillAddress/Addr1") && about.is == "." &&
                    std::ranges::all_of(about.follows, &std::string::empty);
         }},
        {"A line emptied in QuickBooks stays in the host: a fetch keeps the host's line where the answer has none, "
         "also "
         "a project's street that the host's user typed while QuickBooks changed the job later, under options that let "
         "the newer side win",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             return failure.invariant == kSettledSame && plan.mode != Mode::Off && about.group == "project_address" &&
                    about.field.starts_with("project_address") && !about.was.empty() && about.is.empty() &&
                    Has(about, "changed in QuickBooks after the host");
         }},
        {"A payment that is changed in QuickBooks after the host booked it is not changed in the host, and its fetch "
         "logs that it was passed over",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             const std::string passed = "Payment " + about.key +
                                        " was passed over, because what the host booked of it was changed in "
                                        "QuickBooks since.";
             return failure.invariant == kPostings && about.group == "ReceivePayment" && !about.key.empty() &&
                    std::ranges::any_of(about.logged, [&](const std::string& line) { return line.ends_with(passed); });
         }},
        {"On the Australian way a client renamed in the host to a name that QuickBooks has for another record is not "
         "changed there: its modify sends the name, QuickBooks refuses it, and every later send tries again",
         [](const Plan& plan, const Failure& failure) {
             const About& about = failure.about;
             return !IsSdk(plan) && failure.invariant == kReaches && about.typedIn == "host" && about.wasLinked &&
                    Has(about, "named in the host as another QuickBooks record");
         }},
        {"A line emptied in QuickBooks stays in the host: the answer leaves the empty line out, and a fetch keeps the "
         "host's line where the answer has none",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             if (failure.invariant != kReaches || about.typedIn != "QuickBooks" ||
                 about.held.size() <= about.typed.size() || about.before.size() < about.held.size())
                 return false;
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
             return failure.invariant == kInvoicePaid && about.group == "Invoice" && !about.logged.empty() &&
                    Has(about, "differs by what the host booked of payments changed in QuickBooks since");
         }},
        {"A bill line whose customer is removed in QuickBooks is passed over by the fetches: its row and its slip keep "
         "the quantity and the amount that the host took of it before",
         [](const Plan&, const Failure& failure) {
             const About& about = failure.about;
             return failure.invariant == kLineMoney && Has(about, kCustomerRemoved) &&
                    (about.field == "quantity" || about.field == "amount") && !about.was.empty() &&
                    about.is == about.was;
         }},
    };
    return kept;
}

/// The link columns of the host, each of which holds a record once.
struct LinkColumn {
    const char* table;
    const char* column;
};
constexpr LinkColumn kLinkColumns[] = {
    {"contact", "QBLinkID"},      {"contact", "QB_ID"},          {"user_table", "QBLinkID"},
    {"Project", "QBLinkID"},      {"project_phase", "QBLinkID"}, {"pref_job_codes", "QBLinkID"},
    {"account_code", "QBLinkID"}, {"invoice", "QBLinkID"},       {"transaction_table", "QBLinkID"},
    {"Client", "QBLinkID"},       {"Employee", "QBLinkID"},      {"Activity", "QBLinkID"},
    {"Expense", "QBLinkID"},      {"AccountList", "QBLinkID"},   {"VendorBill", "QBLinkID"},
    {"Payment", "QBLinkID"}};

/// Host columns and QuickBooks elements that hold a name or an address line, which no send or fetch may change
/// unless a user typed it.
bool IsNameOrStreet(const std::string& group, const std::string& field, bool isHost) {
    static const std::regex host(
        "contact_name|first_name|last_name|company_name|address[1-5]|city|state|zip|ClientCompany|ClientFName|"
        "ClientLName|ClientStreet2?|ClientCity|EmpFName|EmpLName|EmpCompany|clc_user_name|project_name|phase_name|"
        "AccountName");
    static const std::regex record("(.*/)?(Name|CompanyName|FirstName|LastName|MiddleName|Addr[1-5]|City|State)");
    if (isHost) return std::regex_match(field, host);
    return !field.ends_with("Ref/FullName") && field.find("Ref/") == std::string::npos &&
           std::regex_match(field, record) && KeepsItsText(group, field);
}

std::vector<std::string> Lines(std::initializer_list<std::string> lines) {
    return lines;
}

/// The first four lines of a record's address that are not empty; none of a record that is gone.
std::vector<std::string> QuickBooksLinesOf(const Element& record, const char* block) {
    std::vector<std::string> lines;
    if (!record) return lines;
    for (int line = 1; line <= 4; ++line) {
        const std::string text = record.Text(fmt::format("{}/Addr{}", block, line));
        if (!text.empty()) lines.push_back(text);
    }
    return lines;
}

class Trip : public OfficeWorld {
public:
    explicit Trip(const Plan& plan) : OfficeWorld(plan.country), m_plan(plan) {
        GiveEveryField();
        GiveEveryFlagOfSlips();
        GiveEveryHeldField();
        ApplyMode(plan.mode);
        for (const auto& [table, keys] : KeysOf()) {
            for (const std::string& key : keys) m_protected[table].insert(key);
        }
        m_slipsMadeInHost = m_protected["time_expense"];
        for (const char* table : {"TimeEntry", "ExpenseLog"}) {
            for (const std::string& key : m_protected[table]) m_rowsAtStart.insert(std::string(table) + " " + key);
        }
        NoteLines(true);
    }

    std::vector<Failure> Play() {
        try {
            for (std::size_t round = 0; round < m_plan.rounds.size(); ++round) {
                const Round& each = m_plan.rounds[round];
                system.Advance(std::chrono::minutes(7));
                for (const Edit& edit : each.edits) {
                    m_at = fmt::format("round {}: {}@{}", round + 1, edit.name, edit.pick);
                    PlayEdit(edit);
                }
                system.Advance(std::chrono::minutes(1));
                RunStep(each.step.text, fmt::format("round {}: {}", round + 1, each.step.text));
                if (!m_failures.empty()) return m_failures;
            }
            return Settle();
        } catch (const std::exception& error) {
            m_failures.push_back({kPlaysToItsEnd, error.what(), m_at});
        } catch (...) {
            m_failures.push_back({kPlaysToItsEnd, "an error that is no exception", m_at});
        }
        return m_failures;
    }

    // ---- What edits use

    [[nodiscard]] const Plan& ThePlan() const { return m_plan; }
    [[nodiscard]] bool IsNeverOverwrite() const { return m_mode == Mode::SavedNeverOverwrite; }
    [[nodiscard]] Mode TheMode() const { return m_mode; }

    /// Now, as the host stamps what it writes: in UTC.
    DateTime HostNow() {
        const TimeZone zone = system.CurrentTimeZone();
        return system.Now() + zone.bias + (zone.isDaylightTime ? zone.daylightBias : std::chrono::minutes{});
    }

    /// The first column of each row of the query, in its order.
    std::vector<std::string> Column(const Sql& query) {
        std::vector<std::string> values;
        for (const Recordset& row : office.db.Open(query)) values.push_back(row.At(0).Or(std::string()).Text());
        return values;
    }

    /// Marks what the edit changed, and the record that the other side holds of it.
    void Touched(const std::string& key, std::vector<enTables> tables, const std::string& link = {}) {
        for (const std::string& each : {key, link}) {
            if (each.empty()) continue;
            m_touches.push_back({each, tables});
            m_editedAt[each][m_side] = system.Now();
            // A later edit of the record, on either side, decides anew what travels.
            std::erase_if(m_watches,
                          [&](const auto& watch) { return watch.first == each || watch.second.link == each; });
        }
    }

    /// A host row that a user made or changed, which no fetch may delete.
    void Protect(const std::string& table, const std::string& key) { m_protected[table].insert(key); }
    void Unprotect(const std::string& table, const std::string& key) { m_protected[table].erase(key); }
    /// A slip that the host's user entered, which the expense log sends, rather than one that a fetch made.
    void SlipMadeInHost(const std::string& key) { m_slipsMadeInHost.insert(key); }

    [[nodiscard]] bool IsProtected(const std::string& table, const std::string& key) const {
        const auto keys = m_protected.find(table);
        return keys != m_protected.end() && keys->second.contains(key);
    }

    /// Replaces any watch of the same record.
    void Watch(const std::string& record, trip::Watch watch) {
        m_watches.erase(record);
        // The other side changed the same record at the same instant: a tie, which the transfer that runs first wins.
        const std::string other = watch.isTypedInHost ? "QuickBooks" : "host";
        for (const std::string& key : {record, watch.link}) {
            const auto edited = m_editedAt.find(key);
            if (edited == m_editedAt.end()) continue;
            const auto at = edited->second.find(other);
            if (at != edited->second.end() && at->second == system.Now()) watch.isTied = true;
        }
        if (watch.there) watch.before = watch.there();
        const bool isKept = !watch.here || watch.here() == watch.typed;
        if (isKept) m_watches.emplace(record, std::move(watch));
    }
    void Unwatch(const std::string& record) { m_watches.erase(record); }

    /// A company or a name that the host's user typed as a street.
    void TypedAsStreet(const std::string& name) { m_typedAsStreet.insert(name); }

    /// What a send cuts or cleans comes back so: the edit stays touched until the office settles.
    void TouchedUntilSettled(const std::string& key) { m_touches.push_back({key, {}}); }

    /// The options as the host's user sets them, for this step and the next ones. A plan goes from any options to
    /// saved ones only, as a user who saves them in the host's filters does.
    void ApplyMode(Mode mode) {
        m_mode = mode;
        ApplyOptions(*this, mode);
    }

private:
    /// What the sample office lacks for every rule to be met: vendors with a city, a state and a postal code on both
    /// sides; rows of bills entered in the host that are dated as their bills, so that only the bill tells that the
    /// host made them: the one bill's reference as the host's user typed it, the other's set to "From QuickBooks" by an
    /// earlier version of the library; and slips enough for the expense log to send a long bill.
    void GiveEveryField() {
        const std::map<std::string, std::string> states = {{"US", "ME"}, {"CA", "NS"}, {"UK", "Avon"}, {"AU", "NSW"}};
        office.db.Execute(
            Sql{"UPDATE address SET address1 = '9 Print Yard', city = 'Bristol', state = ?, zip = '04401' "
                "WHERE mailing_flag = 1 AND contact_id IN (SELECT contact_id FROM contact WHERE "
                "contact_name = 'Harbor Reprographics')",
                states.at(country)});
        if (const Element keel = company.Find("Vendor", "Keel Structural")) {
            company.Change(IdOf(keel), {{"VendorAddress/City", "Portland"},
                                        {"VendorAddress/" + StateLine(country), states.at(country)},
                                        {"VendorAddress/PostalCode", "04101"}});
        }
        for (const auto& [bill, description] :
             {std::pair{"ALD-1041", "Fixture schedule review"}, {"ALD-1052", "Site walk with the curator"}}) {
            const Value date =
                office.db.Scalar(Sql{"SELECT BillDate FROM VendorBill WHERE BillNumber = ?", std::string(bill)});
            office.db.Execute(
                Sql{"UPDATE TimeEntry SET TEDate = ? WHERE TEDescription = ?", date, std::string(description)});
        }
        office.db.Execute(Sql{"UPDATE VendorBill SET BillRef = 'From QuickBooks' WHERE BillNumber = 'ALD-1041'"});
        // Four, each of as many hours as its number, so that the expense log sends a bill of six lines, more than one
        // settings value holds the lines of.
        AddCourierSlips(*this, 4, true);
    }

    /// The phones, places and streets that the sample office lacks on one side or the other: a vendor's phone in each,
    /// an employee's phone and place in each, and a project's street in the host.
    void GiveEveryHeldField() {
        const std::map<std::string, std::string> states = {{"US", "ME"}, {"CA", "NS"}, {"UK", "Avon"}, {"AU", "NSW"}};
        const std::string state = country == "UK" ? std::string() : states.at(country);
        const auto phone = [&](const std::string& contact, const std::string& number) {
            office.Add("communications", "communication_id",
                       {{"qz_client_id", 1},
                        {"contact_id", contact},
                        {"address_id",
                         office.db.Scalar(
                             Sql{"SELECT address_id FROM address WHERE contact_id = ? AND mailing_flag = 1", contact})},
                        {"communication_type_id", kPhoneKind},
                        {"system_type_id", 1},
                        {"sort_order", 5},
                        {"description", number}});
        };
        const auto contactNamed = [&](const char* name) {
            return office.db.Scalar(Sql{"SELECT contact_id FROM contact WHERE contact_name = ?", std::string(name)})
                .Or(std::string())
                .Text();
        };
        if (const std::string vendor = contactNamed("Harbor Reprographics"); !vendor.empty())
            phone(vendor, "207 555 0190");
        if (const std::string maya = contactNamed("Maya Lindqvist"); !maya.empty()) {
            phone(maya, "207 555 0161");
            office.db.Execute(
                Sql{"UPDATE address SET city = 'Portland', state = ?, zip = '04102' WHERE contact_id = ? AND "
                    "mailing_flag = 1",
                    state, maya});
            if (IsAustralian()) {
                office.db.Execute(
                    Sql{"UPDATE Employee SET EmpCity = 'Portland', EmpState = ?, EmpZip = '04102' "
                        "WHERE EmployeeID IN (SELECT user_id FROM user_table WHERE contact_id = ?)",
                        state, maya});
            }
        }
        if (const Element keel = company.Find("Vendor", "Keel Structural"))
            company.Change(IdOf(keel), {{"Phone", "(207) 555-0133"}});
        if (const Element priya = company.Find("Employee", "Priya Raman")) {
            RecordFields fields = {{"Phone", "(207) 555-0150"}, {"EmployeeAddress/PostalCode", "04101"}};
            if (!state.empty()) fields.push_back({"EmployeeAddress/" + StateLine(country), state});
            company.Change(IdOf(priya), fields);
        }
        office.db.Execute(
            Sql{"UPDATE project_address SET project_address1 = '12 Quay Street Annex', project_address2 = 'Room 4', "
                "project_zip = '04101' WHERE project_id IN (SELECT project_id FROM Project WHERE project_name = "
                "'Reading Room')"});
    }

    void PlayEdit(const Edit& edit);

    /// Runs the step's transfers; a failed one is a failure of its own.
    void RunStep(const std::string& text, const std::string& name) {
        std::istringstream words(text);
        std::string verb;
        words >> verb;
        std::vector<enTables> tables;
        for (std::string table; words >> table;) tables.push_back(TableNamed(table));

        m_at = name;
        const Holdings before = HoldingsOf(*this);
        NoteHoldersBeforeStep();
        m_communicationsBefore = CommunicationsOf();
        const std::size_t boxes = Boxes().size();
        for (const enTables table : tables) {
            bool done = false;
            IgnoringErrors([&] { done = verb == "send" ? Send(table) : Fetch(table); });
            if (verb == "send" && table == enExpenseLog) CPLQBBridge::SetPassedID({});
            // One table alone may need what another sends or fetches first, and says so in a box.
            if (done || (table != enAll && table != enExpenseLog)) continue;
            std::string said;
            const std::vector<std::string> shown = Boxes();
            About about{.deletedWhileInUse = deletedWhileInUse};
            for (std::size_t box = boxes; box < shown.size(); ++box) {
                said += " \"" + shown[box] + "\"";
                about.boxes.push_back(shown[box]);
            }
            Fail(kTransfers, verb + " " + NameOf(table) + ":" + said, name, std::move(about));
        }
        Check(before, verb == "send", tables, name);
    }

    static std::string NameOf(enTables table) { return std::ranges::find(kTables, table, &TableName::table)->name; }

    static bool Carries(const std::vector<enTables>& steps, bool isSend, enTables table) {
        return std::ranges::any_of(steps, [&](enTables step) {
            return step == table || (step == enAll && !(isSend && table == enExpenseLog));
        });
    }

    void Fail(std::string invariant, std::string record, const std::string& step, About about = {}) {
        Failure failure{std::move(invariant), std::move(record), step, std::move(about)};
        Plan now = m_plan;
        now.mode = m_mode;
        if (KeptBy(now, failure).empty()) m_failures.push_back(std::move(failure));
    }

    /// The keys of every host table whose first column is a key, but the settings and the phones.
    std::map<std::string, std::set<std::string>> KeysOf() {
        std::map<std::string, std::set<std::string>> keys;
        for (const std::string& table : database.Tables()) {
            if (table == "PLSTable" || table == "communications") continue;
            std::set<std::string> found;
            const auto rows = database.Rows(table);
            for (const auto& row : rows) found.insert(row.front().second.Or(std::string()).Text());
            if (found.size() == rows.size()) keys[table] = std::move(found);
        }
        return keys;
    }

    void Check(const Holdings& before, bool isSend, const std::vector<enTables>& tables, const std::string& step) {
        const Holdings after = HoldingsOf(*this);
        ++m_checks;
        if (!isSend && Carries(tables, false, enVendorBill)) m_vendorBillsFetched = m_checks;
        CheckProtected(after, step);
        CheckLinks(step);
        CheckBillLines(step);
        NoteLines(!isSend && m_mode != Mode::SavedNeverOverwrite &&
                  (Carries(tables, false, enVendorBill) || Carries(tables, false, enExpenseLog)));
        CheckBillMoney(isSend, tables, step);
        CheckPayments(step);
        CheckPostings(isSend, tables, step);
        CheckItemsHeldOnce(step);
        CheckSlips(step);
        CheckInvoicesPaid(isSend, tables, step);
        CheckWatches(isSend, tables, step);
        CheckUntouched(before, after, step);
        for (const std::string& unsound : UnsoundAddresses(after, "an address")) {
            if (!IsTypedTwice(unsound)) Fail("no street line moves, doubles or nests", unsound, step);
        }
        Release(isSend, tables);
    }

    /// Whether the line held twice is a company or a name that the host's user typed as a street: the company line
    /// above it then holds it too, as typed.
    [[nodiscard]] bool IsTypedTwice(const std::string& unsound) const {
        return std::ranges::any_of(m_typedAsStreet, [&](const std::string& name) {
            return unsound.ends_with("holds \"" + name + "\" twice");
        });
    }

    void CheckProtected(const Holdings& after, const std::string& step) {
        for (const auto& [table, keys] : m_protected) {
            const auto rows = after.rows.find(table);
            for (const std::string& key : keys) {
                if (rows == after.rows.end() || !rows->second.contains(key)) {
                    Fail("nothing that the host made or changed is deleted", table + " " + key, step);
                }
            }
        }
        // Once reported, a row is gone: report it once.
        for (auto& [table, keys] : m_protected) {
            const auto rows = after.rows.find(table);
            std::erase_if(
                keys, [&](const std::string& key) { return rows == after.rows.end() || !rows->second.contains(key); });
        }
    }

    void CheckLinks(const std::string& step) {
        for (const auto& [table, column] : kLinkColumns) {
            std::map<std::string, int> held;
            for (const auto& row : database.Rows(table)) {
                // A discount is posted as a credit beside the payment's posting, under the payment's link.
                const bool isCredit = std::ranges::any_of(row, [](const auto& field) {
                    return field.first == "flag_credit" && !field.second.IsNull() && field.second.Int() != 0;
                });
                if (std::string_view(table) == "transaction_table" && isCredit) continue;
                for (const auto& [name, value] : row) {
                    if (name == column && !value.IsNull() && !value.Text().empty()) ++held[value.Text()];
                }
            }
            for (const auto& [link, count] : held) {
                if (count > 1) {
                    Fail("no two host rows share a link",
                         fmt::format("{} rows of {}.{} hold {}", count, table, column, Describe(link)), step);
                }
            }
        }
    }

    /// The record of that id, as a user would name it.
    std::string Describe(const std::string& id) {
        for (const std::string_view kind : sandbox::Company::Kinds()) {
            if (const Element record = company.Find(kind, id)) {
                return fmt::format("{} {} ({})", kind,
                                   record.Text("FullName").empty() ? record.Text("RefNumber") : record.Text("FullName"),
                                   id);
            }
        }
        return "the record " + id + ", which QuickBooks does not have";
    }

    /// A bill line as it was last seen in QuickBooks.
    struct SeenLine {
        std::string bill;
        std::string kind;     ///< "ItemLineRet" or "ExpenseLineRet"
        std::string charged;  ///< what it charges, and to whom: its item or account, customer, quantity and amount
        std::string what;     ///< the item or account and customer alone
        int first = 0;        ///< the checks at which it was first and last seen
        int last = 0;
        /// What it charged when the host last took it: when first seen, or after the last fetch of bills whose options
        /// let QuickBooks' change reach the host. A change made in QuickBooks after it never reached the host's rows.
        std::string taken;
    };

    static std::pair<std::string, std::string> ChargeOf(const Element& line) {
        const std::string what =
            line.Text("ItemRef/ListID") + line.Text("AccountRef/ListID") + " for " + line.Text("CustomerRef/ListID");
        return {what + " " + line.Text("Quantity") + " " +
                    fmt::format("{:.2f}", line.Get("Amount").Or(0).Money().ToDouble()),
                what};
    }

    /// Notes every bill line that QuickBooks holds now; `isTaken` after a step that took QuickBooks' bills.
    void NoteLines(bool isTaken) {
        for (const Element& bill : company.All("Bill")) {
            for (const Element& line : bill.Children()) {
                const std::string id = line.Text("TxnLineID");
                if (id.empty()) continue;
                auto [charged, what] = ChargeOf(line);
                SeenLine& seen = m_lines[id];
                const bool isFirst = seen.bill.empty();
                if (isFirst) seen.first = m_checks;
                if (isFirst || isTaken) seen.taken = charged;
                seen = {IdOf(bill), std::string(line.Name()), std::move(charged), std::move(what), seen.first, m_checks,
                        seen.taken};
            }
        }
    }

    int HeldRows(const std::string& id) {
        return static_cast<int>(office.db
                                    .Scalar(Sql{"SELECT (SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?) + "
                                                "(SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?)",
                                                id, id})
                                    .Int());
    }
    int HeldSlips(const std::string& id) {
        return static_cast<int>(
            office.db.Scalar(Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ? AND charge_status_id = 1", id})
                .Int());
    }

    /// Each line that QuickBooks holds is held by one row and one billable slip; and a line that QuickBooks replaced
    /// by a copy is held by what the line left, or by its copy, not by both, whatever line id the host's rows carry.
    void CheckBillLines(const std::string& step) {
        std::map<std::string, std::vector<Element>> now;  // by bill
        for (const Element& bill : company.All("Bill")) {
            for (const Element& line : bill.Children()) {
                const std::string id = line.Text("TxnLineID");
                if (id.empty()) continue;
                now[IdOf(bill)].push_back(line);
                const int rows = HeldRows(id);
                const int slips = HeldSlips(id);
                if (rows > 0) m_rowed.insert(id);
                if (rows > 1 || slips > 1) {
                    Fail("a bill line is held by one row and one billable slip",
                         fmt::format("line {} of bill {}: {} rows, {} billable slips", id, bill.Text("RefNumber"), rows,
                                     slips),
                         step);
                }
            }
        }
        for (const auto& [id, gone] : m_lines) {
            const auto lines = now.find(gone.bill);
            if (lines == now.end() || m_reportedGone.contains(id)) continue;
            if (std::ranges::any_of(lines->second, [&](const Element& line) { return line.Text("TxnLineID") == id; }))
                continue;
            const int rows = HeldRows(id);
            const int slips = HeldSlips(id);
            if (rows + slips == 0) continue;
            for (const Element& copy : lines->second) {
                const std::string copyId = copy.Text("TxnLineID");
                const auto seen = m_lines.find(copyId);
                const bool isNew = seen == m_lines.end() || seen->second.first > gone.last;
                const auto [charged, what] = ChargeOf(copy);
                if (!isNew || copy.Name() != gone.kind || what != gone.what) continue;
                const int copyRows = HeldRows(copyId);
                const int copySlips = HeldSlips(copyId);
                // A copy's row or slip is one line's money: where two gone lines of the same item and job each have a
                // copy, a fetch cannot tell whose copy is whose, and the one that it keeps out may be the other's.
                if (copyRows + copySlips == 0 || m_blamedCopies.contains(copyId)) continue;
                m_reportedGone.insert(id);
                m_blamedCopies.insert(copyId);
                About about;
                about.facts.insert(charged == gone.taken ? "copy charges the same" : "copy charges otherwise");
                if (office.db.Exists(
                        Sql{"SELECT * FROM time_expense WHERE QBLinkID = ? AND invoice_id IS NOT NULL", id}))
                    about.facts.insert("invoiced");
                const std::pair<const char*, Sql> held[] = {
                    {"time_expense", Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", id}},
                    {"TimeEntry", Sql{"SELECT TEID FROM TimeEntry WHERE QBLinkID = ?", id}},
                    {"ExpenseLog", Sql{"SELECT ELID FROM ExpenseLog WHERE QBLinkID = ?", id}}};
                for (const auto& [table, query] : held) {
                    for (const std::string& row : Column(query)) {
                        if (m_protected[table].contains(row)) about.facts.insert("changed in the host");
                    }
                }
                if (gone.kind == "ExpenseLineRet") about.facts.insert("expense line");
                if (office.db.Exists(Sql{"SELECT * FROM ExpenseLog WHERE QBLinkID = ? AND ExpID = 'FROMQB:'", id}))
                    about.facts.insert("booked to the placeholder expense code");
                if (m_vendorBillsFetched > gone.last) about.facts.insert("vendor bills fetched since");
                if (!m_rowed.contains(id) && rows == 0) about.facts.insert("its line never had a row");
                if (office.db.Exists(Sql{"SELECT * FROM VendorBill WHERE QBLinkID = ?", gone.bill}) &&
                    !office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBFETCHEDBILL_" + gone.bill}))
                    about.facts.insert("on a bill entered in the host");
                if (!office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBFETCHEDLINE_" + id}))
                    about.facts.insert("no record that a fetch made its row");
                const bool rowsMadeSince = std::ranges::none_of(held, [&](const auto& each) {
                    return std::ranges::any_of(Column(each.second), [&](const std::string& row) {
                        return m_rowsAtStart.contains(std::string(each.first) + " " + row);
                    });
                });
                if (rows > 0 && rowsMadeSince) about.facts.insert("its row was made since the start");
                for (const std::string& slip :
                     Column(Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", id})) {
                    if (m_slipsMadeInHost.contains(slip)) about.facts.insert("its slip was made in the host");
                }
                std::string facts;
                for (const std::string& fact : about.facts) facts += ", " + fact;
                Fail(kReplacedOnce,
                     fmt::format("line {} of bill {}, gone, holds {} rows and {} billable slips; its copy {} holds {} "
                                 "and {}{}",
                                 id, Describe(gone.bill), rows, slips, copyId, copyRows, copySlips, facts),
                     step, std::move(about));
                break;
            }
        }
    }

    // ---- The money of bills

    /// What one row or billable slip holds of its line: its money, and the project that it is booked to.
    struct Holding {
        Currency money;
        std::string project;
        [[nodiscard]] bool Is(const Holding& other) const {
            return project == other.project && std::abs((money - other.money).ToDouble()) < 0.015;
        }
    };

    /// What the host holds of one bill line: its rows and billable slips, each as "table key", and their money.
    struct HeldMoney {
        std::vector<std::string> rows;
        std::vector<std::string> slips;
        Currency rowMoney;
        Currency slipMoney;
        std::map<std::string, Currency> rowMoneyOf;   ///< by the project that each row is booked to
        std::map<std::string, Currency> slipMoneyOf;  ///< by the project of each slip
        /// By holder: what it holds, and what it holds once it takes the line as the host last took it.
        std::map<std::string, std::pair<Holding, Holding>> holders;
        bool takes[2] = {};  ///< whether the step's options let the line's rows, and its slips, take QuickBooks' change
        bool isHostsHand = false;  ///< a holder that the host's user made or changed
        /// Of a line whose customer QuickBooks removed, which the fetches pass over: what its rows and its slips
        /// charged when the host last took it with its customer.
        std::optional<std::pair<Currency, Currency>> passedOver;
    };

    /// What a host row or billable slip of the line holds; the line's quantity and amount as the host took them, its
    /// billable flag as QuickBooks holds it.
    /// The amount and quantity of a charge as `ChargeOf` writes it.
    static std::pair<Currency, std::optional<double>> AmountOf(const std::string& charged) {
        const std::size_t cut = charged.rfind(' ');
        const std::size_t before = charged.rfind(' ', cut - 1);
        const std::string quantity = charged.substr(before + 1, cut - before - 1);
        return {Currency::FromDouble(std::stod(charged.substr(cut + 1))),
                quantity.empty() ? std::nullopt : std::optional(std::stod(quantity))};
    }

    [[nodiscard]] std::string ProjectTaken(const std::string& key) const {
        const auto found = m_projectTaken.find(key);
        return found == m_projectTaken.end() ? std::string() : found->second;
    }

    /// The item or account of a line's `SeenLine::what`.
    static std::string ItemOf(const std::string& what) { return what.substr(0, what.find(" for ")); }

    /// The customer that a charge as `ChargeOf` writes it is for.
    static std::string CustomerOf(const std::string& charged) {
        const std::string after = charged.substr(charged.find(" for ") + 5);
        return after.substr(0, after.find(' '));
    }

    /// A table of the rows of bill lines. What a send charges of a row is its quantity at its cost, whichever table.
    struct RowTable {
        SqlName table;
        SqlName key;
        SqlName quantity;
        SqlName cost;
    };
    static constexpr RowTable kRowTables[] = {{"TimeEntry", "TEID", "TEHours", "TECostRate"},
                                              {"ExpenseLog", "ELID", "ELUnits", "ELCost"}};

    /// Each row of the table as `row_key`, `quantity`, `cost` and `ProjectID`.
    static Sql RowsOf(const RowTable& rows) {
        return Sql{"SELECT "} + rows.key + Sql{" AS row_key, "} + rows.quantity + Sql{" AS quantity, "} + rows.cost +
               Sql{" AS cost, ProjectID FROM "} + rows.table;
    }

    /// The row as "table key", and what it holds.
    static std::pair<std::string, Holding> RowHolding(const RowTable& rows, const Recordset& row) {
        return {std::string(rows.table.Text()) + " " + row.Text("row_key"),
                {Currency::FromDouble(row["quantity"].Or(0).Double() * row["cost"].Or(0).Double()),
                 RowProject(row["ProjectID"])}};
    }

    /// What the money of rows and of slips is grouped by: the project that they are booked to.
    static std::string RowProject(const Value& project) {
        return "rows of project " + project.Or(std::string()).Text();
    }
    static std::string SlipProject(const Value& project) {
        return "slips of project " + project.Or(std::string()).Text();
    }

    /// The project that the rows and the slips of a line belong to, by the customer that the host took it for.
    std::string RowProjectOf(const std::string& charged) {
        const std::string customer = CustomerOf(charged);
        const Value project = office.db.Scalar(Sql{"SELECT ProjectID FROM Project WHERE QBLinkID = ?", customer});
        return customer.empty() || project.IsNull() ? "rows of customer " + customer + ", no project"
                                                    : RowProject(project);
    }
    std::string SlipProjectOf(const std::string& charged) {
        const std::string customer = CustomerOf(charged);
        // A fetched slip is booked to the phase that the customer is, a sent one stays on its project.
        Value project = office.db.Scalar(Sql{"SELECT project_id FROM project_phase WHERE QBLinkID = ?", customer});
        if (project.IsNull())
            project = office.db.Scalar(Sql{"SELECT project_id FROM Project WHERE QBLinkID = ?", customer});
        return customer.empty() || project.IsNull() ? "slips of customer " + customer + ", no project"
                                                    : SlipProject(project);
    }

    HeldMoney MoneyHeldOf(const std::string& id, const std::string& bill, const std::string& rowTaken,
                          const std::string& slipTaken, bool isBillable, const std::string& step,
                          const std::optional<std::pair<std::string, std::string>>& passedOver) {
        HeldMoney held;
        auto [amount, quantity] = AmountOf(rowTaken);
        std::optional<std::pair<Currency, std::optional<double>>> before;  // of a passed-over line
        if (passedOver) {
            before = AmountOf(passedOver->first);
            held.passedOver.emplace(before->first, AmountOf(passedOver->second).first);
        }
        // An Australian slip's twin in the older table has the slip's key: a hand in either is a hand in both.
        for (const Sql& query : {Sql{"SELECT TEID FROM TimeEntry WHERE QBLinkID = ?", id},
                                 Sql{"SELECT ELID FROM ExpenseLog WHERE QBLinkID = ?", id},
                                 Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", id}}) {
            for (const std::string& key : Column(query)) {
                for (const char* table : {"TimeEntry", "ExpenseLog", "time_expense"})
                    held.isHostsHand = held.isHostsHand || IsProtected(table, key);
            }
        }
        // `kept`: of a line that the fetches pass over, what the holder keeps of it: what the line charged when the
        // host last took it with its customer.
        const auto differs = [&](const std::string& holder, const std::string& what, double is, double should,
                                 std::optional<double> kept = std::nullopt) {
            if (held.isHostsHand || std::abs(is - should) < 0.005) return;
            const std::size_t space = holder.find(' ');
            About about{.side = "host",
                        .group = holder.substr(0, space),
                        .key = holder.substr(space + 1),
                        .field = what,
                        .was = kept ? fmt::format("{:.2f}", *kept) : "",
                        .is = fmt::format("{:.2f}", is),
                        .follows = {fmt::format("{:.2f}", should)}};
            if (passedOver) about.facts.insert(kCustomerRemoved);
            Fail(kLineMoney,
                 fmt::format("{} holds {} {} of line {} of {}, which charges {} {}", holder, what, is, id,
                             Describe(bill), what, should),
                 step, std::move(about));
        };
        const auto keptQuantity = [&] { return before ? before->second : std::nullopt; };
        for (const RowTable& rows : kRowTables) {
            for (const Recordset& row : office.db.Open(RowsOf(rows) + Sql{" WHERE QBLinkID = ?", id})) {
                const auto [key, holding] = RowHolding(rows, row);
                held.rows.push_back(key);
                held.rowMoney += holding.money;
                held.rowMoneyOf[holding.project] += holding.money;
                held.holders[key] = {holding, {amount, ProjectTaken("rows " + id)}};
                if (quantity) differs(key, "quantity", row["quantity"].Or(0).Double(), *quantity, keptQuantity());
            }
        }
        if (!held.rows.empty()) {
            differs(held.rows.front(), "amount", held.rowMoney.ToDouble(), amount.ToDouble(),
                    before ? std::optional(before->first.ToDouble()) : std::nullopt);
        }
        std::tie(amount, quantity) = AmountOf(slipTaken);
        if (passedOver) before = AmountOf(passedOver->second);
        for (const Recordset& slip : office.db.Open(
                 Sql{"SELECT time_expense_id, hours, total, markup, tax1, tax2, charge_status_id, project_id FROM "
                     "time_expense WHERE QBLinkID = ?",
                     id})) {
            const std::string key = "time_expense " + slip.Text("time_expense_id");
            const bool isBillableSlip = slip["charge_status_id"].Or(0).Int() == 1;
            if (isBillableSlip != isBillable) {
                differs(key, "billable flag", isBillableSlip ? 1 : 0, isBillable ? 1 : 0);
            }
            if (!isBillableSlip) continue;
            held.slips.push_back(key);
            const Currency total = slip["total"].Or(0).Money();
            held.slipMoney += total;
            held.slipMoneyOf[SlipProject(slip["project_id"])] += total;
            const double terms = (1 + slip["markup"].Or(0).Double() / 100) *
                                 (1 + (slip["tax1"].Or(0).Double() + slip["tax2"].Or(0).Double()) / 100);
            const auto charged = [&](Currency of) { return Currency::FromDouble(of.ToDouble() * terms); };
            held.holders[key] = {{total, SlipProject(slip["project_id"])},
                                 {charged(amount), ProjectTaken("slips " + id)}};
            differs(key, "amount", total.ToDouble(), charged(amount).ToDouble(),
                    before ? std::optional(charged(before->first).ToDouble()) : std::nullopt);
            if (quantity) differs(key, "quantity", slip["hours"].Or(0).Double(), *quantity, keptQuantity());
        }
        return held;
    }

    /// Notes, before a step, what each row and billable slip of a bill line holds, and when each row of ExpenseLog that
    /// carries a line id was last written.
    void NoteHoldersBeforeStep() {
        m_holdersBefore.clear();
        // Also those that carry no line id yet: a send links the host's slip to the line that it makes of it.
        for (const RowTable& rows : kRowTables) {
            for (const Recordset& row : office.db.Open(RowsOf(rows))) m_holdersBefore.insert(RowHolding(rows, row));
        }
        for (const Recordset& slip : office.db.Open(
                 Sql{"SELECT time_expense_id, total, project_id FROM time_expense WHERE charge_status_id = 1"})) {
            m_holdersBefore["time_expense " + slip.Text("time_expense_id")] = {slip["total"].Or(0).Money(),
                                                                               SlipProject(slip["project_id"])};
        }
        m_expenseStamps.clear();
        for (const Recordset& row :
             office.db.Open(Sql{"SELECT QBLinkID, LastUpdated FROM ExpenseLog WHERE QBLinkID IS NOT NULL"})) {
            m_expenseStamps[row.Text("QBLinkID")] = row["LastUpdated"];
        }
        m_billStamps.clear();
        for (const Recordset& row :
             office.db.Open(Sql{"SELECT QBLinkID, LastUpdated FROM VendorBill WHERE QBLinkID IS NOT NULL"})) {
            m_billStamps[row.Text("QBLinkID")] = row["LastUpdated"];
        }
    }

    /// Midnight of the day of a bill's `TimeCreated` or `TimeModified` as the fetches weigh it against a host date: an
    /// hour later in daylight time.
    DateTime QuickBooksDayOf(const std::string& bill, const char* time) {
        const TimeZone zone = system.CurrentTimeZone();
        const std::chrono::minutes daylight = zone.isDaylightTime ? std::chrono::minutes(60) : std::chrono::minutes{};
        return company.Find("Bill", bill).Get(time).Date().Date() + daylight + zone.bias +
               (zone.isDaylightTime ? zone.daylightBias : std::chrono::minutes{});
    }

    /// Whether the fetch of vendor bills writes the lines of a bill: one that the host did not hold before the step
    /// where the host holds its vendor; one that it held, never under never-overwrite, and under the most-recent option
    /// on the SDK way only where the host's bill is not newer than the day of QuickBooks' last change of it.
    bool IsBillTakenByVendorBills(const std::string& bill) {
        const auto stamp = m_billStamps.find(bill);
        // A bill of a vendor that the host does not hold is passed over.
        if (stamp == m_billStamps.end()) {
            return office.db.Exists(
                Sql{"SELECT * FROM Employee WHERE QBLinkID = ?", company.Find("Bill", bill).Text("VendorRef/ListID")});
        }
        if (m_mode == Mode::Off) return true;
        if (m_mode == Mode::SavedNeverOverwrite) return false;
        return IsAustralian() || stamp->second.IsNull() ||
               stamp->second.Date() <= QuickBooksDayOf(bill, "TimeModified");
    }

    /// Whether the Australian fetch of the expense log writes the line's row of ExpenseLog, which it had before the
    /// step. Under the most-recent option it weighs the row against the day on which QuickBooks made the bill, not
    /// against the bill's last change: midnight of that day, an hour later in daylight time. So a row written on or
    /// after that day stays, and a change made in QuickBooks since reaches it by the fetch of vendor bills alone.
    bool IsRowTakenByExpenseLog(const std::string& id, const std::string& bill) {
        const auto stamp = m_expenseStamps.find(id);
        if (m_mode == Mode::Off || stamp == m_expenseStamps.end() || stamp->second.IsNull()) return true;
        return stamp->second.Date() <= QuickBooksDayOf(bill, "TimeCreated");
    }

    /// A row or slip of the line that the host's user made or changed holds what the user typed there, until a fetch
    /// whose options let QuickBooks' change in takes the line: then it holds that, or still what was typed, as the
    /// newer side wins. One that a fetch made at the step holds the line's charge.
    void CheckHostsHand(const std::string& id, const HeldMoney& money, const std::string& step) {
        for (const auto& [key, holding] : money.holders) {
            const auto& [is, taken] = holding;
            const auto before = m_holdersBefore.find(key);
            const bool isRow = !key.starts_with("time_expense ");
            const bool isTaken = before == m_holdersBefore.end() || money.takes[isRow ? 0 : 1];
            if ((before != m_holdersBefore.end() && is.Is(before->second)) || (isTaken && is.Is(taken))) continue;
            Fail(
                "a row or billable slip that the host's user made or changed holds what was typed there, or what a "
                "fetch that may take its line's change charges",
                fmt::format("{} of line {} of {} holds {} on {}; it held {} on {}, and the line charges {} on {}", key,
                            id, Describe(m_lines.at(id).bill), is.money.ToDouble(), is.project,
                            before == m_holdersBefore.end() ? 0.0 : before->second.money.ToDouble(),
                            before == m_holdersBefore.end() ? "nothing" : before->second.project,
                            taken.money.ToDouble(), taken.project),
                step);
        }
    }

    /// For each bill that the host holds something of, and each project that its rows and slips are booked to: what
    /// the host's rows and billable slips hold, under every line id that they carry (a replaced line's old id too), is
    /// what the lines of QuickBooks' bill charge as the host last took them, each on the project of the customer that
    /// it was taken for; and each row and slip holds its line's quantity, amount and billable flag. A line that the
    /// host should hold and holds nothing of still charges. A line whose row or slip the host's user made or changed
    /// counts on neither side, and its holders are judged by what was typed there; a replaced line held beside its
    /// copy is judged by the count of its holders.
    void CheckBillMoney(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
        const std::size_t failures = m_failures.size();
        struct Sums {
            Currency charged;
            Currency rows;
            Currency slips;
            Currency billable;
        };
        std::map<std::string, std::map<std::string, Sums>> sums;  // by bill, then the project of rows or of slips
        std::map<std::string, std::set<std::string>> current;     // line ids, by bill
        for (const Element& bill : company.All("Bill")) {
            for (const Element& line : bill.Children()) {
                if (!line.Text("TxnLineID").empty()) current[IdOf(bill)].insert(line.Text("TxnLineID"));
            }
        }
        std::map<std::string, HeldMoney> held;  // by line id
        for (const auto& [id, seen] : m_lines) {
            const auto lines = current.find(seen.bill);
            if (lines == current.end() || m_reportedGone.contains(id) || seen.taken.empty()) continue;
            Element line;
            for (const Element& each : company.Find("Bill", seen.bill).Children()) {
                if (each.Text("TxnLineID") == id) line = each;
            }
            const bool isBillable = !line || line.Text("BillableStatus") != "NotBillable";
            const bool hasCustomer = !line || !line.Text("CustomerRef/ListID").empty();
            // What the host took of the line: what it charged when the host first held it, whatever the options, and
            // what it charged at each later fetch whose options let QuickBooks' change in.
            // Rows are the fetch of vendor bills', slips the expense log's; on the Australian way the expense log
            // writes the rows of expense lines too.
            const bool takes[] = {
                !isSend && (Carries(tables, false, enVendorBill) ||
                            (IsAustralian() && seen.kind == "ExpenseLineRet" && Carries(tables, false, enExpenseLog) &&
                             IsRowTakenByExpenseLog(id, seen.bill))),
                !isSend && Carries(tables, false, enExpenseLog)};
            const int counts[] = {HeldRows(id), HeldSlips(id)};
            for (int part = 0; part < 2; ++part) {
                const std::string key = (part == 0 ? "rows " : "slips ") + id;
                const bool isFirstHeld = !m_moneyHeld.contains(key) && counts[part] > 0;
                if (counts[part] > 0) m_moneyHeld.insert(key);
                if (isFirstHeld) m_moneyTaken[key] = line ? ChargeOf(line).first : seen.charged;
                // A take of the line that this part has not followed yet.
                if (!isFirstHeld && takes[part] && m_takenSeen[key] != seen.taken) m_moneyTaken[key] = seen.taken;
                if (!m_moneyTaken.contains(key)) m_moneyTaken[key] = seen.taken;
                if (isFirstHeld || takes[part]) m_takenSeen[key] = seen.taken;
                if (hasCustomer || !m_customerTaken.contains(key)) m_customerTaken[key] = m_moneyTaken[key];
                // A take of a line that is charged to no project of the host moves none of its holders.
                const std::string project =
                    part == 0 ? RowProjectOf(m_moneyTaken[key]) : SlipProjectOf(m_moneyTaken[key]);
                if (!project.ends_with(", no project") || !m_projectTaken.contains(key)) m_projectTaken[key] = project;
            }
            // A billable line that a fetch took, of a bill that the host holds and of a project that it has, is
            // the host's to hold from then on: on its row, or on the slip that went out as it.
            const bool isItemPlaced =
                line &&
                (seen.kind == "ExpenseLineRet" ||
                 office.db.Exists(Sql{"SELECT * FROM Activity WHERE QBLinkID = ?", line.Text("ItemRef/ListID")}) ||
                 office.db.Exists(Sql{"SELECT * FROM Expense WHERE QBLinkID = ?", line.Text("ItemRef/ListID")}));
            const bool isBillTaken =
                (Carries(tables, false, enVendorBill) && IsBillTakenByVendorBills(seen.bill)) ||
                (IsAustralian() && seen.kind == "ExpenseLineRet" && Carries(tables, false, enExpenseLog));
            if (isItemPlaced && isBillable && takes[0] && isBillTaken &&
                RowProjectOf(ChargeOf(line).first).starts_with("rows of project ")) {
                m_moneyDue.insert(id);
            }
            // The fetches pass over a line without its customer: its holders may keep what they took of it before.
            const auto passedOver =
                hasCustomer ? std::nullopt
                            : std::optional(std::pair(m_customerTaken["rows " + id], m_customerTaken["slips " + id]));
            HeldMoney money = MoneyHeldOf(id, seen.bill, m_moneyTaken["rows " + id], m_moneyTaken["slips " + id],
                                          isBillable, step, passedOver);
            for (int part = 0; part < 2; ++part) money.takes[part] = takes[part] && m_mode != Mode::SavedNeverOverwrite;
            if (!money.rows.empty() || !money.slips.empty() || (line && m_moneyDue.contains(id)))
                held.emplace(id, std::move(money));
        }
        const auto isHeld = [](const HeldMoney& money) { return !money.rows.empty() || !money.slips.empty(); };
        for (const auto& [id, money] : held) {
            const SeenLine& seen = m_lines.at(id);
            if (money.isHostsHand) {
                CheckHostsHand(id, money, step);
                continue;
            }
            Currency rowAmount = AmountOf(m_moneyTaken.at("rows " + id)).first;
            Currency slipAmount = AmountOf(m_moneyTaken.at("slips " + id)).first;
            // Of a line that the fetches passed over, its bill charges the host what its holders kept of it.
            if (money.passedOver) {
                if (money.rowMoney == money.passedOver->first) rowAmount = money.passedOver->first;
                if (money.slipMoney == money.passedOver->second) slipAmount = money.passedOver->second;
            }
            std::map<std::string, Sums>& projects = sums[seen.bill];
            for (const auto& [project, rowMoney] : money.rowMoneyOf) projects[project].rows += rowMoney;
            for (const auto& [project, slipMoney] : money.slipMoneyOf) projects[project].slips += slipMoney;
            // A gone line that the host still holds stands for its copy until the host takes the copy: then the
            // bill charges the copy alone.
            const bool isCopied =
                !current.at(seen.bill).contains(id) && std::ranges::any_of(held, [&](const auto& other) {
                    const SeenLine& copy = m_lines.at(other.first);
                    return isHeld(other.second) && current.at(seen.bill).contains(other.first) &&
                           copy.bill == seen.bill && copy.first > seen.last && copy.kind == seen.kind &&
                           copy.what == seen.what;
                });
            if (isCopied) continue;
            // A line that the host should hold and holds nothing of is charged on its rows' side, unless it is the
            // copy of a gone line that still holds its money, on its bill or on the bill that QuickBooks moved it
            // from, whatever customer QuickBooks has given the copy since.
            const bool isLeftOut = !isHeld(money) && !std::ranges::any_of(held, [&](const auto& other) {
                const SeenLine& gone = m_lines.at(other.first);
                return isHeld(other.second) && !current.at(gone.bill).contains(other.first) && seen.first > gone.last &&
                       gone.kind == seen.kind && ItemOf(gone.what) == ItemOf(seen.what);
            });
            if (!money.rows.empty() || isLeftOut) {
                projects[m_projectTaken.at("rows " + id)].charged += rowAmount;
            }
            if (!money.slips.empty()) projects[m_projectTaken.at("slips " + id)].billable += slipAmount;
        }
        if (m_failures.size() > failures) return;
        for (const auto& [bill, projects] : sums) {
            for (const auto& [project, sum] : projects) {
                if (sum.rows == sum.charged && sum.slips == sum.billable) continue;
                Fail(
                    "the host holds of each bill and project, on rows and billable slips, what QuickBooks' bill "
                    "charges",
                    fmt::format("{} for {}: rows hold {}, billable slips {}; its lines charge {} and, billable, {}",
                                Describe(bill), project, sum.rows.ToDouble(), sum.slips.ToDouble(),
                                sum.charged.ToDouble(), sum.billable.ToDouble()),
                    step);
            }
        }
    }

    std::map<std::string, Holding> m_holdersBefore;  ///< by row or slip, as "table key": what it held before the step
    std::map<std::string, Value> m_expenseStamps;  ///< by line id: `LastUpdated` of its ExpenseLog row before the step
    std::map<std::string, Value> m_billStamps;     ///< by bill id: `LastUpdated` of its VendorBill row before the step
    std::set<std::string> m_moneyDue;              ///< the lines that the host is to hold
    std::map<std::string, std::string> m_projectTaken;  ///< by "rows id" or "slips id": the project that the host
                                                        ///< last took the line for
    std::set<std::string> m_moneyHeld;                  ///< "rows id" and "slips id" of the lines that the host held
    std::map<std::string, std::string> m_moneyTaken;    ///< by "rows id" or "slips id": what the line charged when the
                                                        ///< host last took it there
    std::map<std::string, std::string> m_takenSeen;     ///< by "rows id" or "slips id": the line's `SeenLine::taken`
                                                        ///< at the last take there
    /// By "rows id" or "slips id": what the line charged when the host last took it there with its customer.
    std::map<std::string, std::string> m_customerTaken;

    // ---- End of the money of bills

    /// A booked payment holds no more than QuickBooks' amount, nor of any invoice more than QuickBooks applied to it,
    /// as QuickBooks held them when the payment was booked.
    void CheckPayments(const std::string& step) {
        const bool isAustralian = IsAustralian();
        const std::vector<std::string> links =
            Column(isAustralian ? Sql{"SELECT DISTINCT QBLinkID FROM Payment WHERE QBLinkID IS NOT NULL"}
                                : Sql{"SELECT DISTINCT QBLinkID FROM transaction_table WHERE flag_payment = 1 AND "
                                      "QBLinkID IS NOT NULL"});
        for (const std::string& link : links) {
            if (!m_booked.contains(link)) {
                const Element payment = company.Find("ReceivePayment", link);
                if (!payment) continue;
                m_booked[link] = payment.Get("TotalAmount").Or(0).Money();
            }
            const Currency held =
                isAustralian
                    ? office.db.Scalar(Sql{"SELECT SUM(PayAmt) FROM Payment WHERE QBLinkID = ?", link}).Or(0).Money()
                    : office.db
                          .Scalar(
                              Sql{"SELECT SUM(amount) FROM transaction_table WHERE QBLinkID = ? AND flag_payment = 1",
                                  link})
                          .Or(0)
                          .Money();
            if (held > m_booked[link]) {
                Fail("a booked payment holds no more than QuickBooks' amount",
                     fmt::format("{}: the host holds {}, QuickBooks held {}", Describe(link), held.ToDouble(),
                                 m_booked[link].ToDouble()),
                     step);
            }
        }
    }

    /// No send makes a numbered twin of an item that QuickBooks holds at the same level, as "1 Adjustment" beside
    /// "Adjustment"; and the host holds one company job code of a name at the top level, as a fetch makes one of each
    /// item there. No edit types such a name.
    void CheckItemsHeldOnce(const std::string& step) {
        std::map<std::string, std::string> items;  // by full name: the kind
        for (const char* kind : {"ItemService", "ItemOtherCharge"}) {
            for (const Element& item : company.All(kind)) items.emplace(item.Text("FullName"), kind);
        }
        static const std::regex numbered("(.*:)?[0-9]+ ?(.+)");
        for (const auto& [name, kind] : items) {
            std::smatch parts;
            if (!std::regex_match(name, parts, numbered)) continue;
            const std::string twin = parts[1].str() + parts[2].str();
            if (twin != name && items.contains(twin))
                Fail("no send makes a numbered twin of an item", fmt::format("{} {} beside {}", kind, name, twin),
                     step);
        }
        if (IsAustralian()) return;
        for (const Recordset& row : office.db.Open(Sql{
                 "SELECT description, COUNT(*) AS codes FROM pref_job_codes WHERE parent_id IS NULL OR parent_id = ? "
                 "GROUP BY description",
                 std::string(kZeroKey)})) {
            if (row["codes"].Int() > 1) {
                Fail("no send makes a numbered twin of an item",
                     fmt::format("{} job codes \"{}\" at the top level", row["codes"].Int(), row.Text("description")),
                     step);
            }
        }
    }

    /// Of a payment that the fetch booked, what the host posted of it on each invoice, by the invoice's link: on the
    /// Australian way an application row names its invoice by number and project, the number as QuickBooks gave it
    /// then. Nothing where the host did not book it application by application.
    std::optional<std::map<std::string, Currency>> PostingsOf(const Element& payment) {
        const std::string link = IdOf(payment);
        std::map<std::string, Currency> postings;
        if (!IsAustralian()) {
            if (!office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBRECEIVED_" + link}))
                return std::nullopt;
            for (const Recordset& row :
                 office.db.Open(Sql{"SELECT Item.amount, Item.invoice_id, Invoice.QBLinkID AS InvoiceLink FROM "
                                    "(transaction_table Posting INNER JOIN transaction_items Item ON Item.trans_id = "
                                    "Posting.trans_id) LEFT JOIN invoice Invoice ON Invoice.invoice_id = "
                                    "Item.invoice_id WHERE Posting.QBLinkID = ? AND Posting.flag_payment = 1",
                                    link})) {
                if (row.IsNull("invoice_id")) return std::nullopt;  // applied to no invoice
                postings[row.Text("InvoiceLink")] += row["amount"].Or(0).Money();
            }
            return postings;
        }
        const std::vector<std::string> booked =
            Column(Sql{"SELECT PayID FROM Payment WHERE QBLinkID = ? AND PayEnteredBy = 'KXQB'", link});
        if (booked.size() != 1 || Column(Sql{"SELECT PayID FROM Payment WHERE QBLinkID = ?", link}).size() != 1)
            return std::nullopt;
        std::map<std::string, std::string> numbered;  // "project/number" of each invoice that QuickBooks applies to
        for (const Element& application : payment.Children("AppliedToTxnRet")) {
            for (const Recordset& invoice :
                 office.db.Open(Sql{"SELECT TransactionInvNum, ProjectID FROM TransactionTable WHERE QBLinkID = ? AND "
                                    "PayID IS NULL",
                                    application.Text("TxnID")})) {
                for (const std::string& number : {invoice.Text("TransactionInvNum"), application.Text("RefNumber")})
                    numbered.emplace(invoice.Text("ProjectID") + "/" + number, application.Text("TxnID"));
            }
        }
        for (const Recordset& row :
             office.db.Open(Sql{"SELECT TransactionInvNum, ProjectID, TransactionPayAmtApplied FROM TransactionTable "
                                "WHERE PayID = ?",
                                booked.front()})) {
            const std::string number = row.Text("ProjectID") + "/" + row.Text("TransactionInvNum");
            const auto invoice = numbered.find(number);
            postings[invoice == numbered.end() ? "invoice " + number : invoice->second] +=
                row["TransactionPayAmtApplied"].Or(0).Money();
        }
        return postings;
    }

    /// After a fetch of payments, each payment that the host booked holds on each invoice that both sides hold what
    /// QuickBooks applies to it, and on no other invoice.
    void CheckPostings(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
        if (isSend || !Carries(tables, false, enPayments)) return;
        const std::string log = Log();
        for (const Element& payment : company.All("ReceivePayment")) {
            const std::optional<std::map<std::string, Currency>> postings = PostingsOf(payment);
            if (!postings) continue;
            std::map<std::string, Currency> applied;
            for (const Element& application : payment.Children("AppliedToTxnRet")) {
                const std::string invoice = application.Text("TxnID");
                const bool isHeld =
                    IsAustralian()
                        ? office.db.Exists(
                              Sql{"SELECT * FROM TransactionTable WHERE QBLinkID = ? AND PayID IS NULL", invoice})
                        : office.db.Exists(Sql{"SELECT * FROM invoice WHERE QBLinkID = ?", invoice});
                if (isHeld) applied[invoice] += application.Get("Amount").Or(0).Money();
            }
            std::erase_if(applied, [](const auto& each) { return each.second == Currency{}; });
            std::map<std::string, Currency> held = *postings;
            std::erase_if(held, [](const auto& each) { return each.second == Currency{}; });
            if (held == applied) continue;
            const auto text = [&](const std::map<std::string, Currency>& amounts) {
                std::string said;
                Currency sum;
                for (const auto& [invoice, amount] : amounts) {
                    said += fmt::format("{} on {}, ", amount.ToDouble(), Describe(invoice));
                    sum += amount;
                }
                return said + fmt::format("{} in all", sum.ToDouble());
            };
            About about{.side = "host", .group = "ReceivePayment", .key = IdOf(payment)};
            std::istringstream lines(log);
            for (std::string line; std::getline(lines, line);) {
                if (line.find("Payment " + IdOf(payment) + " ") != std::string::npos) {
                    if (line.ends_with('\r')) line.pop_back();
                    about.logged.push_back(line);
                }
            }
            Fail(kPostings,
                 fmt::format("{}: the host holds {}; QuickBooks applies {}", Describe(IdOf(payment)), text(held),
                             text(applied)),
                 step, std::move(about));
        }
    }

    void CheckWatches(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
        for (auto each = m_watches.begin(); each != m_watches.end();) {
            const trip::Watch& watch = each->second;
            if (!Carries(tables, isSend, watch.table)) {
                ++each;
                continue;
            }
            const bool towardsOther = isSend == watch.isTypedInHost;
            // With the options off the other side's values go over the edit, where that side holds the record; and so
            // they do on a tie, unless nothing may be overwritten: equal times transfer.
            const bool isTie = watch.isTied && m_mode != Mode::SavedNeverOverwrite;
            if (!towardsOther && (m_mode == Mode::Off || isTie) && watch.wasLinked) {
                each = m_watches.erase(each);
                continue;
            }
            if (!towardsOther && m_mode != Mode::Off && watch.here && watch.here() != watch.typed) {
                Fail(kStays, fmt::format("{}: typed {}, now {}", watch.what, Joined(watch.typed), Joined(watch.here())),
                     step, AboutOf(watch, watch.here()));
                each = m_watches.erase(each);
                continue;
            }
            const bool travels = !(IsNeverOverwrite() && watch.wasLinked);
            if (towardsOther && travels && !watch.there) {
                each = m_watches.erase(each);
                continue;
            }
            if (towardsOther && travels && watch.edit == "name of client" &&
                IsNameInUse(watch.typed.front(), watch.link)) {
                each = m_watches.erase(each);  // a name that another record took meanwhile: the send numbers it
                continue;
            }
            if (towardsOther && travels) {
                const std::vector<std::string> there = watch.there();
                const bool reached =
                    watch.thereInOrder
                        ? there == watch.typed
                        : std::ranges::all_of(watch.typed, [&](const std::string& line) {
                              return line.empty() || std::ranges::any_of(there, [&](const std::string& held) {
                                         return held.find(line) != std::string::npos;
                                     });
                          });
                if (!reached) {
                    About about = AboutOf(watch, there);
                    if (watch.table == enClients && IsNameInUse(HostNameOf(each->first), watch.link))
                        about.facts.insert("named in the host as another QuickBooks record");
                    Fail(kReaches,
                         fmt::format("{}: typed {}, the other side holds {}", watch.what, Joined(watch.typed),
                                     Joined(there)),
                         step, std::move(about));
                }
                each = m_watches.erase(each);
                continue;
            }
            ++each;
        }
    }

    /// The name that the host holds for a client's contact.
    std::string HostNameOf(const std::string& contact) {
        return office.db.Scalar(Sql{"SELECT contact_name FROM contact WHERE contact_id = ?", contact})
            .Or(std::string())
            .Text();
    }

    /// Whether a QuickBooks record other than the one of that id holds the name.
    bool IsNameInUse(const std::string& name, const std::string& id) {
        for (const std::string_view kind : {"Customer", "Vendor", "Employee", "OtherName"}) {
            if (const Element record = company.Find(kind, name); record && IdOf(record) != id) return true;
        }
        return false;
    }

    static About AboutOf(const trip::Watch& watch, std::vector<std::string> held) {
        return {.edit = watch.edit,
                .typedIn = watch.isTypedInHost ? "host" : "QuickBooks",
                .wasLinked = watch.wasLinked,
                .typed = watch.typed,
                .held = std::move(held),
                .before = watch.before,
                .company = watch.company};
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += (text.empty() ? "\"" : " / \"") + line + "\"";
        return text.empty() ? "nothing" : text;
    }

    /// What an edit changed, and what holds it on the other side, until a send and a fetch have carried it.
    std::set<std::string> TouchedNow() {
        std::set<std::string> touched;
        for (const Touch& touch : m_touches) touched.insert(touch.key);
        // The rows that hold a touched key, and the records that they link to.
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string& table : database.Tables()) {
                for (const auto& row : database.Rows(table)) {
                    const bool holds = std::ranges::any_of(row, [&](const auto& cell) {
                        return !cell.second.IsNull() && touched.contains(cell.second.Text());
                    });
                    if (!holds) continue;
                    for (const auto& [column, value] : row) {
                        if ((column == "QBLinkID" || column == "QB_ID" || column == row.front().first) &&
                            !value.IsNull())
                            touched.insert(value.Text());
                    }
                }
            }
        }
        touched.erase("");
        return touched;
    }

    void CheckUntouched(const Holdings& before, const Holdings& after, const std::string& step) {
        const std::set<std::string> touched = TouchedNow();
        const auto compare = [&](const Groups& was, const Groups& is, bool isHost) {
            for (const auto& [group, entries] : was) {
                const auto now = is.find(group);
                if (now == is.end()) continue;
                for (const auto& [key, fields] : entries) {
                    const auto entry = now->second.find(key);
                    if (entry == now->second.end() || touched.contains(key)) continue;
                    const bool holdsTouched = std::ranges::any_of(
                        entry->second, [&](const auto& field) { return touched.contains(field.second); });
                    if (holdsTouched) continue;
                    for (const auto& [field, text] : fields) {
                        const bool isOther = IsOtherHeldField(group, field, isHost);
                        if (text.empty() || text == "NULL" || !(IsNameOrStreet(group, field, isHost) || isOther))
                            continue;
                        const auto found = entry->second.find(field);
                        const std::string value = found == entry->second.end() ? "nothing" : found->second;
                        if (isOther &&
                            (IsSameHeldValue(field, text, value) || IsRateFollowed(group, key, field, value)))
                            continue;
                        if (!isHost && IsFirstNameOfVendorsName(group, key, field, value)) continue;
                        if (value != text) {
                            Fail(kUntouched,
                                 fmt::format("{} {} {} was \"{}\", is \"{}\"", isHost ? "host" : "QuickBooks", group,
                                             key + " " + field, text, value),
                                 step,
                                 {.side = isHost ? "host" : "QuickBooks",
                                  .group = group,
                                  .key = key,
                                  .field = field,
                                  .was = text,
                                  .is = value,
                                  .follows = Follows(isHost, group, key, field)});
                        }
                    }
                }
            }
        };
        compare(before.rows, after.rows, true);
        compare(before.records, after.records, false);
        CheckUntouchedCommunications(touched, step);
    }

    void Release(bool isSend, const std::vector<enTables>& tables) {
        // What nothing may overwrite has not travelled: it still may, once the options change.
        if (m_mode == Mode::SavedNeverOverwrite) return;
        for (Touch& touch : m_touches) {
            for (const enTables table : touch.tables) {
                if (Carries(tables, isSend, table)) (isSend ? touch.sent : touch.fetched) = true;
            }
        }
        std::erase_if(m_touches, [](const Touch& touch) { return touch.sent && touch.fetched; });
    }

    /// Two rounds that carry what the edits left, then two that must change nothing.
    std::vector<Failure> Settle() {
        const auto round = [&](const std::string& name) {
            system.Advance(std::chrono::minutes(7));
            RunStep("send enAll", name + ": send enAll");
            RunStep("send enExpenseLog", name + ": send enExpenseLog");
            RunStep("fetch enAll", name + ": fetch enAll");
        };
        round("settling, round 1");
        round("settling, round 2");
        if (!m_failures.empty()) return m_failures;
        m_touches.clear();
        const Holdings settled = HoldingsOf(*this);
        for (int more = 1; more <= 2; ++more) {
            const std::string name = fmt::format("settled, round {}", more);
            round(name);
            const Holdings now = HoldingsOf(*this);
            for (const std::string& change : Changes(now.rows, settled.rows, "the host")) Fail(kSettled, change, name);
            for (const auto& [change, about] : RecordChanges(now.records, settled.records))
                Fail(kSettled, change, name, about);
            if (!m_failures.empty()) break;
        }
        if (m_failures.empty()) CheckSettledFields("settled");
        return m_failures;
    }

    /// Of a record's change after the office settled: what the record is called, for the limits of deleted items.
    std::vector<std::pair<std::string, About>> RecordChanges(const Groups& now, const Groups& settled) {
        std::vector<std::pair<std::string, About>> changes;
        for (const std::string& change : Changes(now, settled, "QuickBooks")) {
            About about{.side = "QuickBooks", .deletedOrMoved = deletedOrMoved};
            for (const auto& [group, records] : now) {
                for (const auto& [key, fields] : records) {
                    if (!change.starts_with("QuickBooks: " + group + " " + key + " ")) continue;
                    about.group = group;
                    about.key = key;
                    const std::size_t at = change.find(' ', ("QuickBooks: " + group + " " + key + " ").size());
                    about.field =
                        change.substr(("QuickBooks: " + group + " " + key + " ").size(),
                                      at == std::string::npos ? std::string::npos
                                                              : at - ("QuickBooks: " + group + " " + key + " ").size());
                    for (const char* name : {"/Name", "/FullName", "Name", "FullName"}) {
                        if (const auto found = fields.find(name); found != fields.end())
                            about.follows.push_back(found->second);
                    }
                }
            }
            changes.emplace_back(change, std::move(about));
        }
        return changes;
    }

    /// What the other places of a value hold now: of a field of the older client or staff tables, the same value in
    /// the current tables and in QuickBooks; of a customer's name or street, the host's.
    std::vector<std::string> Follows(bool isHost, const std::string& group, const std::string& key,
                                     const std::string& field) {
        if (isHost && group == "Activity") return RatesFollowedByActivity(key);
        std::vector<std::string> values;
        const auto add = [&](const Value& value) { values.push_back(value.Or(std::string()).Text()); };
        if (isHost && (group == "Client" || group == "Employee")) {
            const bool isClient = group == "Client";
            const std::string link =
                office.db
                    .Scalar(isClient ? Sql{"SELECT QBLinkID FROM Client WHERE ClientID = ?", key}
                                     : Sql{"SELECT QBLinkID FROM Employee WHERE EmployeeID = ?", key})
                    .Or(std::string())
                    .Text();
            // The older tables' keys need not be ids of the current ones: compared as texts.
            std::string contact;
            for (const Recordset& row : office.db.Open(Sql{"SELECT contact_id, QBLinkID, QB_ID FROM contact"})) {
                const std::string held = row.Text(isClient ? "QBLinkID" : "QB_ID");
                if (row.Text("contact_id") == key || (!link.empty() && held == link)) contact = row.Text("contact_id");
            }
            if (contact.empty()) return values;
            const Recordset address = office.db.Open(
                isClient ? Sql{"SELECT * FROM address WHERE contact_id = ? AND billing_flag = 1", contact}
                         : Sql{"SELECT * FROM address WHERE contact_id = ? AND mailing_flag = 1", contact});
            const Element record = company.Find(isClient ? "Customer" : "Vendor", link);
            const char* block = isClient ? "BillAddress" : "VendorAddress";
            if (field == "ClientCompany" || field == "EmpCompany") {
                if (!address.Eof()) add(address["company_name"]);
                add(office.db.Scalar(Sql{"SELECT company_name FROM contact WHERE contact_id = ?", contact}));
                if (record) values.push_back(record.Text("CompanyName"));
            } else if (field == "ClientCity") {
                if (!address.Eof()) add(address["city"]);
                if (record) values.push_back(record.Text(fmt::format("{}/City", block)));
            } else {
                if (!address.Eof()) {
                    add(address["address1"]);
                    add(address["address2"]);
                }
                for (const std::string& line : QuickBooksLinesOf(record, block)) values.push_back(line);
            }
        } else if (!isHost && group == "Customer") {
            const Recordset contact = office.db.Open(Sql{"SELECT * FROM contact WHERE QBLinkID = ?", key});
            if (contact.Eof()) return values;
            if (field == "/Name") {
                add(contact["contact_name"]);
            } else {
                const Recordset address = office.db.Open(
                    Sql{"SELECT * FROM address WHERE contact_id = ? AND billing_flag = 1", contact.Text("contact_id")});
                if (!address.Eof()) {
                    add(address["address1"]);
                    add(address["address2"]);
                }
            }
        }
        return values;
    }

    // ---- Time slips and time entries, and what invoices hold as paid

public:
    /// What a time slip and its time entry both hold.
    struct SlipValues {
        long minutes = 0;
        bool isBillable = true;
        auto operator<=>(const SlipValues&) const = default;
    };

    /// The minutes of a QuickBooks duration, as "PT3H45M0S"; its seconds rounded.
    static long MinutesOf(const std::string& duration) {
        long minutes = 0;
        long number = 0;
        for (const char c : duration) {
            if (c >= '0' && c <= '9') {
                number = number * 10 + (c - '0');
                continue;
            }
            if (c == 'H') minutes += number * 60;
            if (c == 'M') minutes += number;
            if (c == 'S') minutes += (number + 30) / 60;
            number = 0;
        }
        return minutes;
    }

    static SlipValues ValuesOfEntry(const Element& entry) {
        const std::string billable = entry.Text("IsBillable");
        return {MinutesOf(entry.Text("Duration")), billable.empty() || billable == "true" || billable == "1"};
    }

    /// The time slips that the host sends and fetches, by key, with their link. Both ways send the current table;
    /// the Australian way fetches into the older one, whose rows of slips that the host made are their twins.
    std::map<std::string, std::pair<SlipValues, std::string>> HostTimeSlips() {
        std::map<std::string, std::pair<SlipValues, std::string>> slips;
        for (const Recordset& row : office.db.Open(Sql{"SELECT time_expense_id, hours, charge_status_id, QBLinkID FROM "
                                                       "time_expense WHERE slip_type_id = 1"})) {
            slips[row.Text("time_expense_id")] = {
                {std::lround(row["hours"].Or(0.0).Double() * 60), row["charge_status_id"].Or(0).Int() == 1},
                row.Text("QBLinkID")};
        }
        if (!IsAustralian()) return slips;
        for (const Recordset& row :
             office.db.Open(Sql{"SELECT TEID, TEHours, TEBill, QBLinkID FROM TimeEntry WHERE VendorBillID IS NULL"})) {
            if (office.db.Exists(Sql{"SELECT * FROM time_expense WHERE time_expense_id = ?", row.Text("TEID")}))
                continue;
            slips[row.Text("TEID")] = {
                {std::lround(row["TEHours"].Or(0.0).Double() * 60), row["TEBill"].Or(0).Int() != 0},
                row.Text("QBLinkID")};
        }
        return slips;
    }

    std::map<std::string, SlipValues> QuickBooksTimeEntries() {
        std::map<std::string, SlipValues> entries;
        for (const Element& entry : company.All("TimeTracking")) entries[IdOf(entry)] = ValuesOfEntry(entry);
        return entries;
    }

    /// Whether a host row holds the time entry.
    bool HoldsEntry(const std::string& id) {
        return office.db.Exists(Sql{"SELECT * FROM time_expense WHERE QBLinkID = ?", id}) ||
               (IsAustralian() && office.db.Exists(Sql{"SELECT * FROM TimeEntry WHERE QBLinkID = ?", id}));
    }

private:
    /// What the sample office lacks for the flags of time slips to travel both ways: a time slip of the host's that is
    /// not billable, and a time entry of QuickBooks' that is not, of a duration that is not of whole hours.
    void GiveEveryFlagOfSlips() {
        const std::string slip =
            Column(Sql{"SELECT time_expense_id FROM time_expense WHERE slip_type_id = 1 AND description = "
                       "'Measured the east wall'"})
                .front();
        office.db.Execute(Sql{"UPDATE time_expense SET charge_status_id = 0 WHERE time_expense_id = ?", slip});
        if (IsAustralian()) office.db.Execute(Sql{"UPDATE TimeEntry SET TEBill = 0 WHERE TEID = ?", slip});
        const Element entry = company.All("TimeTracking").front();
        RecordFields fields = {{"TxnDate", entry.Get("TxnDate")}};
        for (const char* ref : {"EntityRef", "CustomerRef", "ItemServiceRef"})
            fields.push_back({ref, entry.Text(std::string(ref) + "/ListID")});
        fields.push_back({"Duration", "PT2H20M0S"});
        fields.push_back({"Notes", "Internal review of the survey"});
        fields.push_back({"IsBillable", false});
        company.Add("TimeTracking", fields);
    }

    /// A value typed on one side, and whether the other side held the record then.
    struct TypedSlip {
        SlipValues values;
        bool wasLinked = false;
    };

    /// Notes what an edit changed of the time slips and entries on either side, whichever edit it was.
    void NoteSlipEdits(const std::map<std::string, std::pair<SlipValues, std::string>>& hostBefore,
                       const std::map<std::string, SlipValues>& quickBooksBefore) {
        for (const auto& [key, now] : HostTimeSlips()) {
            const auto was = hostBefore.find(key);
            if (was != hostBefore.end() && was->second.first == now.first) continue;
            const bool isLinked = !now.second.empty() && company.Find("TimeTracking", now.second);
            m_typedSlips[key] = {now.first, isLinked};
        }
        for (const auto& [id, now] : QuickBooksTimeEntries()) {
            const auto was = quickBooksBefore.find(id);
            if (was != quickBooksBefore.end() && was->second == now) continue;
            m_typedEntries[id] = {now, HoldsEntry(id)};
        }
    }

    /// Each time slip that the host holds of a time entry holds its hours and its billable flag: time entries go
    /// one way once, a send adding them and a fetch making slips of them, and neither changes one afterwards.
    void CheckSlips(const std::string& step) {
        const std::map<std::string, SlipValues> entries = QuickBooksTimeEntries();
        for (const auto& [key, held] : HostTimeSlips()) {
            const auto& [values, link] = held;
            const auto entry = entries.find(link);
            if (link.empty() || entry == entries.end() || entry->second == values) continue;
            const auto typedHere = m_typedSlips.find(key);
            const auto typedThere = m_typedEntries.find(link);
            const auto check = [&](const char* field, const auto& of, const auto& said) {
                if (of(values) == of(entry->second)) return;
                About about{.side = "host",
                            .group = "TimeTracking",
                            .key = link,
                            .field = field,
                            .was = said(values),
                            .is = said(entry->second)};
                if (typedHere != m_typedSlips.end() && typedHere->second.wasLinked &&
                    of(typedHere->second.values) == of(values))
                    about.facts.insert("the host's value typed there after its time entry was added");
                if (typedThere != m_typedEntries.end() && typedThere->second.wasLinked &&
                    of(typedThere->second.values) == of(entry->second))
                    about.facts.insert("QuickBooks' value typed there after the host held the time entry");
                std::string text = fmt::format("slip {} holds {} \"{}\", its time entry {} holds \"{}\"", key, field,
                                               about.was, Describe(link), about.is);
                Fail(kSlipsAgree, std::move(text), step, std::move(about));
            };
            check(
                "Duration", [](const SlipValues& each) { return each.minutes; },
                [](const SlipValues& each) { return fmt::format("{} minutes", each.minutes); });
            check(
                "IsBillable", [](const SlipValues& each) { return each.isBillable; },
                [](const SlipValues& each) { return std::string(each.isBillable ? "billable" : "not billable"); });
        }
    }

    /// What the host holds as paid of an invoice, by the QuickBooks payment that paid it: a payment's posting counts
    /// what it paid, and a discount's credit what it took off.
    std::map<std::string, Currency> HostPaidBy(const std::string& invoice, const Recordset& row) {
        std::map<std::string, Currency> paid;
        if (!IsAustralian()) {
            for (const Recordset& item : office.db.Open(
                     Sql{"SELECT Posting.QBLinkID, Posting.flag_payment, Posting.flag_credit, Item.clc_payment, "
                         "Item.amount FROM transaction_table Posting INNER JOIN transaction_items Item ON "
                         "Item.trans_id = Posting.trans_id WHERE Item.invoice_id = ?",
                         row.Text("invoice_id")})) {
                if (item["flag_payment"].Or(0).Int() == 1) {
                    paid[item.Text("QBLinkID")] += item["clc_payment"].Or(item["amount"].Or(0)).Money();
                } else if (item["flag_credit"].Or(0).Int() == 1) {
                    paid[item.Text("QBLinkID")] += item["amount"].Or(0).Money();
                }
            }
            return paid;
        }
        const Element record = company.Find("Invoice", invoice);
        for (const Recordset& application : office.db.Open(
                 Sql{"SELECT Application.TransactionPayAmtApplied, Application.TransactionInvNum, Payment.QBLinkID "
                     "FROM TransactionTable Application LEFT JOIN Payment ON Payment.PayID = Application.PayID "
                     "WHERE Application.PayID IS NOT NULL AND Application.ProjectID = ?",
                     row.Text("ProjectID")})) {
            const std::string number = application.Text("TransactionInvNum");
            const auto numbers = m_invoiceNumbers.find(invoice);
            const bool isOfInvoice = number == row.Text("TransactionInvNum") || number == record.Text("RefNumber") ||
                                     (numbers != m_invoiceNumbers.end() && numbers->second.contains(number));
            if (number.empty() || !isOfInvoice) continue;
            paid[application.Text("QBLinkID")] += application["TransactionPayAmtApplied"].Or(0).Money();
        }
        return paid;
    }

    /// After a fetch of payments, each invoice that both sides hold is paid and open in the host by what QuickBooks
    /// holds of it; on the Australian way, where the host keeps no open amount of an invoice, paid.
    void CheckInvoicesPaid(bool isSend, const std::vector<enTables>& tables, const std::string& step) {
        NoteInvoiceNumbers();
        if (isSend || !Carries(tables, false, enPayments)) return;
        const bool isAustralian = IsAustralian();
        const std::string log = Log();
        for (const Element& invoice : company.All("Invoice")) {
            const std::string id = IdOf(invoice);
            const Recordset row = office.db.Open(
                isAustralian ? Sql{"SELECT * FROM TransactionTable WHERE QBLinkID = ? AND PayID IS NULL", id}
                             : Sql{"SELECT * FROM invoice WHERE QBLinkID = ?", id});
            if (row.Eof()) continue;
            const Currency paid = -invoice.Get("AppliedAmount").Or(0).Money();
            const Currency open = invoice.Get("BalanceRemaining").Or(0).Money();
            const std::map<std::string, Currency> paidBy = HostPaidBy(id, row);
            Currency hostPaid;
            for (const auto& [payment, amount] : paidBy) hostPaid += amount;
            if (!isAustralian) hostPaid = row["invoice_paid"].Or(0).Money();
            const Currency hostOpen = isAustralian ? open : row["invoice_remaining"].Or(0).Money();
            // Where the invoice itself charges otherwise on each side, what stays open differs by that.
            const bool isSameTotal = isAustralian || row["invoice_amount"].Or(0).Money() == open + paid;
            if (hostPaid == paid && (hostOpen == open || !isSameTotal)) continue;
            // What the host booked of payments that QuickBooks changed or removed since, against what they apply now.
            About about{.side = "host", .group = "Invoice", .key = id, .field = "paid"};
            Currency unfollowed;
            std::set<std::string> payments;
            for (const auto& [payment, amount] : paidBy) payments.insert(payment);
            for (const Element& payment : company.All("ReceivePayment")) {
                for (const Element& application : payment.Children("AppliedToTxnRet")) {
                    if (application.Text("TxnID") == id) payments.insert(IdOf(payment));
                }
            }
            for (const std::string& payment : payments) {
                const Element record = company.Find("ReceivePayment", payment);
                const std::string passed = "Payment " + payment +
                                           " was passed over, because what the host booked of it was changed in "
                                           "QuickBooks since.";
                const std::string why = !record && HoldsPayment(payment)        ? "removed in QuickBooks"
                                        : log.find(passed) != std::string::npos ? passed
                                        : IsSentByHost(payment)                 ? "sent by the host"
                                                                                : "";
                if (why.empty()) continue;
                Currency applied;
                for (const Element& application :
                     record ? record.Children("AppliedToTxnRet") : std::vector<Element>{}) {
                    if (application.Text("TxnID") == id)
                        applied +=
                            application.Get("Amount").Or(0).Money() + application.Get("DiscountAmount").Or(0).Money();
                }
                const auto booked = paidBy.find(payment);
                unfollowed += (booked == paidBy.end() ? Currency{} : booked->second) - applied;
                about.logged.push_back(why);
            }
            if (unfollowed != Currency{} && hostPaid - paid == unfollowed &&
                (isAustralian || !isSameTotal || hostOpen - open == -unfollowed))
                about.facts.insert("differs by what the host booked of payments changed in QuickBooks since");
            // The discounts that QuickBooks holds on the invoice of the payments that the host booked.
            Currency discounts;
            for (const Element& payment : company.All("ReceivePayment")) {
                if (!paidBy.contains(IdOf(payment))) continue;
                for (const Element& application : payment.Children("AppliedToTxnRet")) {
                    if (application.Text("TxnID") == id) discounts += application.Get("DiscountAmount").Or(0).Money();
                }
            }
            if (discounts != Currency{} && paid - hostPaid == discounts)
                about.facts.insert("differs by the discounts of the payments that the host booked");
            about.was = hostPaid.ToFixed(2);
            about.is = paid.ToFixed(2);
            Fail(kInvoicePaid,
                 fmt::format("{}: the host holds {} paid and {} open, QuickBooks {} and {}", Describe(id),
                             hostPaid.ToFixed(2), hostOpen.ToFixed(2), paid.ToFixed(2), open.ToFixed(2)),
                 step, std::move(about));
        }
    }

    /// Whether the host holds a row of the payment.
    bool HoldsPayment(const std::string& payment) {
        return office.db.Exists(
            IsAustralian() ? Sql{"SELECT * FROM Payment WHERE QBLinkID = ?", payment}
                           : Sql{"SELECT * FROM transaction_table WHERE QBLinkID = ? AND flag_payment = 1", payment});
    }

    /// Whether the host holds the payment as one that it sent, rather than one that a fetch booked.
    bool IsSentByHost(const std::string& payment) {
        if (IsAustralian()) {
            return office.db.Exists(
                Sql{"SELECT * FROM Payment WHERE QBLinkID = ? AND (PayEnteredBy IS NULL OR PayEnteredBy <> 'KXQB')",
                    payment});
        }
        return HoldsPayment(payment) &&
               !office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBRECEIVED_" + payment});
    }

    /// Every number that QuickBooks gave each invoice, by which the Australian host's application rows name it.
    void NoteInvoiceNumbers() {
        for (const Element& invoice : company.All("Invoice"))
            m_invoiceNumbers[IdOf(invoice)].insert(invoice.Text("RefNumber"));
    }

    std::map<std::string, std::set<std::string>> m_invoiceNumbers;
    std::map<std::string, TypedSlip> m_typedSlips;    ///< by host key: the values last typed in the host
    std::map<std::string, TypedSlip> m_typedEntries;  ///< by QuickBooks id: the values last typed in QuickBooks

    // ---- End of time slips and invoices

    // ---- Fields that both sides hold, beside names and streets

    /// A phone number or an e-mail address of the host, by its contact, its address and its kind.
    struct Communication {
        std::string contact;
        std::string address;
        std::string link;
        std::string kind;
        std::string text;
    };

    std::map<std::string, Communication> CommunicationsOf() {
        std::map<std::string, Communication> held;
        for (const Recordset& row : office.db.Open(
                 Sql{"SELECT contact_id, address_id, QBLinkID, communication_type_id, description FROM communications "
                     "ORDER BY sort_order, communication_id"})) {
            Communication entry{row.Text("contact_id"), row.Text("address_id"), row.Text("QBLinkID"),
                                row.Text("communication_type_id"), row.Text("description")};
            held.emplace(entry.contact + " " + entry.address + " " + entry.kind, std::move(entry));
        }
        return held;
    }

    /// No phone number or e-mail address of the host changes that nobody typed, but into what a send or a fetch makes
    /// of it: a phone keeps its digits.
    void CheckUntouchedCommunications(const std::set<std::string>& touched, const std::string& step) {
        const std::map<std::string, Communication> now = CommunicationsOf();
        for (const auto& [key, was] : m_communicationsBefore) {
            if (was.text.empty() || touched.contains(was.contact) || touched.contains(was.address) ||
                touched.contains(was.link))
                continue;
            const auto found = now.find(key);
            const std::string is = found == now.end() ? "nothing" : found->second.text;
            const bool isEmail = was.kind == kEmailKind;
            if (isEmail ? is == was.text : DigitsOf(is) == DigitsOf(was.text)) continue;
            Fail(kUntouched,
                 fmt::format("host communications of contact {} ({}) was \"{}\", is \"{}\"", was.contact, was.kind,
                             was.text, is),
                 step,
                 {.side = "host",
                  .group = "communications",
                  .key = key,
                  .field = "description",
                  .was = was.text,
                  .is = is});
        }
    }

    /// Whether QuickBooks' first name of a vendor is the one that a send makes of the host's name where the host holds
    /// no first name: it follows that name, also one that QuickBooks' user typed and a fetch brought to the host.
    bool IsFirstNameOfVendorsName(const std::string& group, const std::string& key, const std::string& field,
                                  const std::string& value) {
        if (group != "Vendor" || field != "/FirstName" || value.empty()) return false;
        const Recordset contact = office.db.Open(Sql{"SELECT * FROM contact WHERE QB_ID = ?", key});
        if (contact.Eof()) return false;
        const Recordset address = office.db.Open(Sql{
            "SELECT first_name FROM address WHERE contact_id = ? AND mailing_flag = 1", contact.Text("contact_id")});
        if (!address.Eof() && !address.Text("first_name").empty()) return false;
        return value == Left(contact.Text("contact_name"), MaxLengthAt("VendorAddRq/VendorAdd/FirstName"));
    }

    /// Whether a rate or a price is what it follows: QuickBooks' price of an item the host's rate of its job code, as
    /// a send of the job codes gives it, also of an item that QuickBooks had first; and a project's job code the rate
    /// of the company's, as a fetch of the job codes passes it on.
    bool IsRateFollowed(const std::string& group, const std::string& key, const std::string& field,
                        const std::string& value) {
        if (!IsRate(field)) return false;
        std::vector<std::string> followed;
        if (group.starts_with("Item")) followed = HostRatesOf(key);
        if (group == "project_job_code") {
            for (const std::string& rate :
                 Column(Sql{"SELECT Code.bill_rate FROM pref_job_codes Code INNER JOIN project_job_code Project ON "
                            "Project.pref_job_code_id = Code.pref_job_code_id WHERE Project.project_job_code_id = ?",
                            key}))
                followed.push_back(MoneyText(rate.empty() ? "0" : rate));
        }
        return Contains(followed, MoneyText(value));
    }

    /// Once the office settled, each side holds what the other does of a linked record, where the SDK way's sends and
    /// fetches write every such value whole and nothing that the README keeps stands between them: a project's street
    /// lines that the host holds, the phones, and the rates of the company's job codes.
    void CheckSettledFields(const std::string& step);

    /// What the older row of an activity follows: the company's job code of its key or its link, and QuickBooks' price
    /// of its item.
    std::vector<std::string> RatesFollowedByActivity(const std::string& key) {
        const std::string link =
            office.db.Scalar(Sql{"SELECT QBLinkID FROM Activity WHERE ActivityID = ?", key}).Or(std::string()).Text();
        std::vector<std::string> rates =
            Column(Sql{"SELECT bill_rate FROM pref_job_codes WHERE pref_job_code_id = ? OR (QBLinkID = ? AND ? <> '')",
                       key, link, link});
        if (const Element item = company.Find("ItemService", link)) rates.push_back(PriceOf(item));
        return rates;
    }

public:
    /// The rates and amounts that the host's rows linked to the item hold, to the cent.
    std::vector<std::string> HostRatesOf(const std::string& id) {
        std::vector<std::string> rates;
        for (const Sql& query : {Sql{"SELECT bill_rate FROM pref_job_codes WHERE QBLinkID = ?", id},
                                 Sql{"SELECT bill_rate FROM project_job_code WHERE QBLinkID = ?", id},
                                 Sql{"SELECT AC_BillRate FROM Activity WHERE QBLinkID = ?", id},
                                 Sql{"SELECT default_amount FROM account_code WHERE QBLinkID = ?", id},
                                 Sql{"SELECT ExpCost FROM Expense WHERE QBLinkID = ?", id}}) {
            for (const std::string& rate : Column(query)) rates.push_back(MoneyText(rate.empty() ? "0" : rate));
        }
        return rates;
    }

    /// The names and ids of the records that the plan deleted in QuickBooks while host rows were linked to them, and
    /// the names of the items that it deleted or moved there.
    std::set<std::string> deletedWhileInUse;
    std::set<std::string> deletedOrMoved;

private:
    Plan m_plan;
    Mode m_mode = Mode::Off;  ///< the options of the steps from now on
    std::string m_side;       ///< of the edit being played: "host", "QuickBooks", or "both"
    std::map<std::string, std::map<std::string, DateTime>> m_editedAt;  ///< by record, then side: its last edit
    std::string m_at = "the seeding";                                   ///< the edit or the step being played
    int m_checks = 0;
    int m_vendorBillsFetched = -1;  ///< the last check after a fetch of vendor bills
    std::map<std::string, SeenLine> m_lines;
    std::set<std::string> m_reportedGone;
    /// The copies on which a gone line that was reported was held.
    std::set<std::string> m_blamedCopies;
    std::set<std::string> m_rowed;  ///< the bill lines that a host row was ever seen to hold
    std::set<std::string> m_slipsMadeInHost;
    std::set<std::string> m_rowsAtStart;  ///< "table key" of the bill rows that the sample office starts with
    std::vector<Failure> m_failures;
    std::map<std::string, std::set<std::string>> m_protected;
    std::vector<Touch> m_touches;
    std::map<std::string, trip::Watch> m_watches;
    std::map<std::string, Currency> m_booked;
    std::set<std::string> m_typedAsStreet;
    std::map<std::string, Communication> m_communicationsBefore;  ///< of the step being played, before its transfers
};

// ---- Edits

/// The values that a user types into a street, line by line.
std::vector<std::vector<std::string>> Streets(const std::string& company, const std::string& name) {
    return {
        {"21 Harbour View", ""},
        {"500 New Road", "Floor 2"},
        {"", ""},
        {"1400 Commonwealth Avenue, Building C, Suite 1207, Rear Entrance", ""},
        {company, "7 Dock Street"},
        {name, "9 Quay Lane"},
        {"3 Mill Lane\r\nUnit 4", ""},
        {"18 Rue Émile Zola", "Bâtiment B"},
        {"4 Tide\vRow", "Annexe"},
    };
}

/// How a QuickBooks user's edit of a record's fields goes in: with the record's new stamps.
void ChangeInQuickBooks(Trip& trip, const std::string& id, const RecordFields& fields) {
    trip.company.Change(id, fields);
}

/// The host's contacts of a type, as (contact key, name), in a fixed order.
std::vector<std::pair<std::string, std::string>> Contacts(Trip& trip, const char* type) {
    std::vector<std::pair<std::string, std::string>> contacts;
    for (const Recordset& row : trip.office.db.Open(Sql{
             "SELECT contact_id, contact_name FROM contact WHERE contact_type = ? ORDER BY contact_name, contact_id",
             std::string(type)})) {
        contacts.emplace_back(row.Text("contact_id"), row.Text("contact_name"));
    }
    return contacts;
}

/// The client's billing address, or the vendor's mailing address: the one that is sent.
std::string AddressOf(Trip& trip, const std::string& contact, bool isVendor) {
    return trip.office.db
        .Scalar(isVendor ? Sql{"SELECT address_id FROM address WHERE contact_id = ? AND mailing_flag = 1", contact}
                         : Sql{"SELECT address_id FROM address WHERE contact_id = ? AND billing_flag = 1", contact})
        .Or(std::string())
        .Text();
}

std::vector<std::string> HostStreet(Trip& trip, const std::string& address) {
    const Recordset row =
        trip.office.db.Open(Sql{"SELECT address1, address2 FROM address WHERE address_id = ?", address});
    if (row.Eof()) return {};
    return {row.Text("address1"), row.Text("address2")};
}

std::vector<std::string> QuickBooksLines(Trip& trip, std::string_view kind, const std::string& id, const char* block) {
    return QuickBooksLinesOf(trip.company.Find(kind, id), block);
}

// ---- Edits of phones, of employees' places, of projects' streets, and of rates and prices

/// A client, a vendor or an employee of the host: its contact, the address that its sends read and its fetches write,
/// and the record that QuickBooks holds of it.
struct Person {
    std::string contact;
    std::string name;
    std::string address;
    std::string link;
    std::string kind;  ///< of QuickBooks: "Customer", "Vendor" or "Employee"
    enTables table{};
};

const char* const kPersonKinds[] = {"Customer", "Vendor", "Employee"};

enTables TableOfPerson(std::string_view kind) {
    return kind == "Customer" ? enClients : kind == "Vendor" ? enVendors : enEmployees;
}

/// The host's link to the record of a person of that kind.
std::string LinkOfPerson(Trip& trip, std::string_view kind, const std::string& contact) {
    const Sql query = kind == "Customer" ? Sql{"SELECT QBLinkID FROM contact WHERE contact_id = ?", contact}
                      : kind == "Vendor" ? Sql{"SELECT QB_ID FROM contact WHERE contact_id = ?", contact}
                                         : Sql{"SELECT QBLinkID FROM user_table WHERE contact_id = ?", contact};
    return trip.office.db.Scalar(query).Or(std::string()).Text();
}

/// The host's contact of the record of that kind and id; empty where the host has none.
std::string ContactOfRecord(Trip& trip, std::string_view kind, const std::string& id) {
    const Sql query = kind == "Customer" ? Sql{"SELECT contact_id FROM contact WHERE QBLinkID = ?", id}
                      : kind == "Vendor" ? Sql{"SELECT contact_id FROM contact WHERE QB_ID = ?", id}
                                         : Sql{"SELECT contact_id FROM user_table WHERE QBLinkID = ?", id};
    return trip.office.db.Scalar(query).Or(std::string()).Text();
}

std::vector<Person> People(Trip& trip, std::string_view kind) {
    const char* type = kind == "Customer" ? "Client" : kind == "Vendor" ? "Vendor" : "Employee";
    std::vector<Person> people;
    for (const auto& [contact, name] : Contacts(trip, type)) {
        people.push_back({contact, name, AddressOf(trip, contact, kind != "Customer"),
                          LinkOfPerson(trip, kind, contact), std::string(kind), TableOfPerson(kind)});
    }
    return people;
}

/// The digits of the phone of the host's address.
std::string HostPhoneOf(Trip& trip, const std::string& address) {
    if (address.empty()) return {};
    const std::vector<std::string> numbers =
        trip.Column(Sql{"SELECT description FROM communications WHERE address_id = ? AND communication_type_id = ? "
                        "ORDER BY sort_order, communication_id",
                        address, kPhoneKind});
    return numbers.empty() ? std::string() : DigitsOf(numbers.front());
}

/// A phone number typed in the host, for a client, a vendor or an employee. The Australian sends read no phones.
void HostPhone(Trip& trip, Draw& draw) {
    const std::string_view kind = kPersonKinds[draw.Below(std::size(kPersonKinds))];
    const std::vector<Person> people = People(trip, kind);
    if (people.empty()) return;
    const Person& person = people[draw.Below(people.size())];
    if (person.address.empty()) return;
    const std::string number = fmt::format("207 555 {:04}", draw.Below(10000));
    const std::vector<std::string> entries = trip.Column(
        Sql{"SELECT communication_id FROM communications WHERE address_id = ? AND communication_type_id = ?",
            person.address, kPhoneKind});
    if (entries.empty()) {
        // The host marks a client's entries that wait for its link.
        trip.office.Add("communications", "communication_id",
                        {{"qz_client_id", 1},
                         {"contact_id", person.contact},
                         {"address_id", person.address},
                         {"communication_type_id", kPhoneKind},
                         {"system_type_id", 1},
                         {"sort_order", 1},
                         {"description", number},
                         {"QBLinkID", kind != "Customer"    ? Value()
                                      : person.link.empty() ? Value("DUMMY")
                                                            : Value(person.link)}});
    } else {
        trip.office.db.Execute(
            Sql{"UPDATE communications SET description = ? WHERE address_id = ? AND communication_type_id = ?", number,
                person.address, kPhoneKind});
    }
    trip.office.db.Execute(
        Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?", trip.HostNow(), person.contact});
    trip.Protect("contact", person.contact);
    trip.Touched(person.contact, {person.table}, person.link);
    trip::Watch watch{.what = fmt::format("the phone of {} {}, typed in the host", person.kind, person.name),
                      .isTypedInHost = true,
                      .table = person.table,
                      .wasLinked = !person.link.empty(),
                      .typed = {DigitsOf(number)},
                      .here = [&trip, address = person.address] { return Lines({HostPhoneOf(trip, address)}); },
                      .link = person.link,
                      .edit = "phone of " + person.kind};
    if (!trip.IsAustralian()) {
        watch.there = [&trip, person] {
            const Element record = trip.company.Find(person.kind, LinkOfPerson(trip, person.kind, person.contact));
            return Lines({record ? DigitsOf(record.Text("Phone")) : std::string()});
        };
    }
    trip.Watch(person.contact, std::move(watch));
}

/// A phone number typed in QuickBooks, for a customer, a vendor or an employee. The Australian fetches write phones
/// into the older tables alone.
void QuickBooksPhone(Trip& trip, Draw& draw) {
    const std::string kind = kPersonKinds[draw.Below(std::size(kPersonKinds))];
    std::vector<Element> records;
    for (const Element& record : trip.company.All(kind)) {
        if (!record.Has("ParentRef")) records.push_back(record);
    }
    if (records.empty()) return;
    const Element& record = records[draw.Below(records.size())];
    const std::string id = IdOf(record);
    const std::string number = fmt::format("(207) 555-{:04}", draw.Below(10000));
    ChangeInQuickBooks(trip, id, {{"Phone", number}});
    const std::string contact = ContactOfRecord(trip, kind, id);
    trip.Touched(id, {TableOfPerson(kind)});
    trip::Watch watch{.what = fmt::format("the phone of {} {}, typed in QuickBooks", kind, record.Text("Name")),
                      .isTypedInHost = false,
                      .table = TableOfPerson(kind),
                      .wasLinked = !contact.empty(),
                      .typed = {DigitsOf(number)},
                      .here =
                          [&trip, kind, id] {
                              const Element now = trip.company.Find(kind, id);
                              return Lines({now ? DigitsOf(now.Text("Phone")) : std::string()});
                          },
                      .link = id,
                      .edit = "phone of " + kind};
    if (!trip.IsAustralian() && !contact.empty()) {
        watch.there = [&trip, contact, kind] {
            return Lines({HostPhoneOf(trip, AddressOf(trip, contact, kind != "Customer"))});
        };
    }
    trip.Watch(contact.empty() ? id : contact, std::move(watch));
}

/// An employee's city, state and postal code typed in the host or in QuickBooks. The British edition takes no county
/// of an employee.
void PlaceOfEmployee(Trip& trip, Draw& draw, bool isTypedInHost) {
    const std::vector<std::vector<std::string>> places = {
        {"Bath", "Somerset", "BA1 1AA"}, {"Saint-Étienne", "Loire", "42000"}, {"Wellington", "WGN", "6011"}};
    std::vector<std::string> place = draw.Of(places);
    const bool hasState = trip.country != "UK";
    const auto hostPlace = [&trip, hasState](const std::string& contact) {
        const Recordset row = trip.office.db.Open(
            Sql{"SELECT city, state, zip FROM address WHERE contact_id = ? AND mailing_flag = 1", contact});
        if (row.Eof()) return std::vector<std::string>{};
        return hasState ? Lines({row.Text("city"), row.Text("state"), row.Text("zip")})
                        : Lines({row.Text("city"), row.Text("zip")});
    };
    const std::string state = "EmployeeAddress/" + StateLine(trip.country);
    const auto quickBooksPlace = [&trip, state, hasState](const std::string& id) {
        const Element employee = trip.company.Find("Employee", id);
        if (!employee) return std::vector<std::string>{};
        const std::string city = employee.Text("EmployeeAddress/City");
        const std::string zip = employee.Text("EmployeeAddress/PostalCode");
        return hasState ? Lines({city, employee.Text(state), zip}) : Lines({city, zip});
    };
    const std::vector<std::string> typed = hasState ? place : Lines({place[0], place[2]});
    if (isTypedInHost) {
        const std::vector<Person> people = People(trip, "Employee");
        if (people.empty()) return;
        const Person& person = people[draw.Below(people.size())];
        if (person.address.empty()) return;
        trip.office.db.Execute(Sql{"UPDATE address SET city = ?, state = ?, zip = ? WHERE address_id = ?", place[0],
                                   hasState ? place[1] : std::string(), place[2], person.address});
        trip.office.db.Execute(
            Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?", trip.HostNow(), person.contact});
        trip.Protect("contact", person.contact);
        trip.Touched(person.contact, {enEmployees}, person.link);
        trip.Watch(
            person.contact,
            {.what = "the city, state and postal code of employee " + person.name + ", typed in the host",
             .isTypedInHost = true,
             .table = enEmployees,
             .wasLinked = !person.link.empty(),
             .typed = typed,
             .here = [hostPlace, contact = person.contact] { return hostPlace(contact); },
             .there = [&trip, quickBooksPlace,
                       contact = person.contact] { return quickBooksPlace(LinkOfPerson(trip, "Employee", contact)); },
             .link = person.link,
             .edit = "city of employee"});
        return;
    }
    const std::vector<Element> employees = trip.company.All("Employee");
    if (employees.empty()) return;
    const Element& employee = employees[draw.Below(employees.size())];
    const std::string id = IdOf(employee);
    RecordFields fields = {{"EmployeeAddress/City", place[0]}, {"EmployeeAddress/PostalCode", place[2]}};
    if (hasState) fields.push_back({state, place[1]});
    ChangeInQuickBooks(trip, id, fields);
    const std::string contact = ContactOfRecord(trip, "Employee", id);
    trip.Touched(id, {enEmployees});
    trip::Watch watch{
        .what = "the city, state and postal code of employee " + employee.Text("Name") + ", typed in QuickBooks",
        .isTypedInHost = false,
        .table = enEmployees,
        .wasLinked = !contact.empty(),
        .typed = typed,
        .here = [quickBooksPlace, id] { return quickBooksPlace(id); },
        .link = id,
        .edit = "city of employee"};
    // The Australian fetch writes an employee into the older table of staff and vendors.
    if (!trip.IsAustralian() && !contact.empty()) watch.there = [hostPlace, contact] { return hostPlace(contact); };
    trip.Watch(contact.empty() ? id : contact, std::move(watch));
}

/// The two street lines of a project's address.
std::vector<std::string> ProjectStreetOf(Trip& trip, const std::string& project) {
    const Recordset row = trip.office.db.Open(
        Sql{"SELECT project_address1, project_address2 FROM project_address WHERE project_id = ?", project});
    if (row.Eof()) return {};
    return {row.Text("project_address1"), row.Text("project_address2")};
}

std::vector<std::string> JobStreetOf(Trip& trip, const std::string& id) {
    const Element job = trip.company.Find("Customer", id);
    if (!job) return {};
    return {job.Text("ShipAddress/Addr1"), job.Text("ShipAddress/Addr2")};
}

/// A project's street typed in the host, or its job's in QuickBooks. A send leaves out a line that the host holds
/// empty, so both lines are typed.
void ProjectStreet(Trip& trip, Draw& draw, bool isTypedInHost) {
    const std::vector<std::vector<std::string>> streets = {
        {"14 Gallery Walk", "Level 3"}, {"2 Station Approach", "Gate B"}, {"Unit 9, Tannery Yard", "Rear Entrance"}};
    const std::vector<std::string> lines = draw.Of(streets);
    if (isTypedInHost) {
        const std::vector<std::string> projects = trip.Column(
            Sql{"SELECT Project.project_id FROM Project INNER JOIN project_address ON "
                "project_address.project_id = Project.project_id ORDER BY project_name, Project.project_id"});
        if (projects.empty()) return;
        const std::string project = projects[draw.Below(projects.size())];
        const Recordset row = trip.office.Read({"Project", "project_id", project});
        trip.office.db.Execute(
            Sql{"UPDATE project_address SET project_address1 = ?, project_address2 = ? WHERE project_id = ?", lines[0],
                lines[1], project});
        trip.office.db.Execute(Sql{"UPDATE Project SET modify_date = ? WHERE project_id = ?", trip.HostNow(), project});
        const std::string link = row.Text("QBLinkID");
        trip.Protect("Project", project);
        trip.Touched(project, {enProjects}, link);
        // A name that QuickBooks' user gave the job meanwhile comes only after the modify that this edit brings, as the
        // modifies send no name.
        if (const Element job = trip.company.Find("Customer", link);
            job && job.Text("Name") != row.Text("project_name"))
            trip.TouchedUntilSettled(link);
        trip.Watch(
            project,
            {.what = "the street of project " + row.Text("project_name") + ", typed in the host",
             .isTypedInHost = true,
             .table = enProjects,
             .wasLinked = !link.empty(),
             .typed = lines,
             .here = [&trip, project] { return ProjectStreetOf(trip, project); },
             // A project goes to QuickBooks only once its client is there.
             .there =
                 [&trip, project, lines] {
                     const std::string linked = trip.office.Read({"Project", "project_id", project}).Text("QBLinkID");
                     const bool isClientSent =
                         !trip.Column(Sql{"SELECT contact.QBLinkID FROM contact INNER JOIN Project ON "
                                          "Project.contact_id = contact.contact_id WHERE Project.project_id = ? AND "
                                          "contact.QBLinkID <> ''",
                                          project})
                              .empty();
                     return linked.empty() && !isClientSent ? lines : JobStreetOf(trip, linked);
                 },
             .link = link,
             .edit = "street of project"});
        return;
    }
    // A phase's job takes its project's address with every send of the phases: only a project's job keeps its own.
    std::vector<Element> jobs;
    for (const Element& record : trip.company.All("Customer")) {
        const Element parent =
            record.Has("ParentRef") ? trip.company.Find("Customer", record.Text("ParentRef/ListID")) : Element();
        if (parent && !parent.Has("ParentRef") &&
            !trip.office.db.Exists(Sql{"SELECT * FROM project_phase WHERE QBLinkID = ?", IdOf(record)}))
            jobs.push_back(record);
    }
    if (jobs.empty()) return;
    const Element& job = jobs[draw.Below(jobs.size())];
    const std::string id = IdOf(job);
    ChangeInQuickBooks(trip, id, {{"ShipAddress/Addr1", lines[0]}, {"ShipAddress/Addr2", lines[1]}});
    trip.Touched(id, {enProjects, enPhases});
    const std::string project =
        trip.office.db.Scalar(Sql{"SELECT project_id FROM Project WHERE QBLinkID = ?", id}).Or(std::string()).Text();
    trip::Watch watch{.what = "the street of job " + job.Text("FullName") + ", typed in QuickBooks",
                      .isTypedInHost = false,
                      .table = enProjects,
                      .wasLinked = !project.empty(),
                      .typed = lines,
                      .here = [&trip, id] { return JobStreetOf(trip, id); },
                      .link = id,
                      .edit = "street of job"};
    // The Australian fetch writes a project's street into the older columns of its row.
    if (!trip.IsAustralian() && !project.empty())
        watch.there = [&trip, project] { return ProjectStreetOf(trip, project); };
    trip.Watch(project.empty() ? id : project, std::move(watch));
}

std::string HostRateOfCode(Trip& trip, const std::string& code) {
    const Value rate =
        trip.office.db.Scalar(Sql{"SELECT bill_rate FROM pref_job_codes WHERE pref_job_code_id = ?", code});
    return rate.IsNull() ? std::string() : MoneyText(rate.Text());
}

/// A job code's rate typed in the host reaches its item's price.
void WatchRate(Trip& trip, const std::string& code, const std::string& link, int rate) {
    trip.Watch(
        code,
        {.what = "the rate of job code " + code + ", typed in the host",
         .isTypedInHost = true,
         .table = enActivities,
         .wasLinked = !link.empty(),
         .typed = {MoneyText(std::to_string(rate))},
         .here = [&trip, code] { return Lines({HostRateOfCode(trip, code)}); },
         .there =
             [&trip, code] {
                 const std::string id = trip.office.Read({"pref_job_codes", "pref_job_code_id", code}).Text("QBLinkID");
                 const Element item = trip.company.Find("ItemService", id);
                 return Lines({item ? PriceOf(item) : std::string()});
             },
         .link = link,
         .edit = "rate of job code"});
}

/// An item's price typed in QuickBooks reaches its job code's rate. The Australian fetch writes it into the older
/// table of activities.
/// The host's row that a fetch gives an item's price to: the first project's code linked to the item, else the
/// company's code; and whether it is a project's.
std::pair<std::string, bool> PricedCodeOf(Trip& trip, const std::string& id) {
    const std::string projectCode =
        trip.office.db.Scalar(Sql{"SELECT project_job_code_id FROM project_job_code WHERE QBLinkID = ?", id})
            .Or(std::string())
            .Text();
    if (!projectCode.empty()) return {projectCode, true};
    return {trip.office.db.Scalar(Sql{"SELECT pref_job_code_id FROM pref_job_codes WHERE QBLinkID = ?", id})
                .Or(std::string())
                .Text(),
            false};
}

void WatchPrice(Trip& trip, const std::string& id, int price) {
    const std::string code = PricedCodeOf(trip, id).first;
    trip::Watch watch{.what = "the price of item " + id + ", typed in QuickBooks",
                      .isTypedInHost = false,
                      .table = enActivities,
                      .wasLinked = !code.empty(),
                      .typed = {MoneyText(std::to_string(price))},
                      .here =
                          [&trip, id] {
                              const Element item = trip.company.Find("ItemService", id);
                              return Lines({item ? PriceOf(item) : std::string()});
                          },
                      .link = id,
                      .edit = "price of item"};
    if (!trip.IsAustralian() && !code.empty()) {
        // A fetch of the expense log may give the item a project's code meanwhile, which the price then goes to.
        watch.there = [&trip, id] {
            const auto [priced, isProjects] = PricedCodeOf(trip, id);
            if (!isProjects) return Lines({HostRateOfCode(trip, priced)});
            const Value rate = trip.office.db.Scalar(
                Sql{"SELECT bill_rate FROM project_job_code WHERE project_job_code_id = ?", priced});
            return Lines({rate.IsNull() ? std::string() : MoneyText(rate.Text())});
        };
    }
    trip.Watch(code.empty() ? id : code, std::move(watch));
}

/// Once the office settled, each side holds what the other does of a linked record, where the SDK way's sends and
/// fetches write every such value whole and nothing that the README keeps stands between them: a project's street
/// lines that the host holds, the phones, and the rates of the company's job codes.
void Trip::CheckSettledFields(const std::string& step) {
    // The Australian fetches write the older tables, which its sends do not read; and what nothing may overwrite stays
    // on its side.
    if (IsAustralian() || IsNeverOverwrite()) return;
    const auto differ = [&](const std::string& what, const std::string& host, const std::string& quickBooks,
                            About about = {}) {
        about.was = host;
        about.is = quickBooks;
        Fail(kSettledSame, fmt::format("{}: the host holds \"{}\", QuickBooks \"{}\"", what, host, quickBooks), step,
             std::move(about));
    };
    for (const Recordset& row :
         office.db.Open(Sql{"SELECT project_name, QBLinkID, project_address1, project_address2 FROM Project "
                            "INNER JOIN project_address ON project_address.project_id = Project.project_id"})) {
        const Element job = company.Find("Customer", row.Text("QBLinkID"));
        if (!job) continue;
        for (const auto& [column, field] :
             {std::pair{"project_address1", "ShipAddress/Addr1"}, {"project_address2", "ShipAddress/Addr2"}}) {
            if (row.Text(column).empty() || row.Text(column) == job.Text(field)) continue;
            About about{.side = "host", .group = "project_address", .field = column};
            // The host's user typed the street, and QuickBooks' user changed the job after that.
            const auto edited = m_editedAt.find(row.Text("QBLinkID"));
            if (edited != m_editedAt.end() && edited->second.contains("host") &&
                edited->second.contains("QuickBooks") && edited->second.at("QuickBooks") > edited->second.at("host"))
                about.facts.insert("changed in QuickBooks after the host");
            differ("the street of project " + row.Text("project_name"), row.Text(column), job.Text(field),
                   std::move(about));
        }
    }
    for (const std::string_view kind : kPersonKinds) {
        for (const Person& person : People(*this, kind)) {
            const Element record = company.Find(kind, person.link);
            if (!record) continue;
            const std::string host = HostPhoneOf(*this, person.address);
            const std::string quickBooks = DigitsOf(record.Text("Phone"));
            if (host != quickBooks) differ("the phone of " + person.kind + " " + person.name, host, quickBooks);
        }
    }
    for (const Recordset& row : office.db.Open(Sql{"SELECT description, bill_rate, QBLinkID FROM pref_job_codes"})) {
        const Element item = company.Find("ItemService", row.Text("QBLinkID"));
        // A project's code linked to the item takes its price; an item priced by a percentage keeps it.
        if (!item || item.Has("SalesOrPurchase/PricePercent") ||
            office.db.Exists(Sql{"SELECT * FROM project_job_code WHERE QBLinkID = ?", row.Text("QBLinkID")}))
            continue;
        // A fetch gives an item without a price the rate 0.
        const std::string host = MoneyText(row.Text("bill_rate"));
        const std::string price = PriceOf(item).empty() ? MoneyText("0") : PriceOf(item);
        if (host != price) differ("the rate of job code " + row.Text("description"), host, price);
    }
}

/// A client's or a vendor's street retyped in the host.
void HostStreetEdit(Trip& trip, Draw& draw, bool isVendor) {
    const auto contacts = Contacts(trip, isVendor ? "Vendor" : "Client");
    if (contacts.empty()) return;
    const auto& [contact, name] = contacts[draw.Below(contacts.size())];
    const std::string address = AddressOf(trip, contact, isVendor);
    if (address.empty()) return;
    const Recordset row = trip.office.Read({"contact", "contact_id", contact});
    std::string company = trip.office.db.Scalar(Sql{"SELECT company_name FROM address WHERE address_id = ?", address})
                              .Or(std::string())
                              .Text();
    if (company.empty()) company = name;
    const std::vector<std::string> lines = draw.Of(Streets(company, name));
    trip.office.db.Execute(Sql{"UPDATE address SET address1 = ?, address2 = ?, company_name = ? WHERE address_id = ?",
                               lines[0], lines[1], company, address});
    trip.office.db.Execute(Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?", trip.HostNow(), contact});
    const std::string link = row.Text(isVendor ? "QB_ID" : "QBLinkID");
    if (!isVendor) {
        // A client that a fetch brought in has its row of the older table under a key of its own.
        trip.office.db.Execute(
            Sql{"UPDATE Client SET ClientStreet = ?, ClientStreet2 = ?, LastUpdated = ? WHERE "
                "ClientID = ? OR (QBLinkID = ? AND ? <> '')",
                lines[0], lines[1], trip.HostNow(), contact, link, link});
    }
    const enTables table = isVendor ? enVendors : enClients;
    trip.Touched(contact, {table}, link);
    trip.Protect("contact", contact);
    const bool isPlain = std::ranges::all_of(lines, [](const std::string& line) {
        return line.size() <= 41 && line.find_first_of("\r\n\v") == std::string::npos;
    });
    if (!isPlain) trip.TouchedUntilSettled(contact);
    if (lines[0] == company || lines[0] == name) trip.TypedAsStreet(lines[0]);
    trip::Watch watch{
        .what = fmt::format("the street of {} {}, typed in the host", isVendor ? "vendor" : "client", name),
        .isTypedInHost = true,
        .table = table,
        .wasLinked = !link.empty(),
        .typed = lines,
        .here = [&trip, address] { return HostStreet(trip, address); },
        .thereInOrder = false,
        .link = link,
        .edit = isVendor ? "street of vendor" : "street of client",
        .company = company};
    if (isPlain) {
        watch.there = [&trip, contact, isVendor] {
            const std::string id =
                trip.office.Read({"contact", "contact_id", contact}).Text(isVendor ? "QB_ID" : "QBLinkID");
            return QuickBooksLines(trip, isVendor ? "Vendor" : "Customer", id,
                                   isVendor ? "VendorAddress" : "BillAddress");
        };
    }
    trip.Watch(contact, std::move(watch));
}

/// A customer's or a vendor's address retyped in QuickBooks, one line or all of them.
void QuickBooksStreetEdit(Trip& trip, Draw& draw, bool isVendor) {
    const std::vector<Element> all = trip.company.All(isVendor ? "Vendor" : "Customer");
    std::vector<Element> records;
    for (const Element& record : all) {
        if (!record.Has("ParentRef")) records.push_back(record);
    }
    if (records.empty()) return;
    const Element& record = records[draw.Below(records.size())];
    const std::string id = IdOf(record);
    const char* block = isVendor ? "VendorAddress" : "BillAddress";
    const std::string company = record.Text("CompanyName");
    std::vector<std::string> lines = draw.Of(Streets(company, record.Text("Name")));
    const bool isPlain = lines[0] != company && lines[0] != record.Text("Name") &&
                         std::ranges::all_of(lines, [](const std::string& line) {
                             return line.size() <= 41 && line.find_first_of("\r\n\v") == std::string::npos;
                         });
    RecordFields fields;
    for (int line = 1; line <= 3; ++line) {
        const std::string text = line <= 2 ? lines[line - 1] : std::string();
        fields.push_back({fmt::format("{}/Addr{}", block, line), text.empty() ? kNull : Value(text)});
    }
    if (std::ranges::all_of(lines, &std::string::empty)) fields.push_back({fmt::format("{}/City", block), kNull});
    ChangeInQuickBooks(trip, id, fields);
    const std::string contact = trip.office.db
                                    .Scalar(isVendor ? Sql{"SELECT contact_id FROM contact WHERE QB_ID = ?", id}
                                                     : Sql{"SELECT contact_id FROM contact WHERE QBLinkID = ?", id})
                                    .Or(std::string())
                                    .Text();
    trip.Touched(id, {isVendor ? enVendors : enClients});
    if (!isPlain) {
        trip.TouchedUntilSettled(id);
        trip.Unwatch(contact.empty() ? id : contact);
        return;
    }
    std::erase(lines, std::string());
    trip::Watch watch{.what = fmt::format("the street of {} {}, typed in QuickBooks", isVendor ? "vendor" : "customer",
                                          record.Text("Name")),
                      .isTypedInHost = false,
                      .table = isVendor ? enVendors : enClients,
                      .wasLinked = !contact.empty(),
                      .typed = lines,
                      .here = [&trip, id, block,
                               isVendor] { return QuickBooksLines(trip, isVendor ? "Vendor" : "Customer", id, block); },
                      .link = id,
                      .edit = isVendor ? "street of vendor" : "street of customer"};
    // An answer leaves out the lines that a record does not have, and a fetch keeps the host's where one is left out.
    if (!trip.IsAustralian() && !contact.empty() && !lines.empty()) {
        watch.there = [&trip, contact, isVendor] {
            std::vector<std::string> held = HostStreet(trip, AddressOf(trip, contact, isVendor));
            std::erase(held, std::string());
            return held;
        };
    }
    trip.Watch(contact.empty() ? id : contact, std::move(watch));
}

/// A vendor's city, state and postal code typed in the host or in QuickBooks.
void CityOfVendor(Trip& trip, Draw& draw, bool isTypedInHost) {
    const std::vector<std::vector<std::string>> places = {
        {"Bath", "Somerset", "BA1 1AA"}, {"Saint-Étienne", "Loire", "42000"}, {"Wellington", "WGN", "6011"}};
    const std::vector<std::string> place = draw.Of(places);
    const auto hostPlace = [&trip](const std::string& contact) {
        const Recordset row = trip.office.db.Open(
            Sql{"SELECT city, state, zip FROM address WHERE contact_id = ? AND mailing_flag = 1", contact});
        return row.Eof() ? std::vector<std::string>{} : Lines({row.Text("city"), row.Text("state"), row.Text("zip")});
    };
    const std::string state = "VendorAddress/" + StateLine(trip.country);
    const auto quickBooksPlace = [&trip, state](const std::string& id) {
        const Element vendor = trip.company.Find("Vendor", id);
        if (!vendor) return std::vector<std::string>{};
        return Lines({vendor.Text("VendorAddress/City"), vendor.Text(state), vendor.Text("VendorAddress/PostalCode")});
    };
    if (isTypedInHost) {
        const auto vendors = Contacts(trip, "Vendor");
        if (vendors.empty()) return;
        const auto& [contact, name] = vendors[draw.Below(vendors.size())];
        const std::string address = AddressOf(trip, contact, true);
        if (address.empty()) return;
        trip.office.db.Execute(Sql{"UPDATE address SET city = ?, state = ?, zip = ? WHERE address_id = ?", place[0],
                                   place[1], place[2], address});
        trip.office.db.Execute(Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?", trip.HostNow(), contact});
        const std::string link = trip.office.Read({"contact", "contact_id", contact}).Text("QB_ID");
        trip.Touched(contact, {enVendors}, link);
        trip.Protect("contact", contact);
        trip.Watch(contact,
                   {.what = "the city, state and postal code of vendor " + name + ", typed in the host",
                    .isTypedInHost = true,
                    .table = enVendors,
                    .wasLinked = !link.empty(),
                    .typed = place,
                    .here = [hostPlace, contact] { return hostPlace(contact); },
                    .there =
                        [&trip, quickBooksPlace, contact] {
                            return quickBooksPlace(trip.office.Read({"contact", "contact_id", contact}).Text("QB_ID"));
                        },
                    .link = link,
                    .edit = "city of vendor"});
        return;
    }
    const std::vector<Element> vendors = trip.company.All("Vendor");
    if (vendors.empty()) return;
    const Element& vendor = vendors[draw.Below(vendors.size())];
    const std::string id = IdOf(vendor);
    // QuickBooks takes no city without a line above it.
    RecordFields fields = {{"VendorAddress/City", place[0]}, {state, place[1]}, {"VendorAddress/PostalCode", place[2]}};
    if (!vendor.Has("VendorAddress/Addr1")) fields.push_back({"VendorAddress/Addr1", vendor.Text("Name")});
    ChangeInQuickBooks(trip, id, fields);
    const std::string contact =
        trip.office.db.Scalar(Sql{"SELECT contact_id FROM contact WHERE QB_ID = ?", id}).Or(std::string()).Text();
    trip.Touched(id, {enVendors});
    if (!vendor.Has("VendorAddress/Addr1")) {
        trip.TouchedUntilSettled(id);
        trip.Unwatch(contact.empty() ? id : contact);
        return;
    }
    trip::Watch watch{
        .what = "the city, state and postal code of vendor " + vendor.Text("Name") + ", typed in QuickBooks",
        .isTypedInHost = false,
        .table = enVendors,
        .wasLinked = !contact.empty(),
        .typed = place,
        .here = [quickBooksPlace, id] { return quickBooksPlace(id); },
        .link = id,
        .edit = "city of vendor"};
    // The Australian fetch writes a vendor into the older table of staff and vendors.
    if (trip.IsAustralian()) {
        watch.wasLinked = trip.office.db.Exists(Sql{"SELECT * FROM Employee WHERE QBLinkID = ?", id});
        watch.there = [&trip, id] {
            const Recordset row =
                trip.office.db.Open(Sql{"SELECT EmpCity, EmpState, EmpZip FROM Employee WHERE QBLinkID = ?", id});
            return row.Eof() ? std::vector<std::string>{}
                             : Lines({row.Text("EmpCity"), row.Text("EmpState"), row.Text("EmpZip")});
        };
    } else if (!contact.empty()) {
        watch.there = [hostPlace, contact] { return hostPlace(contact); };
    }
    trip.Watch(contact.empty() ? id : contact, std::move(watch));
}

/// An employee whose first or last name the host's user leaves out.
void HostNamelessEmployee(Trip& trip, Draw& draw) {
    const auto employees = Contacts(trip, "Employee");
    const bool clearFirst = draw.Below(3) != 0;
    if (draw.Below(3) == 0 || employees.empty()) {
        const std::string first = clearFirst ? "" : "Ines";
        const std::string last = clearFirst ? fmt::format("Okafor{}", draw.Below(90)) : "";
        const HostRow user = trip.office.AddEmployee(first, last);
        const std::string contact = trip.office.Read(user).Text("contact_id");
        const std::string whole = clearFirst ? "Ada " + last : "Ines Moreau";
        trip.office.db.Execute(Sql{"UPDATE contact SET contact_name = ? WHERE contact_id = ?", whole, contact});
        trip.office.db.Execute(Sql{"UPDATE user_table SET clc_user_name = ? WHERE user_id = ?", whole, user.key});
        if (trip.IsAustralian()) {
            trip.office.Add("Employee", "EmployeeID",
                            {{"EmployeeID", user.key}, {"IsSub", 0}, {"EmpFName", first}, {"EmpLName", last}});
            trip.Protect("Employee", user.key);
        }
        trip.Protect("contact", contact);
        trip.Protect("user_table", user.key);
        trip.Touched(contact, {enEmployees});
        return;
    }
    const auto& [contact, name] = employees[draw.Below(employees.size())];
    const Recordset row = trip.office.Read({"contact", "contact_id", contact});
    // A person keeps one of the two names.
    if (row.Text(clearFirst ? "last_name" : "first_name").empty()) return;
    if (clearFirst) {
        trip.office.db.Execute(
            Sql{"UPDATE contact SET first_name = '', modify_date = ? WHERE contact_id = ?", trip.HostNow(), contact});
        trip.office.db.Execute(Sql{"UPDATE address SET first_name = '' WHERE contact_id = ?", contact});
    } else {
        trip.office.db.Execute(
            Sql{"UPDATE contact SET last_name = '', modify_date = ? WHERE contact_id = ?", trip.HostNow(), contact});
        trip.office.db.Execute(Sql{"UPDATE address SET last_name = '' WHERE contact_id = ?", contact});
    }
    const std::string user = row.Text("user_id");
    if (trip.IsAustralian() && !user.empty()) {
        trip.office.db.Execute(
            clearFirst
                ? Sql{"UPDATE Employee SET EmpFName = '', LastUpdated = ? WHERE EmployeeID = ?", trip.HostNow(), user}
                : Sql{"UPDATE Employee SET EmpLName = '', LastUpdated = ? WHERE EmployeeID = ?", trip.HostNow(), user});
    }
    trip.Protect("contact", contact);
    trip.Touched(contact, {enEmployees}, row.Text("QBLinkID"));
    trip.Unwatch(contact);
}

/// An employee added in QuickBooks with one of the two names.
void QuickBooksNamelessEmployee(Trip& trip, Draw& draw) {
    const std::string number = std::to_string(draw.Below(1000));
    const RecordFields fields = draw.Below(2) == 0 ? RecordFields{{"LastName", "Haldane" + number}}
                                                   : RecordFields{{"FirstName", "Noor" + number}};
    const Element employee = trip.company.Add("Employee", fields);
    trip.Touched(IdOf(employee), {enEmployees});
}

/// Watches a client's or a vendor's name that the host's user typed, until it reaches QuickBooks.
void WatchHostRename(Trip& trip, const std::string& contact, const std::string& name, const std::string& renamed,
                     const std::string& link, bool isVendor) {
    const char* kind = isVendor ? "vendor" : "client";
    trip.Watch(contact,
               {.what = fmt::format("the name of {} {}, renamed in the host", kind, name),
                .isTypedInHost = true,
                .table = isVendor ? enVendors : enClients,
                .wasLinked = !link.empty(),
                .typed = {renamed},
                .here =
                    [&trip, contact] {
                        return Lines({trip.office.Read({"contact", "contact_id", contact}).Text("contact_name")});
                    },
                .there =
                    [&trip, contact, isVendor] {
                        const std::string id =
                            trip.office.Read({"contact", "contact_id", contact}).Text(isVendor ? "QB_ID" : "QBLinkID");
                        const Element record = trip.company.Find(isVendor ? "Vendor" : "Customer", id);
                        return Lines({record ? record.Text("Name") : std::string()});
                    },
                .link = link,
                .edit = fmt::format("name of {}", kind)});
}

/// A client's name changed in the host, sometimes to a name that QuickBooks already holds.
void HostRenameClient(Trip& trip, Draw& draw) {
    const auto clients = Contacts(trip, "Client");
    if (clients.empty()) return;
    const auto& [contact, name] = clients[draw.Below(clients.size())];
    const std::vector<std::string> names = {name + " Trust", "Northgate Clinic", "Harbor Museum Friends",
                                            "Ålesund Partners"};
    const std::string renamed = draw.Of(names);
    const Recordset row = trip.office.Read({"contact", "contact_id", contact});
    trip.office.db.Execute(Sql{"UPDATE contact SET contact_name = ?, modify_date = ? WHERE contact_id = ?", renamed,
                               trip.HostNow(), contact});
    trip.Protect("contact", contact);
    const std::string link = row.Text("QBLinkID");
    trip.Touched(contact, {enClients}, link);
    if (renamed == "Northgate Clinic") {
        trip.Unwatch(contact);
        return;  // a name in use on the other side: the send numbers it
    }
    WatchHostRename(trip, contact, name, renamed, link, false);
}

/// The settings name the accounts that the sends use, or leave them to the names that a new company file has: renaming
/// or moving one of those needs the settings changed too, which is the user's to do.
bool IsNamedBySettings(Trip& trip, const Element& account) {
    const std::string name = account.Text("FullName");
    return name == "Other Income" || name == "Payroll Expenses" ||
           trip.office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamValue = ?", name});
}

/// A list record renamed in QuickBooks; every reference to it follows.
void QuickBooksRename(Trip& trip, Draw& draw) {
    const std::vector<std::string> kinds = {"Customer", "Vendor", "ItemService", "ItemOtherCharge", "Account"};
    const std::string kind = draw.Of(kinds);
    const std::vector<Element> records = trip.company.All(kind);
    if (records.empty()) return;
    const Element& record = records[draw.Below(records.size())];
    const std::string renamed = record.Text("Name") + (draw.Below(2) == 0 ? " Renamed" : " & Söhne");
    if (trip.company.Find(kind, renamed)) return;
    if (kind == "Account" && IsNamedBySettings(trip, record)) return;
    // A special item of invoices renamed in QuickBooks is lost to the send of invoices, as one deleted or moved is.
    if (kind.starts_with("Item")) trip.deletedOrMoved.insert(record.Text("Name"));
    ChangeInQuickBooks(trip, IdOf(record), {{"Name", renamed}});
    if (kind == "Customer" && record.Has("ParentRef")) trip.Touched(IdOf(record), {enProjects, enPhases});
    const std::map<std::string, enTables> tables = {{"Customer", enClients},
                                                    {"Vendor", enVendors},
                                                    {"ItemService", enActivities},
                                                    {"ItemOtherCharge", enExpenseCodes},
                                                    {"Account", enAccounts}};
    trip.Touched(IdOf(record), {tables.at(kind)});
}

/// A customer added in QuickBooks, sometimes under a name that only the host holds.
void QuickBooksAddCustomer(Trip& trip, Draw& draw) {
    const std::vector<std::string> names = {"Hillcrest School Board", "Riverside Library Trust", "Millbrook Parish",
                                            "Østby Ferry Works"};
    const std::string name = draw.Of(names) + (draw.Below(2) == 0 ? "" : " " + std::to_string(draw.Below(100)));
    // QuickBooks' names are one list: a vendor's or an employee's is in use for a customer too.
    for (const std::string_view kind : {"Customer", "Vendor", "Employee", "OtherName"}) {
        if (trip.company.Find(kind, name)) return;
    }
    const Element customer = trip.company.Add("Customer", {{"Name", name},
                                                           {"CompanyName", name},
                                                           {"BillAddress/Addr1", "3 Mill Lane"},
                                                           {"BillAddress/Addr2", "Unit 4"},
                                                           {"BillAddress/City", "Bath"}});
    trip.Touched(IdOf(customer), {enClients});
}

/// An account or a job code that the host moves under another parent: itself, another row, or one that no row is.
void HostParent(Trip& trip, Draw& draw) {
    if (draw.Below(2) == 0) {
        const std::vector<std::string> accounts =
            trip.Column(Sql{"SELECT AccountID FROM AccountList ORDER BY AccountID"});
        if (accounts.empty()) return;
        const std::string& account = accounts[draw.Below(accounts.size())];
        const std::vector<std::string> parents = {account, accounts[draw.Below(accounts.size())], "4999"};
        trip.office.db.Execute(Sql{"UPDATE AccountList SET ParentAccountID = ?, LastUpdated = ? WHERE AccountID = ?",
                                   draw.Of(parents), trip.HostNow(), account});
        trip.Protect("AccountList", account);
        trip.Touched(account, {enAccounts});
        return;
    }
    const std::vector<std::string> codes =
        trip.Column(Sql{"SELECT pref_job_code_id FROM pref_job_codes ORDER BY description, pref_job_code_id"});
    if (codes.empty()) return;
    const std::string& code = codes[draw.Below(codes.size())];
    const std::vector<std::string> parents = {code, codes[draw.Below(codes.size())]};
    trip.office.db.Execute(Sql{"UPDATE pref_job_codes SET parent_id = ?, modify_date = ? WHERE pref_job_code_id = ?",
                               draw.Of(parents), trip.HostNow(), code});
    trip.Protect("pref_job_codes", code);
    // The code's item is the record that changed in the host: what the next send gives QuickBooks is decided anew.
    const std::string link =
        trip.office.db.Scalar(Sql{"SELECT QBLinkID FROM pref_job_codes WHERE pref_job_code_id = ?", code})
            .Or(std::string())
            .Text();
    trip.Touched(code, {enActivities}, link);
}

/// A job code's rate, or an expense code's amount, changed in the host.
void HostRate(Trip& trip, Draw& draw) {
    const std::vector<std::string> codes =
        trip.Column(Sql{"SELECT pref_job_code_id FROM pref_job_codes ORDER BY description, pref_job_code_id"});
    if (codes.empty()) return;
    const std::string& code = codes[draw.Below(codes.size())];
    const int rate = 80 + static_cast<int>(draw.Below(120));
    trip.office.db.Execute(Sql{"UPDATE pref_job_codes SET bill_rate = ?, modify_date = ? WHERE pref_job_code_id = ?",
                               rate, trip.HostNow(), code});
    trip.Protect("pref_job_codes", code);
    const std::string link = trip.office.Read({"pref_job_codes", "pref_job_code_id", code}).Text("QBLinkID");
    // The Australian host keeps the rate in the older table of activities as well.
    if (trip.IsAustralian()) {
        trip.office.db.Execute(Sql{
            "UPDATE Activity SET AC_BillRate = ?, LastUpdated = ? WHERE ActivityID = ? OR (QBLinkID = ? AND ? <> '')",
            rate, trip.HostNow(), code, link, link});
    }
    trip.Touched(code, {enActivities}, link);
    WatchRate(trip, code, link, rate);
}

/// An item's price changed in QuickBooks.
void QuickBooksPrice(Trip& trip, Draw& draw) {
    const std::vector<Element> items = trip.company.All("ItemService");
    if (items.empty()) return;
    const Element& item = items[draw.Below(items.size())];
    if (!item.Has("SalesOrPurchase")) return;
    const int price = 50 + static_cast<int>(draw.Below(150));
    ChangeInQuickBooks(trip, IdOf(item), {{"SalesOrPurchase/Price", price}});
    trip.Touched(IdOf(item), {enActivities});
    WatchPrice(trip, IdOf(item), price);
}

/// A slip changed by the host's user: its units and total, a note, or its approval.
void HostSlip(Trip& trip, Draw& draw) {
    const std::vector<std::string> slips =
        trip.Column(Sql{"SELECT time_expense_id FROM time_expense ORDER BY description, time_expense_id"});
    if (slips.empty()) return;
    const std::string& slip = slips[draw.Below(slips.size())];
    const Recordset row = trip.office.Read({"time_expense", "time_expense_id", slip});
    const double hours = row["hours"].Or(1.0).Double() + 1;
    trip.office.db.Execute(
        Sql{"UPDATE time_expense SET hours = ?, total = ?, notes = 'changed in the host', flag_approved = 1, "
            "modify_date = ? WHERE time_expense_id = ?",
            hours, row["total"].Or(0).Money().ToDouble() + 7, trip.HostNow(), slip});
    trip.Protect("time_expense", slip);
    trip.Touched(slip, {enExpenseLog, enVendorBill, enTimeEntries}, row.Text("QBLinkID"));
}

/// An approved expense slip that the host's user enters, for the expense log to make a bill of.
void HostExpenseSlip(Trip& trip, Draw& draw) {
    const std::string code =
        trip.office.db.Scalar(Sql{"SELECT account_code_id FROM account_code WHERE name = 'Courier'"})
            .Or(std::string())
            .Text();
    const std::string user =
        trip.office.db.Scalar(Sql{"SELECT user_id FROM user_table WHERE clc_user_name = 'Maya Lindqvist'"})
            .Or(std::string())
            .Text();
    const std::string project =
        trip.office.db.Scalar(Sql{"SELECT project_id FROM Project WHERE project_name = 'Reading Room'"})
            .Or(std::string())
            .Text();
    if (code.empty() || user.empty() || project.empty()) return;
    const int trips = 1 + static_cast<int>(draw.Below(4));
    const HostRow slip = trip.office.Add("time_expense", "time_expense_id",
                                         {{"slip_type_id", 2},
                                          {"flag_approved", 1},
                                          {"user_id", user},
                                          {"project_id", project},
                                          {"account_code_id", code},
                                          {"description", fmt::format("Courier run {}", draw.Below(1000))},
                                          {"hours", trips},
                                          {"bill_rate", 18},
                                          {"total", 18 * trips},
                                          {"charge_status_id", 1},
                                          {"slip_date", trip.HostNow()},
                                          {"modify_date", trip.HostNow()}});
    if (trip.IsAustralian()) {
        trip.office.Add("ExpenseLog", "ELID",
                        {{"ELID", slip.key},
                         {"ELDate", trip.HostNow()},
                         {"EmployeeID", user},
                         {"ProjectID", project},
                         {"ExpID", code},
                         {"ELDescription", "Courier"},
                         {"ELUnits", trips},
                         {"ELCost", 18},
                         {"ELChgAmt", 18 * trips},
                         {"ELMarkup", 0},
                         {"ELBillable", -1},
                         {"ELBilled", "N"},
                         {"ELPosted", -1},
                         {"LastUpdated", trip.HostNow()}});
        trip.Protect("ExpenseLog", slip.key);
    }
    trip.Protect("time_expense", slip.key);
    trip.SlipMadeInHost(slip.key);
    trip.Touched(slip.key, {enExpenseLog});
}

/// A line of a bill as a change of QuickBooks takes it again: its references by id, and what it holds.
RecordField LineFields(const Element& line, bool keepId) {
    RecordFields fields;
    for (const Element& child : line.Children()) {
        const std::string name(child.Name());
        if (name == "TxnLineID" && !keepId) continue;
        if (name.ends_with("Ref")) {
            fields.push_back({name, child.Text("ListID")});
        } else if (child.Children().empty()) {
            fields.push_back({name, child.Text()});
        }
    }
    return Line(std::string(line.Name()), std::move(fields));
}

/// A bill line edited in QuickBooks: in place, replaced (deleted, and a copy with a new line id added), deleted, or
/// moved to another bill.
void QuickBooksBillLine(Trip& trip, Draw& draw) {
    const std::vector<Element> bills = trip.company.All("Bill");
    if (bills.empty()) return;
    const Element& bill = bills[draw.Below(bills.size())];
    const std::vector<Element> lines = bill.Children();
    std::vector<Element> billLines;
    for (const Element& line : lines) {
        if (line.Name() == "ItemLineRet" || line.Name() == "ExpenseLineRet") billLines.push_back(line);
    }
    if (billLines.empty()) return;
    const std::size_t chosen = draw.Below(billLines.size());
    const std::string kind(billLines[chosen].Name());
    const int how = static_cast<int>(draw.Below(4));
    if (how == 2 && billLines.size() == 1) return;  // a bill keeps a line
    RecordFields same;
    RecordFields moved;
    for (std::size_t each = 0; each < billLines.size(); ++each) {
        if (billLines[each].Name() != kind) continue;
        if (each != chosen) {
            same.push_back(LineFields(billLines[each], true));
            continue;
        }
        RecordField line = LineFields(billLines[each], how != 1);
        if (how == 0) {
            for (RecordField& field : line.content) {
                if (field.path == "Quantity") field.value = field.value.Or(1).Double() + 1;
                if (field.path == "Amount")
                    field.value = Currency::FromDouble(field.value.Or(0).Money().ToDouble() + 5);
            }
            std::erase_if(line.content,
                          [&](const RecordField& field) { return kind == "ItemLineRet" && field.path == "Amount"; });
        }
        if (how == 3) {
            moved.push_back(LineFields(billLines[each], false));
            continue;
        }
        if (how != 2) same.push_back(std::move(line));
    }
    if (same.empty()) return;
    trip.company.Change(IdOf(bill), same);
    if (how == 3) {
        const Element& other = bills[(draw.Below(bills.size() - 1) + 1 + (&bill - bills.data())) % bills.size()];
        if (IdOf(other) == IdOf(bill)) return;
        RecordFields theirs;
        for (const Element& line : other.Children(kind)) theirs.push_back(LineFields(line, true));
        theirs.insert(theirs.end(), moved.begin(), moved.end());
        trip.company.Change(IdOf(other), theirs);
        trip.Touched(IdOf(other), {enVendorBill, enExpenseLog});
    }
    trip.Touched(IdOf(bill), {enVendorBill, enExpenseLog});
}

/// A bill line replaced in QuickBooks by a copy that charges otherwise: deleted, and added again with a new line id,
/// one more of its quantity and five more of its amount.
void QuickBooksRechargedLine(Trip& trip, Draw& draw) {
    const std::vector<Element> bills = trip.company.All("Bill");
    if (bills.empty()) return;
    const Element& bill = bills[draw.Below(bills.size())];
    const std::string kind = draw.Below(2) == 0 ? "ItemLineRet" : "ExpenseLineRet";
    const std::vector<Element> lines = bill.Children(kind);
    if (lines.empty()) return;
    const std::size_t chosen = draw.Below(lines.size());
    RecordFields changed;
    for (std::size_t each = 0; each < lines.size(); ++each) {
        RecordField line = LineFields(lines[each], each != chosen);
        if (each == chosen) {
            for (RecordField& field : line.content) {
                if (field.path == "Quantity") field.value = field.value.Or(1).Double() + 1;
                if (field.path == "Amount")
                    field.value = Currency::FromDouble(field.value.Or(0).Money().ToDouble() + 5);
            }
            if (kind == "ItemLineRet")
                std::erase_if(line.content, [](const RecordField& field) { return field.path == "Amount"; });
        }
        changed.push_back(std::move(line));
    }
    trip.company.Change(IdOf(bill), changed);
    trip.Touched(IdOf(bill), {enVendorBill, enExpenseLog});
}

/// The host's user saves the options in the filters of every table: never overwrite, or the most recent wins.
void SaveOptions(Trip& trip, Draw& draw) {
    const bool never = trip.TheMode() == Mode::SavedNeverOverwrite ? false
                       : trip.TheMode() == Mode::SavedMostRecent   ? true
                                                                   : draw.Below(2) == 0;
    trip.ApplyMode(never ? Mode::SavedNeverOverwrite : Mode::SavedMostRecent);
}

/// A payment changed in QuickBooks: its amount, a discount, another invoice, or removed.
void QuickBooksPayment(Trip& trip, Draw& draw) {
    const std::vector<Element> payments = trip.company.All("ReceivePayment");
    if (payments.empty()) return;
    const Element& payment = payments[draw.Below(payments.size())];
    const int how = static_cast<int>(draw.Below(5));
    const std::vector<Element> applications = payment.Children("AppliedToTxnRet");
    if (how == 3 && !applications.empty()) {
        // Moved to another open invoice of the same customer.
        const Element& from = applications[draw.Below(applications.size())];
        std::vector<Element> others;
        for (const Element& invoice : trip.company.All("Invoice")) {
            const bool isApplied = std::ranges::any_of(
                applications, [&](const Element& each) { return each.Text("TxnID") == IdOf(invoice); });
            if (!isApplied && invoice.Text("CustomerRef/ListID") == payment.Text("CustomerRef/ListID") &&
                invoice.Get("BalanceRemaining").Or(0).Money() > Currency{})
                others.push_back(invoice);
        }
        if (others.empty()) return;
        const Element& to = others[draw.Below(others.size())];
        const Currency amount = std::min(from.Get("Amount").Money(), to.Get("BalanceRemaining").Money());
        RecordFields lines;
        for (const Element& each : applications) {
            const bool isMoved = each.Text("TxnID") == from.Text("TxnID");
            lines.push_back(Line("AppliedToTxnRet", {{"TxnID", isMoved ? IdOf(to) : each.Text("TxnID")},
                                                     {"Amount", isMoved ? amount : each.Get("Amount").Money()}}));
        }
        ChangeInQuickBooks(trip, IdOf(payment), lines);
        trip.Touched(IdOf(to), {enInvoices, enPayments});
    } else if (how == 4 && !applications.empty()) {
        // A discount given on the first invoice, beside what was paid of it.
        const std::vector<Element> accounts = trip.company.All("Account");
        const auto income = std::ranges::find_if(
            accounts, [](const Element& account) { return account.Text("AccountType") == "Income"; });
        if (income == accounts.end()) return;
        RecordFields lines;
        for (const Element& each : applications) {
            RecordFields line = {{"TxnID", each.Text("TxnID")}, {"Amount", each.Get("Amount").Money()}};
            if (&each == &applications.front()) {
                line.push_back({"DiscountAmount", 10});
                line.push_back({"DiscountAccountRef", IdOf(*income)});
            }
            lines.push_back(Line("AppliedToTxnRet", std::move(line)));
        }
        ChangeInQuickBooks(trip, IdOf(payment), lines);
    } else if (how == 0 || how >= 3) {
        ChangeInQuickBooks(trip, IdOf(payment), {{"TotalAmount", payment.Get("TotalAmount").Money().ToDouble() + 25}});
    } else if (how == 1) {
        const std::vector<Element> applied = payment.Children("AppliedToTxnRet");
        if (applied.empty()) return;
        ChangeInQuickBooks(
            trip, IdOf(payment),
            {Line("AppliedToTxnRet", {{"TxnID", applied.front().Text("TxnID")},
                                      {"Amount", applied.front().Get("Amount").Money().ToDouble() - 50}})});
    } else {
        trip.company.Remove(IdOf(payment));
    }
    trip.Touched(IdOf(payment), {enPayments, enInvoices});
}

/// An invoice renumbered in QuickBooks.
void QuickBooksRenumber(Trip& trip, Draw& draw) {
    const std::vector<Element> invoices = trip.company.All("Invoice");
    if (invoices.empty()) return;
    const Element& invoice = invoices[draw.Below(invoices.size())];
    const std::string number = invoice.Text("RefNumber") + "-" + std::to_string(draw.Below(10));
    ChangeInQuickBooks(trip, IdOf(invoice), {{"RefNumber", number}});
    trip.Touched(IdOf(invoice), {enInvoices, enPayments});
}

/// An account moved in QuickBooks under another one.
void QuickBooksAccountParent(Trip& trip, Draw& draw) {
    std::vector<Element> accounts;
    for (const Element& account : trip.company.All("Account")) {
        if (account.Text("AccountType") == "Expense") accounts.push_back(account);
    }
    if (accounts.size() < 2) return;
    const Element& account = accounts[draw.Below(accounts.size())];
    const Element& parent = accounts[draw.Below(accounts.size())];
    if (IdOf(account) == IdOf(parent) || account.Has("ParentRef") || IsNamedBySettings(trip, account)) return;
    bool isUnder = false;
    for (std::string at = IdOf(parent); !at.empty() && !isUnder;) {
        const Element above = trip.company.Find("Account", at);
        isUnder = at == IdOf(account);
        at = above ? above.Text("ParentRef/ListID") : std::string();
    }
    if (isUnder) return;
    ChangeInQuickBooks(trip, IdOf(account), {{"ParentRef", IdOf(parent)}});
    trip.Touched(IdOf(account), {enAccounts});
}

// ---- Edits of deletions, companies, names, parents, slips, invoices and references

/// Whether any record names the id: a transaction, a job, a sub-item or a sub-account, by a reference
/// (`.../ItemRef/ListID`) or by an application (`AppliedToTxnRet/TxnID`). A record's own id is the only leaf at its
/// top that holds it.
bool IsReferenced(Trip& trip, const std::string& id) {
    const std::function<bool(const Element&, bool)> holds = [&](const Element& element, bool isTop) {
        for (const Element& child : element.Children()) {
            if (child.Children().empty()) {
                const bool isOwnId = isTop && (child.Name() == "ListID" || child.Name() == "TxnID");
                if (!isOwnId && child.Text() == id) return true;
            } else if (holds(child, false)) {
                return true;
            }
        }
        return false;
    };
    for (const std::string_view kind : sandbox::Company::Kinds()) {
        for (const Element& record : trip.company.All(kind)) {
            if (holds(record, true)) return true;
        }
    }
    return false;
}

enTables TableOfKind(const std::string& kind) {
    static const std::map<std::string, enTables> tables = {{"Customer", enClients},
                                                           {"Vendor", enVendors},
                                                           {"ItemService", enActivities},
                                                           {"Account", enAccounts},
                                                           {"ItemOtherCharge", enExpenseCodes},
                                                           {"Employee", enEmployees}};
    return tables.at(kind);
}

/// The records of the kinds that nothing refers to, which QuickBooks lets its user delete.
std::vector<std::pair<std::string, Element>> Unused(Trip& trip, const std::vector<std::string>& kinds) {
    std::vector<std::pair<std::string, Element>> unused;
    for (const std::string& kind : kinds) {
        for (const Element& record : trip.company.All(kind)) {
            if (kind == "Account" && IsNamedBySettings(trip, record)) continue;
            // The Australian time needs the payroll items: deleting one is a user's mistake that a box names.
            static const std::set<std::string> payroll = {"Regular Pay", "Vacation Hourly", "Sick Hourly",
                                                          "Overtime Pay"};
            if (trip.IsAustralian() && payroll.contains(record.Text("Name"))) continue;
            if (!IsReferenced(trip, IdOf(record))) unused.emplace_back(kind, record);
        }
    }
    return unused;
}

/// Whether a host row holds the id: a link, or a reference kept of it.
bool IsLinkedInHost(Trip& trip, const std::string& id) {
    for (const std::string& table : trip.database.Tables()) {
        for (const auto& row : trip.database.Rows(table)) {
            for (const auto& cell : row) {
                if (!cell.second.IsNull() && cell.second.Text() == id) return true;
            }
        }
    }
    return false;
}

/// A record deleted in QuickBooks, as the limits of such records know it.
void DeleteInQuickBooks(Trip& trip, const Element& record) {
    if (IsLinkedInHost(trip, IdOf(record))) {
        for (const char* name : {"Name", "FullName"}) trip.deletedWhileInUse.insert(record.Text(name));
        trip.deletedWhileInUse.insert(IdOf(record));
    }
    trip.deletedOrMoved.insert(record.Text("Name"));
    trip.company.Remove(IdOf(record));
}

/// A customer or job, a vendor or an item without transactions, deleted in QuickBooks.
void QuickBooksDelete(Trip& trip, Draw& draw) {
    const auto unused = Unused(trip, {"Customer", "Vendor", "ItemService", "ItemOtherCharge"});
    if (unused.empty()) return;
    const auto& [kind, record] = unused[draw.Below(unused.size())];
    DeleteInQuickBooks(trip, record);
    trip.Touched(IdOf(record), {TableOfKind(kind)});
}

/// A client or a vendor that the host's user added and deletes before it was ever sent.
void HostDelete(Trip& trip, Draw& draw) {
    std::vector<std::string> contacts = trip.Column(
        Sql{"SELECT contact_id FROM contact WHERE contact_type IN ('Client', 'Vendor') AND (QBLinkID IS NULL OR "
            "QBLinkID = '') AND (QB_ID IS NULL OR QB_ID = '') ORDER BY contact_name, contact_id"});
    // Only one that nothing else in the host holds: no project, slip or bill names it.
    std::erase_if(contacts, [&](const std::string& contact) {
        for (const std::string& table : trip.database.Tables()) {
            if (table == "contact" || table == "address" || table == "communications") continue;
            for (const auto& row : trip.database.Rows(table)) {
                for (const auto& cell : row) {
                    if (!cell.second.IsNull() && cell.second.Text() == contact) return true;
                }
            }
        }
        return false;
    });
    if (contacts.empty()) return;
    const std::string contact = contacts[draw.Below(contacts.size())];
    for (const std::string& address : trip.Column(Sql{"SELECT address_id FROM address WHERE contact_id = ?", contact}))
        trip.Unprotect("address", address);
    trip.office.db.Execute(Sql{"DELETE FROM communications WHERE contact_id = ?", contact});
    trip.office.db.Execute(Sql{"DELETE FROM address WHERE contact_id = ?", contact});
    trip.office.db.Execute(Sql{"DELETE FROM contact WHERE contact_id = ?", contact});
    trip.Unprotect("contact", contact);
    trip.Unwatch(contact);
}

/// A client that the host's user adds, sometimes under a name that QuickBooks already gives a customer, a vendor or an
/// employee.
void HostAddClient(Trip& trip, Draw& draw) {
    const std::vector<std::string> names = {"Northgate Clinic", "Keel Structural", "Priya Raman",
                                            "Meridian Housing Co-op", "Ørsted Hall Society"};
    const std::string name = draw.Of(names) + (draw.Below(3) == 0 ? " " + std::to_string(draw.Below(100)) : "");
    if (trip.office.db.Exists(Sql{"SELECT * FROM contact WHERE contact_name = ?", name})) return;
    const HostRow client =
        trip.office.AddClient(name, {{"company_name", name}, {"modify_date", trip.HostNow()}},
                              {{"company_name", name}, {"address1", "2 Ferry Road"}, {"city", "Bath"}});
    trip.Protect("contact", client.key);
    trip.Protect("address", AddressOf(trip, client.key, false));
    trip.Touched(client.key, {enClients});
}

/// A vendor added in QuickBooks, sometimes under a name that only the host holds.
void QuickBooksAddVendor(Trip& trip, Draw& draw) {
    std::vector<std::string> names = {"Harbor Reprographics", "Tidewater Surveys", "Maya Lindqvist"};
    for (const auto& [contact, name] : Contacts(trip, "Client")) names.push_back(name);
    const std::string name = draw.Of(names) + (draw.Below(3) == 0 ? " " + std::to_string(draw.Below(100)) : "");
    for (const std::string_view kind : {"Customer", "Vendor", "Employee", "OtherName"}) {
        if (trip.company.Find(kind, name)) return;
    }
    const Element vendor =
        trip.company.Add("Vendor", {{"Name", name}, {"CompanyName", name}, {"VendorAddress/Addr1", "5 Wharf Row"}});
    trip.Touched(IdOf(vendor), {enVendors});
}

/// The company of a client or a vendor changed in the host: retyped, or given the name of another one.
void HostCompany(Trip& trip, Draw& draw) {
    const bool isVendor = draw.Below(2) == 0;
    const auto contacts = Contacts(trip, isVendor ? "Vendor" : "Client");
    if (contacts.empty()) return;
    const auto& [contact, name] = contacts[draw.Below(contacts.size())];
    const std::string address = AddressOf(trip, contact, isVendor);
    if (address.empty()) return;
    const std::vector<std::string> companies = {name + " Holdings", "", contacts[draw.Below(contacts.size())].second,
                                                "Société Générale des Quais"};
    const std::string company = draw.Of(companies);
    trip.office.db.Execute(Sql{"UPDATE address SET company_name = ? WHERE address_id = ?", company, address});
    trip.office.db.Execute(Sql{"UPDATE contact SET company_name = ?, modify_date = ? WHERE contact_id = ?", company,
                               trip.HostNow(), contact});
    if (!isVendor) {
        // A client that a fetch brought in has its row of the older table under a key of its own.
        const std::string link = trip.office.Read({"contact", "contact_id", contact}).Text("QBLinkID");
        trip.office.db.Execute(
            Sql{"UPDATE Client SET ClientCompany = ?, LastUpdated = ? WHERE ClientID = ? OR (QBLinkID = ? AND ? <> '')",
                company, trip.HostNow(), contact, link, link});
    } else {
        // So is a vendor's, in the older table of staff and vendors.
        const std::string link = trip.office.Read({"contact", "contact_id", contact}).Text("QB_ID");
        trip.office.db.Execute(Sql{
            "UPDATE Employee SET EmpCompany = ?, LastUpdated = ? WHERE EmployeeID = ? OR (QBLinkID = ? AND ? <> '')",
            company, trip.HostNow(), contact, link, link});
    }
    const Recordset row = trip.office.Read({"contact", "contact_id", contact});
    trip.Protect("contact", contact);
    trip.Touched(contact, {isVendor ? enVendors : enClients}, row.Text(isVendor ? "QB_ID" : "QBLinkID"));
}

/// The company of a customer or a vendor changed in QuickBooks.
void QuickBooksCompany(Trip& trip, Draw& draw) {
    const std::string kind = draw.Below(2) == 0 ? "Vendor" : "Customer";
    std::vector<Element> records;
    for (const Element& record : trip.company.All(kind)) {
        if (!record.Has("ParentRef")) records.push_back(record);
    }
    if (records.empty()) return;
    const Element& record = records[draw.Below(records.size())];
    const std::vector<Value> companies = {Value(record.Text("Name") + " Group"), kNull, Value("Ærø Bygg"),
                                          Value(records[draw.Below(records.size())].Text("Name"))};
    ChangeInQuickBooks(trip, IdOf(record), {{"CompanyName", draw.Of(companies)}});
    trip.Touched(IdOf(record), {TableOfKind(kind)});
}

/// An item moved in QuickBooks under another item, or to the top level.
void QuickBooksItemParent(Trip& trip, Draw& draw) {
    const std::string kind = draw.Below(2) == 0 ? "ItemService" : "ItemOtherCharge";
    const std::vector<Element> items = trip.company.All(kind);
    if (items.size() < 2) return;
    const Element& item = items[draw.Below(items.size())];
    const Element& parent = items[draw.Below(items.size())];
    // QuickBooks refuses a move that gives the item a full name that another item holds.
    const std::string moved = item.Has("ParentRef") || IdOf(item) == IdOf(parent)
                                  ? item.Text("Name")
                                  : parent.Text("FullName") + ":" + item.Text("Name");
    for (const std::string_view other : sandbox::Company::Kinds()) {
        if (other.starts_with("Item") && trip.company.Find(other, moved)) return;
    }
    trip.deletedOrMoved.insert(item.Text("Name"));
    if (item.Has("ParentRef")) {
        ChangeInQuickBooks(trip, IdOf(item), {{"ParentRef", kNull}});
    } else {
        if (IdOf(item) == IdOf(parent) || parent.Has("ParentRef")) return;
        ChangeInQuickBooks(trip, IdOf(item), {{"ParentRef", IdOf(parent)}});
    }
    trip.Touched(IdOf(item), {TableOfKind(kind)});
}

/// A parent that QuickBooks lost: an account or an item without transactions deleted there, after which the host's
/// user puts another row under the row that was linked to it.
void LostParent(Trip& trip, Draw& draw) {
    const bool isAccount = draw.Below(2) == 0;
    const auto unused = Unused(trip, {isAccount ? "Account" : "ItemService"});
    if (unused.empty()) return;
    const Element record = unused[draw.Below(unused.size())].second;
    const std::string id = IdOf(record);
    const std::string parent =
        trip.office.db
            .Scalar(isAccount ? Sql{"SELECT AccountID FROM AccountList WHERE QBLinkID = ?", id}
                              : Sql{"SELECT pref_job_code_id FROM pref_job_codes WHERE QBLinkID = ?", id})
            .Or(std::string())
            .Text();
    if (parent.empty()) return;
    const std::vector<std::string> children =
        isAccount
            ? trip.Column(Sql{"SELECT AccountID FROM AccountList WHERE AccountID <> ? ORDER BY AccountID", parent})
            : trip.Column(Sql{"SELECT pref_job_code_id FROM pref_job_codes WHERE pref_job_code_id <> ? ORDER BY "
                              "description, pref_job_code_id",
                              parent});
    if (children.empty()) return;
    const std::string child = children[draw.Below(children.size())];
    DeleteInQuickBooks(trip, record);
    trip.Touched(id, {isAccount ? enAccounts : enActivities});
    if (isAccount) {
        trip.office.db.Execute(Sql{"UPDATE AccountList SET ParentAccountID = ?, LastUpdated = ? WHERE AccountID = ?",
                                   parent, trip.HostNow(), child});
        trip.Protect("AccountList", child);
    } else {
        trip.office.db.Execute(
            Sql{"UPDATE pref_job_codes SET parent_id = ?, modify_date = ? WHERE pref_job_code_id = ?", parent,
                trip.HostNow(), child});
        trip.Protect("pref_job_codes", child);
    }
    trip.Touched(child, {isAccount ? enAccounts : enActivities});
}

/// What the host's user does to a slip: its units and total, a note, its approval, or all three.
void ChangeSlip(Trip& trip, const std::string& slip, int how) {
    const Recordset row = trip.office.Read({"time_expense", "time_expense_id", slip});
    if (how == 0 || how == 3) {
        trip.office.db.Execute(Sql{"UPDATE time_expense SET hours = ?, total = ? WHERE time_expense_id = ?",
                                   row["hours"].Or(1.0).Double() + 1, row["total"].Or(0).Money().ToDouble() + 7, slip});
    }
    if (how == 1 || how == 3)
        trip.office.db.Execute(
            Sql{"UPDATE time_expense SET notes = 'noted in the host' WHERE time_expense_id = ?", slip});
    if (how == 2 || how == 3)
        trip.office.db.Execute(Sql{"UPDATE time_expense SET flag_approved = 1 WHERE time_expense_id = ?", slip});
    // The host stamps the slip with the time and with the user who changed it: its own user, or one of the office's.
    Value user = row["user_id"];
    if (user.IsNull()) user = trip.office.db.Scalar(Sql{"SELECT user_id FROM user_table ORDER BY user_id"});
    trip.office.db.Execute(Sql{"UPDATE time_expense SET modify_date = ?, modified_by_id = ? WHERE time_expense_id = ?",
                               trip.HostNow(), user, slip});
    trip.Protect("time_expense", slip);
    trip.Touched(slip, {enExpenseLog, enVendorBill, enTimeEntries, enInvoices}, row.Text("QBLinkID"));
}

/// The host's user changes, approves or notes the slip of a bill line, and QuickBooks' user then replaces the line:
/// deletes it, and adds a copy with a new line id.
void SlipOfReplacedLine(Trip& trip, Draw& draw) {
    std::vector<std::pair<Element, std::string>> held;  // the bill, and the line's id
    for (const Element& bill : trip.company.All("Bill")) {
        for (const Element& line : bill.Children()) {
            const std::string id = line.Text("TxnLineID");
            if (!id.empty() && trip.office.db.Exists(Sql{"SELECT * FROM time_expense WHERE QBLinkID = ?", id}))
                held.emplace_back(bill, id);
        }
    }
    if (held.empty()) return;
    const auto& [bill, lineId] = held[draw.Below(held.size())];
    const std::vector<std::string> slips = trip.Column(
        Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ? ORDER BY time_expense_id", lineId});
    ChangeSlip(trip, slips.front(), static_cast<int>(draw.Below(4)));
    std::string kind;
    for (const Element& line : bill.Children()) {
        if (line.Text("TxnLineID") == lineId) kind = line.Name();
    }
    RecordFields lines;
    for (const Element& line : bill.Children(kind)) lines.push_back(LineFields(line, line.Text("TxnLineID") != lineId));
    trip.system.Advance(std::chrono::minutes(1));
    trip.company.Change(IdOf(bill), lines);
    trip.Touched(IdOf(bill), {enVendorBill, enExpenseLog});
}

/// A host invoice: one that the host's user makes of an unbilled time slip, or a slip of one of the host's own
/// invoices changed, noted or approved.
void HostInvoice(Trip& trip, Draw& draw) {
    if (draw.Below(2) == 0) {
        const std::vector<std::string> invoiced = trip.Column(
            Sql{"SELECT time_expense_id FROM time_expense WHERE invoice_id IS NOT NULL ORDER BY time_expense_id"});
        if (invoiced.empty()) return;
        ChangeSlip(trip, invoiced[draw.Below(invoiced.size())], static_cast<int>(draw.Below(4)));
        return;
    }
    // The Australian host bills from its older tables, which an invoice made here would have to fill as well.
    if (trip.IsAustralian()) return;
    const std::vector<std::string> slips =
        trip.Column(Sql{"SELECT time_expense_id FROM time_expense WHERE invoice_id IS NULL AND slip_type_id = 1 AND "
                        "charge_status_id = 1 AND project_id IS NOT NULL ORDER BY time_expense_id"});
    if (slips.empty()) return;
    const std::string slip = slips[draw.Below(slips.size())];
    const Recordset row = trip.office.Read({"time_expense", "time_expense_id", slip});
    const std::string project = row.Text("project_id");
    const Value client = trip.office.db.Scalar(Sql{"SELECT contact_id FROM Project WHERE project_id = ?", project});
    const Currency amount =
        row["total"].IsNull() ? row["bill_rate"].Or(0).Money() * row["hours"].Or(1).Double() : row["total"].Money();
    const HostRow invoice = trip.office.Add("invoice", "invoice_id",
                                            {{"project_id", project},
                                             {"contact_id", client},
                                             {"invoice_number", fmt::format("13-{}", 200 + draw.Below(700))},
                                             {"invoice_method", "Hourly Rate"},
                                             {"invoice_date", trip.HostNow()},
                                             {"remit_date", trip.HostNow()},
                                             {"flag_finalized", 1},
                                             {"invoice_paid", 0},
                                             {"clc_total_adjustment", 0},
                                             {"time_amount", amount},
                                             {"invoice_amount", amount},
                                             {"invoice_remaining", amount},
                                             {"modify_date", trip.HostNow()}});
    trip.office.db.Execute(
        Sql{"UPDATE time_expense SET invoice_id = ?, invoiced_amount = ?, modify_date = ? WHERE time_expense_id = ?",
            invoice.key, amount, trip.HostNow(), slip});
    trip.Protect("invoice", invoice.key);
    trip.Protect("time_expense", slip);
    trip.Touched(invoice.key, {enInvoices});
    trip.Touched(slip, {enInvoices, enTimeEntries}, row.Text("QBLinkID"));
}

/// An invoice changed in QuickBooks: a line's quantity, its memo, or a line taken out.
void QuickBooksInvoice(Trip& trip, Draw& draw) {
    const std::vector<Element> invoices = trip.company.All("Invoice");
    if (invoices.empty()) return;
    const Element& invoice = invoices[draw.Below(invoices.size())];
    const std::vector<Element> lines = invoice.Children("InvoiceLineRet");
    const int how = static_cast<int>(draw.Below(3));
    if (how == 0 || lines.empty()) {
        ChangeInQuickBooks(trip, IdOf(invoice), {{"Memo", "Changed in QuickBooks"}});
    } else {
        const std::size_t chosen = draw.Below(lines.size());
        RecordFields changed;
        for (std::size_t each = 0; each < lines.size(); ++each) {
            RecordField line = LineFields(lines[each], true);
            if (each == chosen && how == 2 && lines.size() > 1) continue;
            if (each == chosen) {
                std::erase_if(line.content, [](const RecordField& field) { return field.path == "Amount"; });
                for (RecordField& field : line.content) {
                    if (field.path == "Quantity") field.value = field.value.Or(1).Double() + 1;
                }
            }
            changed.push_back(std::move(line));
        }
        ChangeInQuickBooks(trip, IdOf(invoice), changed);
    }
    trip.Touched(IdOf(invoice), {enInvoices, enPayments});
}

/// An optional reference of a record left out in QuickBooks: a bill line's customer or class, or a customer's terms.
void QuickBooksRefLeftOut(Trip& trip, Draw& draw) {
    if (draw.Below(2) == 0) {
        const std::vector<Element> customers = trip.company.All("Customer");
        if (customers.empty()) return;
        const Element& customer = customers[draw.Below(customers.size())];
        if (!customer.Has("TermsRef")) return;
        ChangeInQuickBooks(trip, IdOf(customer), {{"TermsRef", kNull}});
        trip.Touched(IdOf(customer), {enClients});
        return;
    }
    const std::vector<Element> bills = trip.company.All("Bill");
    if (bills.empty()) return;
    const Element& bill = bills[draw.Below(bills.size())];
    const std::string kind = draw.Below(2) == 0 ? "ItemLineRet" : "ExpenseLineRet";
    const std::vector<Element> lines = bill.Children(kind);
    if (lines.empty()) return;
    const std::size_t chosen = draw.Below(lines.size());
    const std::string ref = draw.Below(2) == 0 ? "CustomerRef" : "ClassRef";
    if (!lines[chosen].Has(ref)) return;
    RecordFields changed;
    for (std::size_t each = 0; each < lines.size(); ++each) {
        RecordField line = LineFields(lines[each], true);
        if (each == chosen) std::erase_if(line.content, [&](const RecordField& field) { return field.path == ref; });
        changed.push_back(std::move(line));
    }
    ChangeInQuickBooks(trip, IdOf(bill), changed);
    trip.Touched(IdOf(bill), {enVendorBill, enExpenseLog});
}

// ---- Edits of rings of lost parents, long bills, removed lines, numbered names, used items and vendors' layouts

/// Two or three accounts, or job codes, that the host's user makes each other's parents, and whose records QuickBooks
/// does not have: records of rows that were sent and then deleted there, or links to records of another company file.
/// The next send adds them again, and breaks the ring at one of them.
void HostRingOfParents(Trip& trip, Draw& draw) {
    const bool isAccount = draw.Below(2) == 0;
    const std::size_t size = 2 + draw.Below(2);
    const bool isSentBefore = draw.Below(2) == 0;
    std::vector<std::string> keys;
    if (isSentBefore) {
        // Rows that a send linked, whose records nothing uses: QuickBooks' user deletes them.
        for (const auto& [kind, record] : Unused(trip, {isAccount ? "Account" : "ItemService"})) {
            if (keys.size() == size) break;
            const std::string key =
                trip.office.db
                    .Scalar(isAccount
                                ? Sql{"SELECT AccountID FROM AccountList WHERE QBLinkID = ?", IdOf(record)}
                                : Sql{"SELECT pref_job_code_id FROM pref_job_codes WHERE QBLinkID = ?", IdOf(record)})
                    .Or(std::string())
                    .Text();
            if (key.empty()) continue;
            keys.push_back(key);
            DeleteInQuickBooks(trip, record);
            trip.Touched(IdOf(record), {isAccount ? enAccounts : enActivities});
        }
    }
    const std::uint64_t number = draw.Below(90);
    const std::vector<std::string> names = isAccount ? std::vector<std::string>{"Travel", "Fares", "Taxis"}
                                                     : std::vector<std::string>{"Site Photos", "Site Notes", "Survey"};
    for (std::size_t each = keys.size(); each < size; ++each) {
        const std::string name = fmt::format("{} {}", names[each], number);
        // A record that another company file had: made and deleted, so that its id is known to nobody.
        const Element lost = trip.company.Add(
            isAccount ? "Account" : "ItemService",
            isAccount ? RecordFields{{"Name", name}, {"AccountType", "Expense"}} : RecordFields{{"Name", name}});
        trip.company.Remove(IdOf(lost));
        if (isAccount) {
            const std::string account = std::to_string(6500 + 30 * number + 10 * each);
            if (trip.office.db.Exists(Sql{"SELECT * FROM AccountList WHERE AccountID = ?", account})) return;
            trip.office.Add("AccountList", "AccountID",
                            {{"AccountID", account},
                             {"AccountName", name},
                             {"AccountTypeID", 6},
                             {"QBLinkID", IdOf(lost)},
                             {"LastUpdated", trip.HostNow()}});
            keys.push_back(account);
        } else {
            if (trip.office.db.Exists(Sql{"SELECT * FROM pref_job_codes WHERE description = ?", name})) return;
            keys.push_back(
                trip.office.AddJobCode(name, {{"QBLinkID", IdOf(lost)}, {"modify_date", trip.HostNow()}}).key);
        }
    }
    for (std::size_t each = 0; each < keys.size(); ++each) {
        const std::string& parent = keys[(each + 1) % keys.size()];
        if (isAccount) {
            trip.office.db.Execute(
                Sql{"UPDATE AccountList SET ParentAccountID = ?, LastUpdated = ? WHERE AccountID = ?", parent,
                    trip.HostNow(), keys[each]});
            trip.Protect("AccountList", keys[each]);
        } else {
            trip.office.db.Execute(
                Sql{"UPDATE pref_job_codes SET parent_id = ?, modify_date = ? WHERE pref_job_code_id = ?", parent,
                    trip.HostNow(), keys[each]});
            trip.Protect("pref_job_codes", keys[each]);
        }
        trip.Touched(keys[each], {isAccount ? enAccounts : enActivities});
    }
}

/// A line of a bill of more than four lines retyped in QuickBooks: deleted, and added again as it was, with a new line
/// id. The sample office's expense log sends such a bill.
void QuickBooksRetypedLineOfLongBill(Trip& trip, Draw& draw) {
    std::vector<std::pair<Element, std::string>> longBills;  // the bill, and the kind of its lines
    for (const Element& bill : trip.company.All("Bill")) {
        for (const char* kind : {"ItemLineRet", "ExpenseLineRet"}) {
            if (bill.Children(kind).size() > 4) longBills.emplace_back(bill, kind);
        }
    }
    if (longBills.empty()) return;
    const auto& [bill, kind] = longBills[draw.Below(longBills.size())];
    const std::vector<Element> lines = bill.Children(kind);
    const std::size_t chosen = draw.Below(lines.size());
    RecordFields retyped;
    for (std::size_t each = 0; each < lines.size(); ++each) retyped.push_back(LineFields(lines[each], each != chosen));
    trip.company.Change(IdOf(bill), retyped);
    trip.Touched(IdOf(bill), {enVendorBill, enExpenseLog});
}

/// What the host holds billable of a bill line: its rows, and its slips that are still to be billed.
std::vector<std::string> HeldOfLine(Trip& trip, const std::string& line) {
    const int rows = static_cast<int>(trip.office.db
                                          .Scalar(Sql{"SELECT (SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?) + "
                                                      "(SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?)",
                                                      line, line})
                                          .Int());
    const int slips = static_cast<int>(
        trip.office.db
            .Scalar(Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ? AND charge_status_id = 1", line})
            .Int());
    if (rows + slips == 0) return {"nothing billable of line " + line};
    return {fmt::format("{} rows and {} billable slips of line {}", rows, slips, line)};
}

/// A line of a bill removed in QuickBooks: the only line of a bill, which is left without lines, or one of several. A
/// fetch of vendor bills that lets QuickBooks win leaves nothing billable of it in the host, where no host user had a
/// hand in its rows and slips.
void QuickBooksRemovedLine(Trip& trip, Draw& draw) {
    struct Held {
        Element bill;
        std::string kind;
        std::string id;
        bool isOnly;
    };
    std::vector<Held> held;
    for (const Element& bill : trip.company.All("Bill")) {
        const std::vector<Element> children = bill.Children();
        const auto count = std::ranges::count_if(children, [](const Element& line) {
            return line.Name() == "ItemLineRet" || line.Name() == "ExpenseLineRet";
        });
        for (const Element& line : children) {
            const std::string id = line.Text("TxnLineID");
            if (id.empty() || HeldOfLine(trip, id).front().starts_with("nothing")) continue;
            held.push_back({bill, std::string(line.Name()), id, count == 1});
        }
    }
    if (held.empty()) return;
    // The only line of a bill is where a fetch once forgot the rows: drawn as often as every other line together.
    std::vector<Held> only;
    std::ranges::copy_if(held, std::back_inserter(only), &Held::isOnly);
    const Held& chosen =
        draw.Below(2) == 0 && !only.empty() ? only[draw.Below(only.size())] : held[draw.Below(held.size())];
    RecordFields kept;
    for (const Element& line : chosen.bill.Children(chosen.kind)) {
        if (line.Text("TxnLineID") != chosen.id) kept.push_back(LineFields(line, true));
    }
    if (kept.empty()) kept.push_back({chosen.kind, kNull});  // no line of that kind is left
    trip.company.Change(IdOf(chosen.bill), kept);
    trip.Touched(IdOf(chosen.bill), {enVendorBill, enExpenseLog});
    // A row or a slip that the host's user changed stays, as the options may keep it.
    bool isTouchedInHost = false;
    for (const auto& [table, query] :
         {std::pair{"time_expense", Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", chosen.id}},
          {"TimeEntry", Sql{"SELECT TEID FROM TimeEntry WHERE QBLinkID = ?", chosen.id}},
          {"ExpenseLog", Sql{"SELECT ELID FROM ExpenseLog WHERE QBLinkID = ?", chosen.id}}}) {
        for (const std::string& row : trip.Column(query))
            isTouchedInHost = isTouchedInHost || trip.IsProtected(table, row);
    }
    if (isTouchedInHost) return;
    const std::string line = chosen.id;
    const std::vector<std::string> gone = {"nothing billable of line " + line};
    // Watched by its line, which a later change of its slip or row in the host names, and linked to its bill.
    trip.Watch(line,
               {.what = fmt::format("line {} of bill {}, removed in QuickBooks", line, chosen.bill.Text("RefNumber")),
                .isTypedInHost = false,
                .table = enVendorBill,
                .wasLinked = true,
                .typed = gone,
                .here =
                    [&trip, line, gone] {
                        for (const Element& bill : trip.company.All("Bill")) {
                            for (const Element& each : bill.Children()) {
                                if (each.Text("TxnLineID") == line) return std::vector<std::string>{"line " + line};
                            }
                        }
                        return gone;
                    },
                .there = [&trip, line] { return HeldOfLine(trip, line); },
                .link = IdOf(chosen.bill),
                .edit = "line of bill"});
}

/// A vendor renamed in the host, sometimes to a name that reads as QuickBooks' name numbered, as "1Keel Structural".
void HostRenameVendor(Trip& trip, Draw& draw) {
    const auto vendors = Contacts(trip, "Vendor");
    if (vendors.empty()) return;
    const auto& [contact, name] = vendors[draw.Below(vendors.size())];
    const std::vector<std::string> names = {"1" + name, "21" + name, name + " Partners"};
    const std::string renamed = draw.Of(names);
    if (renamed.size() > 41) return;  // what QuickBooks' name holds
    for (const std::string_view kind : {"Customer", "Vendor", "Employee", "OtherName"}) {
        if (trip.company.Find(kind, renamed)) return;
    }
    if (trip.office.db.Exists(Sql{"SELECT * FROM contact WHERE contact_name = ?", renamed})) return;
    const std::string link = trip.office.Read({"contact", "contact_id", contact}).Text("QB_ID");
    trip.office.db.Execute(Sql{"UPDATE contact SET contact_name = ?, modify_date = ? WHERE contact_id = ?", renamed,
                               trip.HostNow(), contact});
    trip.Protect("contact", contact);
    trip.Touched(contact, {enVendors}, link);
    WatchHostRename(trip, contact, name, renamed, link, true);
}

/// A vendor renamed in QuickBooks: one whose name has a number in front, as one renamed so in the host and sent, to its
/// name without it; or another to a new name, or to its name with a number in front, as a send's retry would name it.
void QuickBooksRenameVendor(Trip& trip, Draw& draw) {
    std::vector<Element> vendors = trip.company.All("Vendor");
    const auto numberOf = [](const Element& vendor) { return vendor.Text("Name").find_first_not_of("0123456789"); };
    std::vector<Element> numbered;
    std::ranges::copy_if(vendors, std::back_inserter(numbered), [&](const Element& vendor) {
        const std::size_t digits = numberOf(vendor);
        return digits != 0 && digits != std::string::npos;
    });
    if (draw.Below(4) != 0 && !numbered.empty()) vendors = numbered;
    if (vendors.empty()) return;
    const Element& vendor = vendors[draw.Below(vendors.size())];
    const std::string name = vendor.Text("Name");
    const std::size_t digits = numberOf(vendor);
    const std::string id = IdOf(vendor);
    const std::string contact =
        trip.office.db.Scalar(Sql{"SELECT contact_id FROM contact WHERE QB_ID = ?", id}).Or(std::string()).Text();
    // A number in front of the name of a vendor whose add wrote down no number, as earlier versions did not, is taken
    // for the add's.
    const bool isNumberWrittenDown =
        !contact.empty() &&
        trip.office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBNUMBEREDSEND_" + contact});
    const std::string renamed = digits != 0 && digits != std::string::npos  ? name.substr(digits)
                                : draw.Below(3) == 0 && isNumberWrittenDown ? "1" + name
                                                                            : name + " Partners";
    if (renamed.size() > 41) return;  // what QuickBooks' name holds
    for (const std::string_view kind : {"Customer", "Vendor", "Employee", "OtherName"}) {
        if (trip.company.Find(kind, renamed)) return;
    }
    ChangeInQuickBooks(trip, id, {{"Name", renamed}});
    trip.Touched(id, {enVendors});
    // A host name that another contact holds is numbered by the fetch.
    if (trip.office.db.Exists(Sql{"SELECT * FROM contact WHERE contact_name = ?", renamed})) return;
    trip::Watch watch{.what = "the name of vendor " + name + ", renamed in QuickBooks",
                      .isTypedInHost = false,
                      .table = enVendors,
                      .wasLinked = !contact.empty(),
                      .typed = {renamed},
                      .here =
                          [&trip, id] {
                              const Element record = trip.company.Find("Vendor", id);
                              return Lines({record ? record.Text("Name") : std::string()});
                          },
                      .link = id,
                      .edit = "name of vendor"};
    // The Australian fetch writes a vendor into the older table of staff and vendors.
    if (!trip.IsAustralian() && !contact.empty()) {
        watch.there = [&trip, contact] {
            return Lines({trip.office.Read({"contact", "contact_id", contact}).Text("contact_name")});
        };
    }
    trip.Watch(contact.empty() ? id : contact, std::move(watch));
}

/// Whether the element, or one below it, holds the id.
bool Holds(const Element& element, const std::string& id) {
    return std::ranges::any_of(element.Children(), [&](const Element& child) {
        return child.Children().empty() ? child.Text() == id : Holds(child, id);
    });
}

/// An item that transactions use, deleted in QuickBooks as its user deletes one: the lines that name it are taken out
/// of their transactions first, and a time activity of it is given another service item. The special items of
/// invoices, which the send of invoices adds, are drawn as often as all others.
void QuickBooksDeleteUsed(Trip& trip, Draw& draw) {
    std::vector<std::pair<std::string, Element>> items;
    static const std::set<std::string> payroll = {"Regular Pay", "Vacation Hourly", "Sick Hourly", "Overtime Pay"};
    for (const char* kind : {"ItemService", "ItemOtherCharge"}) {
        for (const Element& item : trip.company.All(kind)) {
            if (!(trip.IsAustralian() && payroll.contains(item.Text("Name")))) items.emplace_back(kind, item);
        }
    }
    std::vector<std::pair<std::string, Element>> special;
    std::ranges::copy_if(items, std::back_inserter(special),
                         [](const auto& item) { return item.second.Text("FullName") == "Adjustment"; });
    const std::vector<std::pair<std::string, Element>>& from = draw.Below(2) == 0 && !special.empty() ? special : items;
    if (from.empty()) return;
    const auto& [kind, item] = from[draw.Below(from.size())];
    const std::string id = IdOf(item);
    const std::vector<Element> services = trip.company.All("ItemService");
    const auto other = std::ranges::find_if(services, [&](const Element& each) { return IdOf(each) != id; });

    // What each transaction becomes; nothing changes where one cannot be made free of the item.
    std::vector<std::pair<Element, RecordFields>> changes;
    for (const std::string_view each : sandbox::Company::Kinds()) {
        for (const Element& record : trip.company.All(each)) {
            if (IdOf(record) == id || !Holds(record, id)) continue;
            if (record.Has("ListID")) return;  // a sub-item, or a list record that names it
            RecordFields fields;
            bool isFree = true;
            std::set<std::string> kinds;
            for (const Element& child : record.Children()) {
                if (!Holds(child, id)) continue;
                if (child.Name().ends_with("Ret")) {
                    kinds.insert(std::string(child.Name()));
                } else if (child.Name() == "ItemServiceRef" && other != services.end()) {
                    fields.push_back({"ItemServiceRef", IdOf(*other)});
                } else {
                    isFree = false;
                }
            }
            std::size_t lines = 0;
            for (const std::string& lineKind : kinds) {
                std::size_t kept = 0;
                for (const Element& line : record.Children(lineKind)) {
                    if (Holds(line, id)) continue;
                    fields.push_back(LineFields(line, true));
                    ++kept;
                }
                if (kept == 0) fields.push_back({lineKind, kNull});
            }
            for (const Element& child : record.Children()) {
                const std::string name(child.Name());
                if (name.ends_with("LineRet") && !Holds(child, id)) ++lines;
            }
            if (!isFree || (!kinds.empty() && lines == 0))
                return;  // its user would delete it, which this edit does not
            changes.emplace_back(record, std::move(fields));
        }
    }
    for (const auto& [record, fields] : changes) {
        ChangeInQuickBooks(trip, IdOf(record), fields);
        const std::string kindOf(record.Name());
        if (kindOf.starts_with("Invoice")) trip.Touched(IdOf(record), {enInvoices, enPayments});
        if (kindOf.starts_with("Bill")) trip.Touched(IdOf(record), {enVendorBill, enExpenseLog});
        if (kindOf.starts_with("TimeTracking")) trip.Touched(IdOf(record), {enTimeEntries});
        if (kindOf.starts_with("Estimate")) trip.Touched(IdOf(record), {enEstimates});
    }
    DeleteInQuickBooks(trip, trip.company.Find(kind, id));
    trip.Touched(id, {TableOfKind(kind)});
}

/// A vendor that a QuickBooks user enters as QuickBooks lays one out: the company on the first line of the address,
/// the street on the second, then the city.
void QuickBooksAddVendorInItsLayout(Trip& trip, Draw& draw) {
    const std::vector<std::string> names = {"Northwind Glazing", "Castle Acoustics", "Fjord Timber Works"};
    const std::string name = draw.Of(names) + (draw.Below(2) == 0 ? "" : " " + std::to_string(draw.Below(100)));
    for (const std::string_view kind : {"Customer", "Vendor", "Employee", "OtherName"}) {
        if (trip.company.Find(kind, name)) return;
    }
    const std::vector<std::string> companies = {name, name + " Ltd"};
    const std::string company = draw.Of(companies);
    const Element vendor = trip.company.Add("Vendor", {{"Name", name},
                                                       {"CompanyName", company},
                                                       {"VendorAddress/Addr1", company},
                                                       {"VendorAddress/Addr2", "12 Kiln Street"},
                                                       {"VendorAddress/City", "Bristol"},
                                                       {"VendorAddress/PostalCode", "BS1 4DJ"}});
    trip.Touched(IdOf(vendor), {enVendors});
}
// ---- Edits of time slips and time entries

/// Hours that a user types, each of whole minutes.
constexpr double kTypedHours[] = {0.1, 0.25, 0.5, 1.2, 2.75, 3.1, 7.5, 9};

std::string Typed(const Trip::SlipValues& values) {
    return fmt::format("{} minutes, {}", values.minutes, values.isBillable ? "billable" : "not billable");
}

/// A time slip's hours, its billable flag, or both, changed by the host's user; on the Australian way in its row of the
/// older table too, which the sends read.
void HostTimeSlip(Trip& trip, Draw& draw) {
    auto slips = trip.HostTimeSlips();
    // Not the slips of bill lines, which the expense log and the vendor bills carry.
    std::erase_if(slips, [&](const auto& slip) {
        const std::string& link = slip.second.second;
        return !link.empty() && !trip.company.Find("TimeTracking", link);
    });
    if (slips.empty()) return;
    auto chosen = slips.begin();
    std::advance(chosen, static_cast<std::ptrdiff_t>(draw.Below(slips.size())));
    const std::string key = chosen->first;
    const auto [was, link] = chosen->second;
    const int how = static_cast<int>(draw.Below(3));
    const double hours =
        how == 1 ? static_cast<double>(was.minutes) / 60 : kTypedHours[draw.Below(std::size(kTypedHours))];
    const bool isBillable = how == 0 ? was.isBillable : !was.isBillable;
    const Recordset slip = trip.office.db.Open(Sql{"SELECT * FROM time_expense WHERE time_expense_id = ?", key});
    if (!slip.Eof()) {
        trip.office.db.Execute(
            Sql{"UPDATE time_expense SET hours = ?, total = ?, charge_status_id = ?, modify_date = ? WHERE "
                "time_expense_id = ?",
                hours, slip["bill_rate"].Or(0).Money().ToDouble() * hours, isBillable ? 1 : 0, trip.HostNow(), key});
        trip.Protect("time_expense", key);
    }
    if (trip.IsAustralian()) {
        trip.office.db.Execute(
            Sql{"UPDATE TimeEntry SET TEHours = ?, aHours = ?, TEBill = ?, LastUpdated = ? WHERE TEID = ?", hours,
                hours, isBillable ? -1 : 0, trip.HostNow(), key});
        trip.Protect("TimeEntry", key);
    }
    trip.Touched(key, {enTimeEntries}, link);
    const Trip::SlipValues typed{std::lround(hours * 60), isBillable};
    trip.Watch(key, {.what = fmt::format("the hours and billable flag of time slip {}, typed in the host", key),
                     .isTypedInHost = true,
                     .table = enTimeEntries,
                     .wasLinked = !link.empty() && trip.company.Find("TimeTracking", link),
                     .typed = {Typed(typed)},
                     .here =
                         [&trip, key] {
                             const auto now = trip.HostTimeSlips();
                             const auto found = now.find(key);
                             return found == now.end() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{Typed(found->second.first)};
                         },
                     .link = link,
                     .edit = "hours of time slip"});
}

/// A time entry's duration, its billable flag, or both, changed in QuickBooks; or a new entry like it.
void QuickBooksTimeEntry(Trip& trip, Draw& draw) {
    const std::vector<Element> entries = trip.company.All("TimeTracking");
    if (entries.empty()) return;
    const Element& entry = entries[draw.Below(entries.size())];
    const Trip::SlipValues was = Trip::ValuesOfEntry(entry);
    const int how = static_cast<int>(draw.Below(4));
    const long minutes = how == 1 ? was.minutes : std::lround(kTypedHours[draw.Below(std::size(kTypedHours))] * 60);
    const bool isBillable = how == 0 ? was.isBillable : how == 3 ? draw.Below(2) == 0 : !was.isBillable;
    const std::string duration = fmt::format("PT{}H{}M0S", minutes / 60, minutes % 60);
    std::string id = IdOf(entry);
    if (how == 3) {
        RecordFields fields = {{"TxnDate", entry.Get("TxnDate")}};
        for (const char* ref : {"EntityRef", "CustomerRef", "ItemServiceRef"}) {
            if (entry.Has(ref)) fields.push_back({ref, entry.Text(std::string(ref) + "/ListID")});
        }
        fields.push_back({"Duration", duration});
        fields.push_back({"Notes", fmt::format("Entered in QuickBooks {}", draw.Below(1000))});
        fields.push_back({"IsBillable", isBillable});
        id = IdOf(trip.company.Add("TimeTracking", fields));
    } else {
        ChangeInQuickBooks(trip, id, {{"Duration", duration}, {"IsBillable", isBillable}});
    }
    trip.Touched(id, {enTimeEntries});
    trip.Watch(id, {.what = fmt::format("the duration and billable flag of time entry {}, typed in QuickBooks", id),
                    .isTypedInHost = false,
                    .table = enTimeEntries,
                    .wasLinked = trip.HoldsEntry(id),
                    .typed = {Typed({minutes, isBillable})},
                    .here =
                        [&trip, id] {
                            const Element now = trip.company.Find("TimeTracking", id);
                            return now ? std::vector<std::string>{Typed(Trip::ValuesOfEntry(now))}
                                       : std::vector<std::string>{};
                        },
                    .link = id,
                    .edit = "duration of time entry"});
}

// ---- End of edits of time slips and time entries

struct EditKind {
    const char* name;
    void (*play)(Trip&, Draw&);
    int weight = 1;  ///< how many times as often as one edit the plans draw it
};

const EditKind kEdits[] = {
    {"host-street-of-client", [](Trip& trip, Draw& draw) { HostStreetEdit(trip, draw, false); }},
    {"host-street-of-vendor", [](Trip& trip, Draw& draw) { HostStreetEdit(trip, draw, true); }},
    {"host-employee-without-a-name", HostNamelessEmployee},
    {"host-rename-client", HostRenameClient},
    {"host-parent", HostParent},
    // Where a rate must reach a linked item, whose modify writes it otherwise than its add.
    {"host-rate", HostRate, 2},
    {"host-slip", HostSlip},
    {"host-expense-slip", HostExpenseSlip},
    {"qb-street-of-customer", [](Trip& trip, Draw& draw) { QuickBooksStreetEdit(trip, draw, false); }},
    {"qb-street-of-vendor", [](Trip& trip, Draw& draw) { QuickBooksStreetEdit(trip, draw, true); }},
    {"qb-employee-without-a-name", QuickBooksNamelessEmployee},
    {"qb-rename", QuickBooksRename},
    {"qb-add-customer", QuickBooksAddCustomer},
    {"qb-price", QuickBooksPrice},
    {"qb-bill-line", QuickBooksBillLine, 2},
    {"qb-payment", QuickBooksPayment},
    {"qb-renumber-invoice", QuickBooksRenumber},
    {"qb-account-parent", QuickBooksAccountParent},
    {"qb-delete", QuickBooksDelete},
    {"host-delete", HostDelete},
    {"host-add-client", HostAddClient},
    {"qb-add-vendor", QuickBooksAddVendor},
    {"host-company", HostCompany},
    {"qb-company", QuickBooksCompany, 2},
    {"qb-item-parent", QuickBooksItemParent},
    {"lost-parent", LostParent},
    // Where a fetch must tell the host's change of a slip from its own: drawn more often than the others.
    {"slip-of-replaced-line", SlipOfReplacedLine, 4},
    {"host-invoice", HostInvoice},
    {"qb-invoice", QuickBooksInvoice},
    {"qb-ref-left-out", QuickBooksRefLeftOut},
    // Where a replaced line's copy must come in or stay out by what it charges, and where the options change.
    {"qb-bill-line-recharged", QuickBooksRechargedLine, 2},
    {"save-options", SaveOptions},
    {"host-city-of-vendor", [](Trip& trip, Draw& draw) { CityOfVendor(trip, draw, true); }},
    {"qb-city-of-vendor", [](Trip& trip, Draw& draw) { CityOfVendor(trip, draw, false); }},
    // Where a send must break a ring of parents that QuickBooks lost, a fetch must know a line of a long bill or of a
    // bill that is left without lines, a name reads as numbered, or a special item of invoices is deleted.
    {"host-ring-of-parents", HostRingOfParents, 2},
    {"qb-retyped-line-of-long-bill", QuickBooksRetypedLineOfLongBill, 2},
    {"qb-removed-line", QuickBooksRemovedLine, 2},
    {"host-rename-vendor", HostRenameVendor},
    {"qb-rename-vendor", QuickBooksRenameVendor},
    {"qb-delete-used", QuickBooksDeleteUsed, 2},
    {"qb-add-vendor-in-its-layout", QuickBooksAddVendorInItsLayout},
    {"host-time-slip", HostTimeSlip},
    {"qb-time-entry", QuickBooksTimeEntry},
    {"host-phone", HostPhone},
    {"qb-phone", QuickBooksPhone},
    {"host-place-of-employee", [](Trip& trip, Draw& draw) { PlaceOfEmployee(trip, draw, true); }},
    {"qb-place-of-employee", [](Trip& trip, Draw& draw) { PlaceOfEmployee(trip, draw, false); }},
    {"host-street-of-project", [](Trip& trip, Draw& draw) { ProjectStreet(trip, draw, true); }},
    {"qb-street-of-job", [](Trip& trip, Draw& draw) { ProjectStreet(trip, draw, false); }},
};

void Trip::PlayEdit(const Edit& edit) {
    const auto found = std::ranges::find(kEdits, edit.name, &EditKind::name);
    if (found == std::end(kEdits)) throw std::invalid_argument("no edit " + edit.name);
    m_side = edit.name.starts_with("host-") ? "host" : edit.name.starts_with("qb-") ? "QuickBooks" : "both";
    Draw draw(edit.pick);
    NoteInvoiceNumbers();
    const auto slipsBefore = HostTimeSlips();
    const auto entriesBefore = QuickBooksTimeEntries();
    found->play(*this, draw);
    NoteSlipEdits(slipsBefore, entriesBefore);
}

}  // namespace

std::string KeptBy(const Plan& plan, const Failure& failure) {
    for (const KeptBehaviour& kept : KeptBehaviours()) {
        if (kept.explains(plan, failure)) return kept.behaviour;
    }
    return {};
}

namespace {

bool SameInvariant(const std::vector<Failure>& failures, const std::string& invariant) {
    return std::ranges::any_of(failures, [&](const Failure& failure) { return failure.invariant == invariant; });
}

}  // namespace

std::vector<std::string> EditNames() {
    std::vector<std::string> names;
    for (const EditKind& edit : kEdits) names.emplace_back(edit.name);
    return names;
}

Plan PlanOf(std::uint64_t seed, int rounds) {
    Draw draw(seed * 0x2545F4914F6CDD1DULL + 1);
    Plan plan{.seed = seed,
              .country = std::string(kCountries[draw.Below(std::size(kCountries))]),
              .mode = kModes[draw.Below(std::size(kModes))].mode};
    const std::vector<std::string> steps = StepTexts();
    std::vector<std::string> edits;
    for (const EditKind& edit : kEdits) edits.insert(edits.end(), edit.weight, edit.name);
    for (int round = 0; round < rounds; ++round) {
        Round& each = plan.rounds.emplace_back();
        for (std::size_t edit = draw.Below(4); edit > 0; --edit) each.edits.push_back({draw.Of(edits), draw.Next()});
        each.step.text = draw.Of(steps);
    }
    return plan;
}

std::string Plan::Text() const {
    std::string text = fmt::format("seed {}, {}, {}", seed, country, NameOf(mode));
    for (const Round& round : rounds) {
        text += " |";
        for (const Edit& edit : round.edits) text += fmt::format(" {}@{}", edit.name, edit.pick);
        text += " > " + round.step.text;
    }
    return text;
}

Plan Plan::Parse(const std::string& text) {
    Plan plan;
    std::istringstream in(text);
    std::string word;
    std::string modeName;
    in >> word >> plan.seed;
    in.ignore(1);
    in >> plan.country >> modeName;
    plan.country.pop_back();
    const auto mode = std::ranges::find(kModes, modeName, [](const ModeName& each) { return std::string(each.name); });
    if (mode == std::end(kModes)) throw std::invalid_argument("no mode " + modeName);
    plan.mode = mode->mode;
    std::string piece;
    std::getline(in, piece, '|');
    while (std::getline(in, piece, '|')) {
        Round& round = plan.rounds.emplace_back();
        const std::size_t arrow = piece.find('>');
        std::istringstream edits(piece.substr(0, arrow));
        for (std::string edit; edits >> edit;) {
            const std::size_t at = edit.find('@');
            round.edits.push_back({edit.substr(0, at), std::stoull(edit.substr(at + 1))});
        }
        std::string step = piece.substr(arrow + 1);
        step.erase(0, step.find_first_not_of(' '));
        step.erase(step.find_last_not_of(' ') + 1);
        round.step.text = step;
    }
    return plan;
}

std::vector<Failure> Play(const Plan& plan) {
    try {
        Trip trip(plan);
        return trip.Play();
    } catch (const std::exception& error) {
        return {{kPlaysToItsEnd, error.what(), "the seeding"}};
    }
}

Plan Shrink(const Plan& plan, const std::vector<Failure>& failures) {
    if (failures.empty()) return plan;
    const std::string invariant = failures.front().invariant;
    const auto fails = [&](const Plan& shorter) { return SameInvariant(Play(shorter), invariant); };
    Plan best = plan;
    // The rounds after the one that failed play no part.
    if (const std::string& step = failures.front().step; step.starts_with("round ")) {
        best.rounds.resize(std::min<std::size_t>(best.rounds.size(), std::stoul(step.substr(6))));
    }
    for (bool shorter = true; shorter;) {
        shorter = false;
        for (std::size_t round = 0; round < best.rounds.size(); ++round) {
            Plan without = best;
            without.rounds.erase(without.rounds.begin() + static_cast<std::ptrdiff_t>(round));
            if (fails(without)) {
                best = std::move(without);
                shorter = true;
                --round;
            }
        }
        for (std::size_t round = 0; round < best.rounds.size(); ++round) {
            for (std::size_t edit = 0; edit < best.rounds[round].edits.size(); ++edit) {
                Plan without = best;
                auto& edits = without.rounds[round].edits;
                edits.erase(edits.begin() + static_cast<std::ptrdiff_t>(edit));
                if (fails(without)) {
                    best = std::move(without);
                    shorter = true;
                    --edit;
                }
            }
        }
    }
    return best;
}

}  // namespace plqb::trip
