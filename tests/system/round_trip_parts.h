#pragma once

// The random round trip in its parts, and what they share. round_trip_plan.cpp draws a plan, prints it, parses it and
// shrinks it; round_trip_kept.cpp holds the behaviours that the README keeps, by the invariants' names here;
// round_trip_model.cpp is the model of what each side should hold, which round_trip_checks.cpp asks after every step;
// round_trip_edits.cpp holds the edits and their table; round_trip.cpp plays a plan on the sample office.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/office.h"
#include "system/round_trip.h"

namespace plqb::trip {

using sandbox::RecordField;
using sandbox::RecordFields;

// ---- Drawing and playing a plan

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
    /// A rate, a price or an amount of at least `from` and below `from + span`, with cents, so that what travels to the
    /// cent is tried.
    Currency Money(int from, int span) {
        const auto cents = static_cast<std::int64_t>(from) * 100 + static_cast<std::int64_t>(Below(span * 100ULL));
        return Currency::FromScaled(cents * (Currency::kScale / 100));
    }

private:
    std::uint64_t m_state;
};

/// The name of a table as a step names it, and the table of that name.
std::string NameOf(enTables table);
enTables TableNamed(std::string_view name);

/// Whether the transfers of a step carry the table: the step's own, or the whole office's, which sends no expense log.
bool Carries(const std::vector<enTables>& steps, bool isSend, enTables table);

// ---- The invariants' names, by which the kept behaviours name what they excuse

/// An error raised out of the sample company, the host or the library while a plan is played: the plan cannot go on.
constexpr const char* kPlaysToItsEnd = "the plan plays to its end";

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
constexpr const char* kStreetsSound = "no street line moves, doubles or nests";
constexpr const char* kKeptRows = "nothing that the host made or changed is deleted";
constexpr const char* kLinkedOnce = "no two host rows share a link";
constexpr const char* kLineHeldOnce = "a bill line is held by one row and one billable slip";
constexpr const char* kHostsHand =
    "a row or billable slip that the host's user made or changed holds what was typed there, or what a fetch that may "
    "take its line's change charges";
constexpr const char* kBillHeld =
    "the host holds of each bill and project, on rows and billable slips, what QuickBooks' bill charges";
constexpr const char* kPaymentHeld = "a booked payment holds no more than QuickBooks' amount";
constexpr const char* kNoTwin = "no send makes a numbered twin of an item";
constexpr const char* kCustomerRemoved = "its line's customer removed in QuickBooks";
/// Of a bill line that left its bill: its row charges otherwise than the line did when a fetch last met it, as the
/// options kept the row from that change.
constexpr const char* kRowKeptFromChange = "its row kept by the options from a change of its line that a fetch met";
constexpr const char* kSentSlips =
    "QuickBooks' line of a slip that a send took holds its quantity, amount, billable flag and date";
constexpr const char* kInvoiceLines =
    "an invoice that a transfer carried holds on the other side each line's quantity, rate and amount";
constexpr const char* kDates = "a linked time entry, bill and invoice hold the same date on both sides";
/// Of a payment's difference: the plan changed or removed the payment in QuickBooks.
constexpr const char* kPaymentChanged = "changed in QuickBooks by the plan";

// ---- The model of what each side should hold

/// The kinds of the host's communications that the edits type.
constexpr std::string_view kPhoneKind = "{0000000A-0000-0000-0000-000000000000}";
constexpr std::string_view kEmailKind = "{00000002-0000-0000-0000-000000000000}";

/// A phone number as both sides are compared by: its digits, for a send writes QuickBooks' layout of the number and a
/// fetch stores it without punctuation, or as QuickBooks holds it.
std::string DigitsOf(std::string_view text);

bool IsPhone(const std::string& field);

bool IsRate(const std::string& field);

/// A rate or a price as both sides are compared by: to the cent; nothing where it holds none.
std::string MoneyText(const std::string& text);

/// QuickBooks' price of an item, to the cent.
std::string PriceOf(const Element& item);

