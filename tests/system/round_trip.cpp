/*
 * Plays a plan against the simulated office and QuickBooks company and returns the failures found.
 * Seeding comes first and fills both sides with field values, slips and flags, after which the
 * keys then present are noted. Edits and transfer steps follow, round by round, each step going
 * through one routine that records the state before it, runs the tables and has the outcome
 * checked. Failures gather in one shared list, and a round that adds to it ends the play. A plan
 * that gets through its rounds goes on to settling, where further rounds must change nothing.
 */
#include "system/round_trip.h"

#include <fmt/core.h>

#include <sstream>

#include "platform/text.h"
#include "system/earlier_office.h"
#include "system/round_trip_parts.h"

namespace plqb::trip {

// The lambda reads the simulated clock at each call, so the model follows later advances of it.
// The seeding must come before the keys are gathered, or the rows it adds would go unprotected.
Trip::Trip(const Plan& plan) : OfficeWorld(plan.country), Model([this] { return system.Now(); }), m_plan(plan) {
    GiveEveryField();
    GiveEveryFlagOfSlips();
    GiveEveryHeldField();
    if (plan.isEarlierOffice) EnterWhatEarlierUsersTyped(*this);
    ApplyMode(plan.mode);
    // What the host's user entered: of an office that earlier versions left, before the round of those versions.
    const std::map<std::string, std::set<std::string>> keys = KeysOf();
    for (const auto& [table, each] : keys) {
        for (const std::string& key : each) Protect(table, key);
    }
    // A table is missing from the map if its first column holds duplicates, so it is looked up
    // before use.
    if (const auto slips = keys.find("time_expense"); slips != keys.end()) {
        for (const std::string& key : slips->second) SlipMadeInHost(key);
    }
    for (const char* table : {"TimeEntry", "ExpenseLog"}) {
        const auto rows = keys.find(table);
        if (rows == keys.end()) continue;
        for (const std::string& key : rows->second) RowAtStart(std::string(table) + " " + key);
    }
    NoteLines(true, false, false);
}

// Gives false as soon as a step has failed, and the caller then returns the failures without
// starting the plan's own rounds.
bool Trip::PlayEarlierVersionsRound() {
    system.Advance(std::chrono::minutes(7));
    for (const char* step : {"send enAll", "send enExpenseLog", "fetch enAll"}) {
        RunStep(step, fmt::format("the first round of earlier versions: {}", step));
        if (!m_failures.empty()) return false;
    }
    LeaveAsEarlierVersionsWrote(*this);
    m_earlierChecks = m_checks;
    // Every line that slips went out as in that round, and whether those versions wrote it down whole, without what it
    // charges, or not at all: past the end of what the row of its bill holds.
    std::set<std::string> written;
    // The parameters with this prefix hold comma-separated entries. They are pooled into one set,
    // because a line is later sought by its whole text, whichever row it stood in.
    for (const Recordset& row : office.db.Open(Sql{"SELECT ParamName, ParamValue FROM PLSTable"})) {
        if (!row.Text("ParamName").starts_with("QBSENTLINES_")) continue;
        for (const std::string& line : Split(row.Text("ParamValue"), ",")) written.insert(line);
    }
    for (const Recordset& slip : office.db.Open(Sql{"SELECT time_expense_id, QBLinkID FROM time_expense"})) {
        const std::string id = slip.Text("QBLinkID");
        // A slip without a link never got a line in a bill, so there is nothing to look up for it.
        if (!IsSlipMadeInHost(slip.Text("time_expense_id")) || id.empty()) continue;
        for (const Element& bill : company.All("Bill")) {
            for (const Element& line : bill.Children()) {
                if (line.Text("TxnLineID") != id) continue;
                m_sentByEarlierVersions[id] = written.contains(
                    fmt::format("{}/{}/{}", id, line.Text("ItemRef/ListID"), line.Text("CustomerRef/ListID")));
            }
        }
    }
    return true;
}

// An exception becomes a failure like any other, placed by m_at, which names the edit or step that
// was under way.
std::vector<Failure> Trip::Play() {
    try {
        if (m_plan.isEarlierOffice && !PlayEarlierVersionsRound()) return m_failures;
        for (std::size_t round = 0; round < m_plan.rounds.size(); ++round) {
            const Round& each = m_plan.rounds[round];
            // The edits happen seven minutes after the previous step and the transfer one minute
            // after the edits, so the times of change tell them apart from the transfers on both
            // sides.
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

void Trip::GiveEveryField() {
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
    // Gives the time entry with that description the date of its bill, so that the two agree.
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

void Trip::GiveEveryHeldField() {
    const std::map<std::string, std::string> states = {{"US", "ME"}, {"CA", "NS"}, {"UK", "Avon"}, {"AU", "NSW"}};
    // The UK gets no state here. The empty text is written to the host's rows, while the employee
    // in QuickBooks is then sent no state field at all.
    const std::string state = country == "UK" ? std::string() : states.at(country);
    const auto reach = [&](const std::string& contact, std::string_view kind, const std::string& text) {
        office.Add(
            "communications", "communication_id",
            {{"qz_client_id", 1},
             {"contact_id", contact},
             {"address_id", office.db.Scalar(Sql{
                                "SELECT address_id FROM address WHERE contact_id = ? AND mailing_flag = 1", contact})},
             {"communication_type_id", kind},
             {"system_type_id", kind == kPhoneKind ? 1 : 4},
             {"sort_order", 5},
             {"description", text}});
    };
    // Gives an empty string where the contact is not found, and the callers then skip what they
    // would add to it.
    const auto contactNamed = [&](const char* name) {
        return office.db.Scalar(Sql{"SELECT contact_id FROM contact WHERE contact_name = ?", std::string(name)})
            .Or(std::string())
            .Text();
    };
    if (const std::string vendor = contactNamed("Harbor Reprographics"); !vendor.empty())
        reach(vendor, kPhoneKind, "207 555 0190");
    if (const std::string maya = contactNamed("Maya Lindqvist"); !maya.empty()) {
        reach(maya, kPhoneKind, "207 555 0161");
        reach(maya, kEmailKind, "maya@lindqvist.example");
        office.db.Execute(
            Sql{"UPDATE address SET city = 'Portland', state = ?, zip = '04102' WHERE contact_id = ? AND "
                "mailing_flag = 1",
                state, maya});
        // In Australia the address is also written to the employee's own row, which is reached
        // through the user that belongs to the contact.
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
        RecordFields fields = {
            {"Phone", "(207) 555-0150"}, {"Email", "priya@raman.example"}, {"EmployeeAddress/PostalCode", "04101"}};
        if (!state.empty()) fields.push_back({"EmployeeAddress/" + StateLine(country), state});
        company.Change(IdOf(priya), fields);
    }
    office.db.Execute(
        Sql{"UPDATE project_address SET project_address1 = '12 Quay Street Annex', project_address2 = 'Room 4', "
            "project_zip = '04101' WHERE project_id IN (SELECT project_id FROM Project WHERE project_name = "
            "'Reading Room')"});
}

void Trip::GiveEveryFlagOfSlips() {
    // The seeded office must hold this slip, since front() needs at least one row.
    const std::string slip =
        Column(Sql{"SELECT time_expense_id FROM time_expense WHERE slip_type_id = 1 AND description = "
                   "'Measured the east wall'"})
            .front();
    office.db.Execute(Sql{"UPDATE time_expense SET charge_status_id = 0 WHERE time_expense_id = ?", slip});
    if (IsAustralian()) office.db.Execute(Sql{"UPDATE TimeEntry SET TEBill = 0 WHERE TEID = ?", slip});
    // The new entry borrows its date, person, customer and service from an existing one, so its
    // references point at records that the company has. It differs in its length, 2 hours 20
    // minutes, and in not being billable.
    const Element entry = company.All("TimeTracking").front();
    RecordFields fields = {{"TxnDate", entry.Get("TxnDate")}};
    for (const char* ref : {"EntityRef", "CustomerRef", "ItemServiceRef"})
        fields.push_back({ref, entry.Text(std::string(ref) + "/ListID")});
    fields.push_back({"Duration", "PT2H20M0S"});
    fields.push_back({"Notes", "Internal review of the survey"});
    fields.push_back({"IsBillable", false});
    company.Add("TimeTracking", fields);
}

// The text is a verb followed by table names: "send enAll" gives the verb "send" and one table.
// Any verb but "send" fetches.
void Trip::RunStep(const std::string& text, const std::string& name) {
    std::istringstream words(text);
    std::string verb;
    words >> verb;
    std::vector<enTables> tables;
    for (std::string table; words >> table;) tables.push_back(TableNamed(table));

    m_at = name;
    // The state must be taken before the first table runs, because the check at the end compares
    // against it.
    const Holdings before = HoldingsOf(*this);
    NoteHoldersBeforeStep();
    NoteSentBeforeStep();
    m_communicationsBefore = CommunicationsOf();
    const std::size_t boxes = m_boxesBefore = Boxes().size();
    for (const enTables table : tables) {
        bool done = false;
        IgnoringErrors([&] { done = verb == "send" ? Send(table) : Fetch(table); });
        // The passed ID outlives the call, so it is cleared here, whether or not the send
        // succeeded, before the next table runs.
        if (verb == "send" && table == enExpenseLog) CPLQBBridge::SetPassedID({});
        // One table alone may need what another sends or fetches first, and says so in a box.
        if (done || (table != enAll && table != enExpenseLog)) continue;
        // Quotes the boxes shown since the step began, so those raised by an earlier table of the
        // same step are among them.
        std::string said;
        const std::vector<std::string> shown = Boxes();
        About about{.deletedWhileInUse = DeletedWhileInUse()};
        for (std::size_t box = boxes; box < shown.size(); ++box) {
            said += " \"" + shown[box] + "\"";
            about.boxes.push_back(shown[box]);
        }
        Fail(kTransfers, verb + " " + NameOf(table) + ":" + said, name, std::move(about));
    }
    Check(before, verb == "send", tables, name);
}

// Drops a failure that KeptBy accounts for. It is asked with the mode now in force, which may no
// longer be the one the plan began with.
void Trip::Fail(std::string invariant, std::string record, const std::string& step, About about) {
    Failure failure{std::move(invariant), std::move(record), step, std::move(about)};
    Plan now = m_plan;
    now.mode = m_mode;
    if (KeptBy(now, failure).empty()) m_failures.push_back(std::move(failure));
}

// Takes the first column of each table as its key, and keeps a table only if no two rows share a
// value there. Keys 1, 1 and 2 make a set of two for three rows, so that table is left out, while
// an empty table stays with an empty set.
std::map<std::string, std::set<std::string>> Trip::KeysOf() {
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

// Two rounds let pending changes work through before the state is recorded. Both later rounds are
// compared with that one state, not with each other, so a slow drift shows as well.
std::vector<Failure> Trip::Settle() {
    const auto round = [&](const std::string& name) {
        system.Advance(std::chrono::minutes(7));
        RunStep("send enAll", name + ": send enAll");
        RunStep("send enExpenseLog", name + ": send enExpenseLog");
        RunStep("fetch enAll", name + ": fetch enAll");
    };
    round("settling, round 1");
    round("settling, round 2");
    if (!m_failures.empty()) return m_failures;
    ForgetTouches();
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
    // The fields are compared only once nothing moves any more, since a difference before that
    // could still be on its way across.
    if (m_failures.empty()) CheckSettledFields("settled");
    return m_failures;
}

std::vector<Failure> Play(const Plan& plan) {
    try {
        Trip trip(plan);
        return trip.Play();
    } catch (const std::exception& error) {
        // Trip::Play turns its own exceptions into failures, so one caught here comes from the
        // constructor, where no trip exists yet to hold it.
        return {{kPlaysToItsEnd, error.what(), "the seeding"}};
    }
}

}  // namespace plqb::trip