/// Whether a field holds the same value as before, by what it is: a phone by its digits, a rate by its cents.
bool IsSameHeldValue(const std::string& field, const std::string& was, const std::string& is);

/// The day of a date, as "2013-03-04"; nothing where it holds none.
std::string DayOf(const Value& date);

/// The line of an address that holds its state, as each edition of QuickBooks names it.
std::string StateLine(const std::string& country);

bool Contains(const std::vector<std::string>& values, const std::string& value);

std::vector<std::string> Lines(std::initializer_list<std::string> lines);

/// The first four lines of a record's address that are not empty; none of a record that is gone.
std::vector<std::string> QuickBooksLinesOf(const Element& record, const char* block);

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
    /// A fetch of another table that may take the change as well: once it has, the edit has travelled; where it has
    /// not, the fetch of `table` still will.
    std::optional<enTables> alsoTakenBy;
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
    /// The other side held none of it, so that with the options off nothing of that side's goes over the edit.
    bool isOverNothing = false;
    /// Of an edit typed in QuickBooks whose record's row that the fetch writes is not the one that the sends read, as
    /// the Australian way's older tables: whether the host's current tables link the record, so that a send with the
    /// options off gives it the host's value over the edit whether or not the older row is there.
    bool isSentOver = false;
};

/// What a time slip and its time entry both hold.
struct SlipValues {
    long minutes = 0;
    bool isBillable = true;
    std::string date;  ///< the day, as "2013-03-04"; no edit changes it
    auto operator<=>(const SlipValues&) const = default;
};

/// A value typed on one side, and whether the other side held the record then.
struct TypedSlip {
    SlipValues values;
    bool wasLinked = false;
};

/// What each side should hold, as the edits tell it: the host rows that a user made or changed, which no fetch may
/// delete; what an edit touched, which no transfer may change into what nobody typed until a send and a fetch carried
/// it; the values that a user typed, to be found on the other side where the options let them travel; and what the
/// plan deleted or moved in QuickBooks. The edits and the seeding tell it, and the checks ask it.
class Model {
public:
    /// `now`: the sample company's clock, by which an edit is stamped.
    explicit Model(std::function<DateTime()> now) : m_now(std::move(now)) {}

    /// The side of the edit being played: "host", "QuickBooks", or "both".
    void EditBy(std::string side) { m_side = std::move(side); }

    /// Marks what the edit changed, and the record that the other side holds of it.
    void Touched(const std::string& key, std::vector<enTables> tables, const std::string& link = {});
    /// What a send cuts or cleans comes back so: the edit stays touched until the office settles.
    void TouchedUntilSettled(const std::string& key) { m_touches.push_back({key, {}}); }
    /// The keys and ids that edits touched, and that no send and fetch have both carried since.
    [[nodiscard]] std::set<std::string> TouchedKeys() const;
    /// What the step's transfers carried of what was touched: once a send and a fetch carried it, it is not touched.
    void Release(bool isSend, const std::vector<enTables>& tables);
    /// Once the office settled, nothing is touched any more.
    void ForgetTouches() { m_touches.clear(); }
    /// Whether both sides edited the record, QuickBooks after the host.
    [[nodiscard]] bool IsChangedInQuickBooksAfterHost(const std::string& record) const;

    /// A host row that a user made or changed, which no fetch may delete.
    void Protect(const std::string& table, const std::string& key) { m_protected[table].insert(key); }
    void Unprotect(const std::string& table, const std::string& key) { m_protected[table].erase(key); }
    [[nodiscard]] bool IsProtected(const std::string& table, const std::string& key) const;
    /// The protected rows that the holdings lack, as "table key": each is given once, and then no longer protected.
    std::vector<std::string> LostProtected(const Holdings& after);

    /// A slip that the host's user entered, which the expense log sends, rather than one that a fetch made.
    void SlipMadeInHost(const std::string& key) { m_slipsMadeInHost.insert(key); }
    /// A vendor that the host's user added under an employee's name, rather than one that an earlier version numbered.
    void VendorAddedUnderEmployeesName(const std::string& key) { m_vendorsUnderEmployeesNames.insert(key); }
    [[nodiscard]] bool IsVendorAddedUnderEmployeesName(const std::string& key) const {
        return m_vendorsUnderEmployeesNames.contains(key);
    }
    [[nodiscard]] bool IsSlipMadeInHost(const std::string& key) const { return m_slipsMadeInHost.contains(key); }
    /// A row of a bill line that the sample office starts with, as "table key".
    void RowAtStart(const std::string& row) { m_rowsAtStart.insert(row); }
    [[nodiscard]] bool IsRowAtStart(const std::string& row) const { return m_rowsAtStart.contains(row); }

    /// Replaces any watch of the same record.
    void Watch(const std::string& record, trip::Watch watch);
    void Unwatch(const std::string& record) { m_watches.erase(record); }
    /// Ends each watch, in the order of the records, that `isEnded` finds ended; the others go on.
    void EndWatches(const std::function<bool(const std::string& record, const trip::Watch& watch)>& isEnded);

    /// A company or a name that the host's user typed as a street.
    void TypedAsStreet(const std::string& name) { m_typedAsStreet.insert(name); }
    /// Whether the line held twice is a company or a name that the host's user typed as a street: the company line
    /// above it then holds it too, as typed.
    [[nodiscard]] bool IsTypedTwice(const std::string& unsound) const;

    /// The values last typed of a time slip in the host, by its key, and of a time entry in QuickBooks, by its id.
    void NoteTypedSlip(const std::string& key, TypedSlip typed) { m_typedSlips[key] = typed; }
    void NoteTypedEntry(const std::string& id, TypedSlip typed) { m_typedEntries[id] = typed; }
    /// What was last typed of the slip or the entry; nothing where nobody typed it.
    [[nodiscard]] const TypedSlip* TypedSlipOf(const std::string& key) const;
    [[nodiscard]] const TypedSlip* TypedEntryOf(const std::string& id) const;

    /// The names and the id of a record that the plan deleted in QuickBooks while host rows were linked to it, and the
    /// name of an item that it deleted, moved or renamed there.
    void DeletedWhileInUse(const std::string& nameOrId) { m_deletedWhileInUse.insert(nameOrId); }
    void DeletedOrMoved(const std::string& name) { m_deletedOrMoved.insert(name); }
    [[nodiscard]] const std::set<std::string>& DeletedWhileInUse() const { return m_deletedWhileInUse; }
    [[nodiscard]] const std::set<std::string>& DeletedOrMoved() const { return m_deletedOrMoved; }

    /// A job code that the host's user put under another code.
    void CodePutUnder(const std::string& key) { m_codesPutUnder.insert(key); }
    [[nodiscard]] bool IsCodePutUnder(const std::string& key) const { return m_codesPutUnder.contains(key); }

    /// A payment that the plan changed or removed in QuickBooks, which the host does not follow.
    void PaymentChanged(const std::string& id) { m_paymentsChanged.insert(id); }
    [[nodiscard]] bool IsPaymentChanged(const std::string& id) const { return m_paymentsChanged.contains(id); }

private:
    std::function<DateTime()> m_now;
    std::string m_side;                                                 ///< of the edit being played
    std::map<std::string, std::map<std::string, DateTime>> m_editedAt;  ///< by record, then side: its last edit
    std::map<std::string, std::set<std::string>> m_protected;           ///< keys, by table
    std::vector<Touch> m_touches;
    std::map<std::string, trip::Watch> m_watches;  ///< by record
    std::set<std::string> m_typedAsStreet;
    std::set<std::string> m_slipsMadeInHost;
    std::set<std::string> m_vendorsUnderEmployeesNames;
    std::set<std::string> m_rowsAtStart;            ///< "table key" of the bill rows that the sample office starts with
    std::map<std::string, TypedSlip> m_typedSlips;  ///< by host key: the values last typed in the host
    std::map<std::string, TypedSlip> m_typedEntries;  ///< by QuickBooks id: the values last typed in QuickBooks
    std::set<std::string> m_deletedWhileInUse;
    std::set<std::string> m_deletedOrMoved;
    std::set<std::string> m_codesPutUnder;
    std::set<std::string> m_paymentsChanged;
};

// ---- The office as a plan plays it

/// The sample office as a plan plays it: the seeding that gives every rule something to meet, the edits of each round
/// (round_trip_edits.cpp), the step that ends it, and the checks after the step (round_trip_checks.cpp), which ask the
/// model what each side should hold.
class Trip : public OfficeWorld, public Model {
public:
    using SlipValues = trip::SlipValues;

    explicit Trip(const Plan& plan);

    std::vector<Failure> Play();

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

    /// The options as the host's user sets them, for this step and the next ones. A plan goes from any options to
    /// saved ones only, as a user who saves them in the host's filters does.
    void ApplyMode(Mode mode) {
        m_mode = mode;
        ApplyOptions(*this, mode);
    }

    // ---- What each side holds

    /// The minutes of a QuickBooks duration, as "PT3H45M0S"; its seconds rounded.
    static long MinutesOf(const std::string& duration);

    static SlipValues ValuesOfEntry(const Element& entry);

    /// The time slips that the host sends and fetches, by key, with their link. Both ways send the current table;
    /// the Australian way fetches into the older one, whose rows of slips that the host made are their twins.
    std::map<std::string, std::pair<SlipValues, std::string>> HostTimeSlips();

    std::map<std::string, SlipValues> QuickBooksTimeEntries();

    /// Whether a host row holds the time entry.
    bool HoldsEntry(const std::string& id);

    /// The rates and amounts that the host's rows linked to the item hold, to the cent.
    std::vector<std::string> HostRatesOf(const std::string& id);

private:
    // ---- What the checks remember of what they saw

    /// A bill line as it was last seen in QuickBooks.
    struct SeenLine {
        std::string bill;
        std::string kind;     ///< "ItemLineRet" or "ExpenseLineRet"
        std::string charged;  ///< what it charges, and to whom: its item or account, customer, quantity and amount
        std::string what;     ///< the item or account and customer alone
        int first = 0;        ///< the checks at which it was first and last seen
        int last = 0;
        /// The check after the last fetch of vendor bills or of the expense log that met it on its bill. A line that
        /// QuickBooks added since may be taken for its copy once it leaves: no fetch saw the two side by side.
        int met = 0;
        /// What it charged when the host last took it: when first seen, or after the last fetch of bills whose options
        /// let QuickBooks' change reach the host. A change made in QuickBooks after it never reached the host's rows.
        std::string taken;
        std::string chargedWhenMet;  ///< what it charged when a fetch that writes that down last met it
    };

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

    /// A table of the rows of bill lines. What a send charges of a row is its quantity at its cost, whichever table.
    struct RowTable {
        SqlName table;
        SqlName key;
        SqlName quantity;
        SqlName cost;
    };
    static constexpr RowTable kRowTables[] = {{"TimeEntry", "TEID", "TEHours", "TECostRate"},
                                              {"ExpenseLog", "ELID", "ELUnits", "ELCost"}};

    /// A phone number or an e-mail address of the host, by its contact, its address and its kind.
    struct Communication {
        std::string contact;
        std::string address;
        std::string link;
        std::string kind;
        std::string text;
    };

    // ---- Playing a plan

    /// What the sample office lacks for every rule to be met: vendors with a city, a state and a postal code on both
    /// sides; rows of bills entered in the host that are dated as their bills, so that only the bill tells that the
    /// host made them: the one bill's reference as the host's user typed it, the other's set to "From QuickBooks" by an
    /// earlier version of the library; and slips enough for the expense log to send a long bill.
    void GiveEveryField();
    /// The phones, e-mail addresses, places and streets that the sample office lacks on one side or the other: a
    /// vendor's phone in each, an employee's phone, e-mail address and place in each, and a project's street in the
    /// host.
    void GiveEveryHeldField();
    /// What the sample office lacks for the flags of time slips to travel both ways: a time slip of the host's that is
    /// not billable, and a time entry of QuickBooks' that is not, of a duration that is not of whole hours.
    void GiveEveryFlagOfSlips();

    /// Runs the step's transfers; a failed one is a failure of its own.
    void RunStep(const std::string& text, const std::string& name);
    /// The first round of an office that earlier versions left, as its user runs it (`RunOffice`), checked as every
    /// step is; then what those versions wrote in place of what this one did. False where the round failed.
    bool PlayEarlierVersionsRound();
    void Fail(std::string invariant, std::string record, const std::string& step, About about = {});
    /// The keys of every host table whose first column is a key, but the settings and the phones.
    std::map<std::string, std::set<std::string>> KeysOf();
    /// Two rounds that carry what the edits left, then two that must change nothing.
    std::vector<Failure> Settle();

    // ---- Edits

    void PlayEdit(const Edit& edit);
    /// Notes what an edit changed of the time slips and entries on either side, whichever edit it was.
    void NoteSlipEdits(const std::map<std::string, std::pair<SlipValues, std::string>>& hostBefore,
                       const std::map<std::string, SlipValues>& quickBooksBefore);

    // ---- What each side holds, beside what the model says

    std::map<std::string, Communication> CommunicationsOf();
    /// Whether QuickBooks' first name of a vendor is the one that a send makes of the host's name where the host holds
    /// no first name: it follows that name, also one that QuickBooks' user typed and a fetch brought to the host.
    bool IsFirstNameOfVendorsName(const std::string& group, const std::string& key, const std::string& field,
                                  const std::string& value);
    /// Whether the host's name of a vendor is QuickBooks' name where it was that name with numbers in front, as an
    /// earlier version's fetch numbered it beside an employee of the name without writing that down: such a number
    /// stands only while another contact, an employee, has QuickBooks' name, and the fetch lets QuickBooks' name in
    /// once none has.
    bool IsNumberGoneWithItsEmployee(const std::string& group, const std::string& key, const std::string& field,
                                     const std::string& was, const std::string& value);
    /// Whether a job's bill address holds, in the field, what the host holds of its project's client: on the SDK way
    /// a send of projects gives every job its client's billing address, so that a place typed at the client reaches
    /// its jobs too.
    bool IsBillAddressOfJobsClient(const std::string& group, const std::string& key, const std::string& field,
                                   const std::string& value);
    /// Whether a rate or a price is what it follows: QuickBooks' price of an item the host's rate of its job code, as
    /// a send of the job codes gives it, also of an item that QuickBooks had first; and a project's job code the rate
    /// of the company's, as a fetch of the job codes passes it on.
    bool IsRateFollowed(const std::string& group, const std::string& key, const std::string& field,
                        const std::string& value);
    /// What the older row of an activity follows: the company's job code of its key or its link, and QuickBooks' price
    /// of its item.
    std::vector<std::string> RatesFollowedByActivity(const std::string& key);
    /// What the other places of a value hold now: of a field of the older client or staff tables, the same value in
    /// the current tables and in QuickBooks; of a customer's name or street, the host's.
    std::vector<std::string> Follows(bool isHost, const std::string& group, const std::string& key,
                                     const std::string& field);

    // ---- Checks

    void Check(const Holdings& before, bool isSend, const std::vector<enTables>& tables, const std::string& step);
    void CheckProtected(const Holdings& after, const std::string& step);
    void CheckLinks(const std::string& step);
    /// The record of that id, as a user would name it.
    std::string Describe(const std::string& id);
    static std::pair<std::string, std::string> ChargeOf(const Element& line);
    /// Of a line that left its bill, and a copy in its place whose row or slip the host holds: the line that the copy
    /// may be taken for by a fetch, which cannot tell two copies of one charge apart. Another line of the same item
    /// and job that left the bill and still holds its money, whose own copy of that charge the fetch kept out; where
    /// the line's own copy of what it charged was kept out instead, another such line that left before the copy came;
    /// or else the line itself. Charges are alike however their numbers are written. The lines are those that the
    /// bill holds now.
    std::pair<std::string, SeenLine> LineThatMayOwnCopy(const std::string& id, const SeenLine& gone,
                                                        const Element& copy, const std::vector<Element>& lines);
    /// Notes every bill line that QuickBooks holds now; `isTaken` after a step that took QuickBooks' bills, `isMet`
    /// after one that fetched them, whatever its options, and `isChargeNoted` after one whose fetch writes down what
    /// the lines of rows charge: that of vendor bills, and on the qbXML way that of the expense log.
    void NoteLines(bool isTaken, bool isMet, bool isChargeNoted);
    int HeldRows(const std::string& id);
    int HeldSlips(const std::string& id);
    /// Each line that QuickBooks holds is held by one row and one billable slip; and a line that QuickBooks replaced
    /// by a copy is held by what the line left, or by its copy, not by both, whatever line id the host's rows carry.
    void CheckBillLines(const std::string& step);
    /// The amount and quantity of a charge as `ChargeOf` writes it.
    static std::pair<Currency, std::optional<double>> AmountOf(const std::string& charged);
    /// Whether two charges of `ChargeOf` are the same thing, quantity and amount, however the numbers are written.
    static bool ChargesAlike(const std::string& one, const std::string& other);
    [[nodiscard]] std::string ProjectTaken(const std::string& key) const;
    /// The item or account of a line's `SeenLine::what`.
    static std::string ItemOf(const std::string& what) { return what.substr(0, what.find(" for ")); }
    /// The customer that a charge as `ChargeOf` writes it is for.
    static std::string CustomerOf(const std::string& charged);
    /// Each row of the table as `row_key`, `quantity`, `cost` and `ProjectID`.
    static Sql RowsOf(const RowTable& rows);
    /// The row as "table key", and what it holds.
    static std::pair<std::string, Holding> RowHolding(const RowTable& rows, const Recordset& row);
    /// What the money of rows and of slips is grouped by: the project that they are booked to.
    static std::string RowProject(const Value& project);
    static std::string SlipProject(const Value& project);
    /// The project that the rows and the slips of a line belong to, by the customer that the host took it for.
    std::string RowProjectOf(const std::string& charged);
    std::string SlipProjectOf(const std::string& charged);
    /// What a host row or billable slip of the line holds; the line's quantity and amount as the host took them, its
    /// billable flag as QuickBooks holds it.
    HeldMoney MoneyHeldOf(const std::string& id, const std::string& bill, const std::string& rowTaken,
                          const std::string& slipTaken, bool isBillable, const std::string& step,
                          const std::optional<std::pair<std::string, std::string>>& passedOver);
    /// Notes, before a step, what each row and billable slip of a bill line holds, and when each row of ExpenseLog that
    /// carries a line id was last written.
    void NoteHoldersBeforeStep();
    /// Midnight of the day of a bill's `TimeCreated` or `TimeModified` as the fetches weigh it against a host date: an
    /// hour later in daylight time.
    DateTime QuickBooksDayOf(const std::string& bill, const char* time);
    /// Whether the fetch of vendor bills writes the lines of a bill: one that the host did not hold before the step
    /// where the host holds its vendor; one that it held, never under never-overwrite, and under the most-recent option
    /// on the SDK way only where the host's bill is not newer than the day of QuickBooks' last change of it.
    bool IsBillTakenByVendorBills(const std::string& bill);
    /// Whether the Australian fetch of the expense log writes the line's row of ExpenseLog, which it had before the
    /// step. Under the most-recent option it weighs the row against the day on which QuickBooks made the bill, not
    /// against the bill's last change: midnight of that day, an hour later in daylight time. So a row written on or
    /// after that day stays, and a change made in QuickBooks since reaches it by the fetch of vendor bills alone.
    bool IsRowTakenByExpenseLog(const std::string& id, const std::string& bill);
    /// A row or slip of the line that the host's user made or changed holds what the user typed there, until a fetch
    /// whose options let QuickBooks' change in takes the line: then it holds that, or still what was typed, as the
    /// newer side wins. One that a fetch made at the step holds the line's charge.
    void CheckHostsHand(const std::string& id, const HeldMoney& money, const std::string& step);
    /// For each bill that the host holds something of, and each project that its rows and slips are booked to: what
    /// the host's rows and billable slips hold, under every line id that they carry (a replaced line's old id too), is
    /// what the lines of QuickBooks' bill charge as the host last took them, each on the project of the customer that
    /// it was taken for; and each row and slip holds its line's quantity, amount and billable flag. A line that the
    /// host should hold and holds nothing of still charges. A line whose row or slip the host's user made or changed
    /// counts on neither side, and its holders are judged by what was typed there; a replaced line held beside its
    /// copy is judged by the count of its holders.
    void CheckBillMoney(bool isSend, const std::vector<enTables>& tables, const std::string& step);
    /// A booked payment holds no more than QuickBooks' amount, nor of any invoice more than QuickBooks applied to it,
    /// as QuickBooks held them when the payment was booked.
    void CheckPayments(const std::string& step);
    /// No send makes a numbered twin of an item that QuickBooks holds at the same level, as "1 Adjustment" beside
    /// "Adjustment"; and the host holds one company job code of a name at the top level, as a fetch makes one of each
    /// item there. No edit types such a name.
    void CheckItemsHeldOnce(const std::string& step);
    /// Of a payment that the fetch booked, what the host posted of it on each invoice, by the invoice's link: on the
    /// Australian way an application row names its invoice by number and project, the number as QuickBooks gave it
    /// then. Nothing where the host did not book it application by application.
    std::optional<std::map<std::string, Currency>> PostingsOf(const Element& payment);
    /// After a fetch of payments, each payment that the host booked holds on each invoice that both sides hold what
    /// QuickBooks applies to it, and on no other invoice.
    void CheckPostings(bool isSend, const std::vector<enTables>& tables, const std::string& step);
    void CheckWatches(bool isSend, const std::vector<enTables>& tables, const std::string& step);
    /// The name that the host holds for a client's contact.
    std::string HostNameOf(const std::string& contact);
    /// Whether a QuickBooks record other than the one of that id holds the name.
    bool IsNameInUse(const std::string& name, const std::string& id);
    /// Whether the host's rows of the bill line charge otherwise than the line did when a fetch that writes down what
    /// lines charge last met it.
    bool IsRowKeptFromChange(const std::string& id);
    static About AboutOf(const trip::Watch& watch, std::vector<std::string> held);
    static std::string Joined(const std::vector<std::string>& lines);
    /// What an edit changed, and what holds it on the other side, until a send and a fetch have carried it.
    std::set<std::string> TouchedNow();
    void CheckUntouched(const Holdings& before, const Holdings& after, const std::string& step);
    /// No phone number or e-mail address of the host changes that nobody typed, but into what a send or a fetch makes
    /// of it: a phone keeps its digits.
    void CheckUntouchedCommunications(const std::set<std::string>& touched, const std::string& step);
    /// Of a record's change after the office settled: what the record is called, for the limits of deleted items.
    std::vector<std::pair<std::string, About>> RecordChanges(const Groups& now, const Groups& settled);
    /// Each time slip that the host holds of a time entry holds its hours and its billable flag: time entries go
    /// one way once, a send adding them and a fetch making slips of them, and neither changes one afterwards.
    void CheckSlips(const std::string& step);
    /// Notes, before a step, the slips that no send took yet and the invoices that the host holds.
    void NoteSentBeforeStep();
    /// After a send of the expense log, each slip that it took is held in QuickBooks by its line: of its quantity, of
    /// its quantity at its rate to the cent, billable as the slip is; and the bill is dated as its dating slip.
    void CheckSentSlips(bool isSend, const std::vector<enTables>& tables, const std::string& step);
    /// Of each invoice that a send or a fetch carried at the step: every line of QuickBooks charges its quantity at its
    /// rate; a send gives each time slip of an invoice that lists them a line of its quantity and amount, and the
    /// Australian fetch writes a detail of each line with its units, rate and amount.
    void CheckInvoiceLines(bool isSend, const std::vector<enTables>& tables, const std::string& step);
    /// A linked bill or invoice holds the same day on both sides.
    void CheckDates(const std::string& step);
    /// What the host holds as paid of an invoice, by the QuickBooks payment that paid it: a payment's posting counts
    /// what it paid, and a discount's credit what it took off.
    std::map<std::string, Currency> HostPaidBy(const std::string& invoice, const Recordset& row);
    /// After a fetch of payments, each invoice that both sides hold is paid and open in the host by what QuickBooks
    /// holds of it; on the Australian way, where the host keeps no open amount of an invoice, paid.
    void CheckInvoicesPaid(bool isSend, const std::vector<enTables>& tables, const std::string& step);
    /// Whether the host holds a row of the payment.
    bool HoldsPayment(const std::string& payment);
    /// Whether the host holds the payment as one that it sent, rather than one that a fetch booked.
    bool IsSentByHost(const std::string& payment);
    /// Every number that QuickBooks gave each invoice, by which the Australian host's application rows name it.
    void NoteInvoiceNumbers();
    /// Once the office settled, each side holds what the other does of a linked record, where the SDK way's sends and
    /// fetches write every such value whole and nothing that the README keeps stands between them: a project's street
    /// lines that the host holds, the phones, and the rates of the company's job codes.
    void CheckSettledFields(const std::string& step);

    Plan m_plan;
    Mode m_mode = Mode::Off;           ///< the options of the steps from now on
    std::string m_at = "the seeding";  ///< the edit or the step being played
    std::vector<Failure> m_failures;
    int m_checks = 0;
    int m_vendorBillsFetched = -1;  ///< the last check after a fetch of vendor bills
    int m_earlierChecks = -1;       ///< of an office that earlier versions left, the checks of their round
    int m_linesFetched = -1;  ///< the first check after it that followed a fetch of vendor bills or the expense log
    /// The bill lines that slips went out as in that round, and whether those versions wrote them down.
    std::map<std::string, bool> m_sentByEarlierVersions;
    std::map<std::string, SeenLine> m_lines;
    std::set<std::string> m_reportedGone;
    /// The copies on which a gone line that was reported was held.
    std::set<std::string> m_blamedCopies;
    std::set<std::string> m_rowed;                   ///< the bill lines that a host row was ever seen to hold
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
    std::map<std::string, Currency> m_booked;
    std::map<std::string, std::set<std::string>> m_invoiceNumbers;
    std::map<std::string, Communication> m_communicationsBefore;  ///< of the step being played, before its transfers
    std::size_t m_boxesBefore = 0;         ///< of the step being played: how many boxes were shown before its transfers
    std::set<std::string> m_unsentSlips;   ///< before the step: the expense slips that no send took yet
    std::set<std::string> m_heldInvoices;  ///< before the step: the links of the invoices that the host holds
};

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

inline constexpr const char* kPersonKinds[] = {"Customer", "Vendor", "Employee"};

enTables TableOfPerson(std::string_view kind);

/// The host's link to the record of a person of that kind.
std::string LinkOfPerson(Trip& trip, std::string_view kind, const std::string& contact);

/// The host's contact of the record of that kind and id; empty where the host has none.
std::string ContactOfRecord(Trip& trip, std::string_view kind, const std::string& id);

std::vector<Person> People(Trip& trip, std::string_view kind);

/// The digits of the phone of the host's address.
std::string HostPhoneOf(Trip& trip, const std::string& address);

/// The host's contacts of a type, as (contact key, name), in a fixed order.
std::vector<std::pair<std::string, std::string>> Contacts(Trip& trip, const char* type);

/// The client's billing address, or the vendor's mailing address: the one that is sent.
std::string AddressOf(Trip& trip, const std::string& contact, bool isVendor);

// ---- The edits and their table

struct EditKind {
    const char* name;
    void (*play)(Trip&, Draw&);
    int weight = 1;  ///< how many times as often as one edit the plans draw it
};

/// Every edit that a plan can name, in the order of `EditNames`.
std::span<const EditKind> Edits();

}  // namespace plqb::trip
