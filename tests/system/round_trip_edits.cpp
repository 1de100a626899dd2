#include <fmt/core.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "system/round_trip_parts.h"

namespace plqb::trip {
namespace {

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

std::vector<std::string> HostStreet(Trip& trip, const std::string& address) {
    const Recordset row =
        trip.office.db.Open(Sql{"SELECT address1, address2 FROM address WHERE address_id = ?", address});
    if (row.Eof()) return {};
    return {row.Text("address1"), row.Text("address2")};
}

std::vector<std::string> QuickBooksLines(Trip& trip, std::string_view kind, const std::string& id, const char* block) {
    return QuickBooksLinesOf(trip.company.Find(kind, id), block);
}

std::string HostCompanyOf(Trip& trip, const std::string& address) {
    return trip.office.db.Scalar(Sql{"SELECT company_name FROM address WHERE address_id = ?", address})
        .Or(std::string())
        .Text();
}

/// The column of the Australian host's older row of a QuickBooks customer, vendor or employee, which the fetches of
/// that way write: `Client` of customers, `Employee` of vendors and employees.
Sql OlderRowOf(std::string_view kind, const std::string& id, SqlName column) {
    if (kind == "Customer") return Sql{"SELECT "} + column + Sql{" FROM Client WHERE QBLinkID = ?", id};
    return Sql{"SELECT "} + column +
           Sql{" FROM Employee WHERE QBLinkID = ? AND IsSub = ?", id, kind == "Vendor" ? -1 : 0};
}

// ---- Edits of phones, of employees' places, of projects' streets, and of rates and prices

/// A phone number or an e-mail address, as the host holds it and QuickBooks' field of it.
struct Reach {
    std::string_view hostKind;
    const char* field;
    const char* what;
    /// How both sides are compared: a phone by its digits.
    [[nodiscard]] std::string Compared(const std::string& text) const {
        return hostKind == kPhoneKind ? DigitsOf(text) : text;
    }
};
constexpr Reach kPhone{kPhoneKind, "Phone", "phone"};
constexpr Reach kEmail{kEmailKind, "Email", "e-mail address"};

std::string HostReachOf(Trip& trip, const std::string& address, const Reach& reach) {
    if (reach.hostKind == kPhoneKind || address.empty()) return HostPhoneOf(trip, address);
    const std::vector<std::string> held = trip.Column(
        Sql{"SELECT description FROM communications WHERE address_id = ? AND communication_type_id = ? ORDER BY "
            "sort_order, communication_id",
            address, reach.hostKind});
    return held.empty() ? std::string() : held.front();
}

/// A phone number or an e-mail address typed in the host, for a client, a vendor or an employee. The Australian sends
/// read neither.
void HostReach(Trip& trip, Draw& draw, const Reach& reach) {
    const std::string_view kind = kPersonKinds[draw.Below(std::size(kPersonKinds))];
    const std::vector<Person> people = People(trip, kind);
    if (people.empty()) return;
    const Person& person = people[draw.Below(people.size())];
    if (person.address.empty()) return;
    const std::string text = reach.hostKind == kPhoneKind ? fmt::format("207 555 {:04}", draw.Below(10000))
                                                          : fmt::format("office{}@harbour.example", draw.Below(1000));
    const std::vector<std::string> entries = trip.Column(
        Sql{"SELECT communication_id FROM communications WHERE address_id = ? AND communication_type_id = ?",
            person.address, reach.hostKind});
    if (entries.empty()) {
        // The host marks a client's entries that wait for its link.
        trip.office.Add("communications", "communication_id",
                        {{"qz_client_id", 1},
                         {"contact_id", person.contact},
                         {"address_id", person.address},
                         {"communication_type_id", reach.hostKind},
                         {"system_type_id", reach.hostKind == kPhoneKind ? 1 : 4},
                         {"sort_order", 1},
                         {"description", text},
                         {"QBLinkID", kind != "Customer"    ? Value()
                                      : person.link.empty() ? Value("DUMMY")
                                                            : Value(person.link)}});
    } else {
        trip.office.db.Execute(
            Sql{"UPDATE communications SET description = ? WHERE address_id = ? AND communication_type_id = ?", text,
                person.address, reach.hostKind});
    }
    trip.office.db.Execute(
        Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?", trip.HostNow(), person.contact});
    trip.Protect("contact", person.contact);
    trip.Touched(person.contact, {person.table}, person.link);
    trip::Watch watch{
        .what = fmt::format("the {} of {} {}, typed in the host", reach.what, person.kind, person.name),
        .isTypedInHost = true,
        .table = person.table,
        .wasLinked = !person.link.empty(),
        .typed = {reach.Compared(text)},
        .here = [&trip, address = person.address, &reach] { return Lines({HostReachOf(trip, address, reach)}); },
        .link = person.link,
        .edit = fmt::format("{} of {}", reach.what, person.kind)};
    if (!trip.IsAustralian()) {
        watch.there = [&trip, person, &reach] {
            const Element record = trip.company.Find(person.kind, LinkOfPerson(trip, person.kind, person.contact));
            return Lines({record ? reach.Compared(record.Text(reach.field)) : std::string()});
        };
    }
    trip.Watch(person.contact, std::move(watch));
}

/// The column of the Australian host's older row of a QuickBooks customer, vendor or employee that a fetch writes the
/// phone or the e-mail address into.
Sql OlderReachOf(std::string_view kind, const std::string& id, const Reach& reach) {
    const bool isPhone = reach.hostKind == kPhoneKind;
    if (kind == "Customer") return OlderRowOf(kind, id, isPhone ? SqlName("ClientPhone") : SqlName("ClientEmail"));
    return OlderRowOf(kind, id, isPhone ? SqlName("EmpHPhone") : SqlName("EmpEmail"));
}

/// A phone number or an e-mail address typed in QuickBooks, for a customer, a vendor or an employee. The Australian
/// fetches write them into the older tables alone.
void QuickBooksReach(Trip& trip, Draw& draw, const Reach& reach) {
    const std::string kind = kPersonKinds[draw.Below(std::size(kPersonKinds))];
    std::vector<Element> records;
    for (const Element& record : trip.company.All(kind)) {
        if (!record.Has("ParentRef")) records.push_back(record);
    }
    if (records.empty()) return;
    const Element& record = records[draw.Below(records.size())];
    const std::string id = IdOf(record);
    const std::string text = reach.hostKind == kPhoneKind ? fmt::format("(207) 555-{:04}", draw.Below(10000))
                                                          : fmt::format("desk{}@quay.example", draw.Below(1000));
    ChangeInQuickBooks(trip, id, {{reach.field, text}});
    const std::string contact = ContactOfRecord(trip, kind, id);
    trip.Touched(id, {TableOfPerson(kind)});
    trip::Watch watch{
        .what = fmt::format("the {} of {} {}, typed in QuickBooks", reach.what, kind, record.Text("Name")),
        .isTypedInHost = false,
        .table = TableOfPerson(kind),
        .wasLinked = !contact.empty(),
        .typed = {reach.Compared(text)},
        .here =
            [&trip, kind, id, &reach] {
                const Element now = trip.company.Find(kind, id);
                return Lines({now ? reach.Compared(now.Text(reach.field)) : std::string()});
            },
        .link = id,
        .edit = fmt::format("{} of {}", reach.what, kind)};
    if (trip.IsAustralian()) {
        const Sql older = OlderReachOf(kind, id, reach);
        watch.wasLinked = trip.office.db.Exists(older);
        watch.there = [&trip, older, &reach] {
            std::vector<std::string> held = trip.Column(older);
            for (std::string& each : held) each = reach.Compared(each);
            return held;
        };
    } else if (!contact.empty()) {
        watch.there = [&trip, contact, kind, &reach] {
            return Lines({HostReachOf(trip, AddressOf(trip, contact, kind != "Customer"), reach)});
        };
    }
    trip.Watch(contact.empty() ? id : contact, std::move(watch));
}

/// A client's, a vendor's or an employee's city, state and postal code typed in the host or in QuickBooks. The British
/// edition takes no county of an employee; QuickBooks takes no city without a line above it.
void PlaceOfPerson(Trip& trip, Draw& draw, std::string_view kind, bool isTypedInHost) {
    const std::vector<std::vector<std::string>> places = {
        {"Bath", "Somerset", "BA1 1AA"}, {"Saint-Étienne", "Loire", "42000"}, {"Wellington", "WGN", "6011"}};
    const std::vector<std::string> place = draw.Of(places);
    const bool isVendor = kind == "Vendor";
    const bool isClient = kind == "Customer";
    const std::string block = isClient ? "BillAddress" : isVendor ? "VendorAddress" : "EmployeeAddress";
    const std::string of = isClient ? "client" : isVendor ? "vendor" : "employee";
    const enTables table = TableOfPerson(kind);
    const bool hasState = kind != "Employee" || trip.country != "UK";
    const auto hostPlace = [&trip, hasState, isClient](const std::string& contact) {
        const std::string address = AddressOf(trip, contact, !isClient);
        if (address.empty()) return std::vector<std::string>{};
        const Recordset row =
            trip.office.db.Open(Sql{"SELECT city, state, zip FROM address WHERE address_id = ?", address});
        if (row.Eof()) return std::vector<std::string>{};
        return hasState ? Lines({row.Text("city"), row.Text("state"), row.Text("zip")})
                        : Lines({row.Text("city"), row.Text("zip")});
    };
    const std::string state = block + "/" + StateLine(trip.country);
    const auto quickBooksPlace = [&trip, kind = std::string(kind), block, state, hasState](const std::string& id) {
        const Element record = trip.company.Find(kind, id);
        if (!record) return std::vector<std::string>{};
        const std::string city = record.Text(block + "/City");
        const std::string zip = record.Text(block + "/PostalCode");
        return hasState ? Lines({city, record.Text(state), zip}) : Lines({city, zip});
    };
    const std::vector<std::string> typed = hasState ? place : Lines({place[0], place[2]});
    if (isTypedInHost) {
        const std::vector<Person> people = People(trip, kind);
        if (people.empty()) return;
        const Person& person = people[draw.Below(people.size())];
        if (person.address.empty()) return;
        trip.office.db.Execute(Sql{"UPDATE address SET city = ?, state = ?, zip = ? WHERE address_id = ?", place[0],
                                   hasState ? place[1] : std::string(), place[2], person.address});
        trip.office.db.Execute(
            Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?", trip.HostNow(), person.contact});
        if (isClient) {
            // A client that a fetch brought in has its row of the older table under a key of its own.
            trip.office.db.Execute(
                Sql{"UPDATE Client SET ClientCity = ?, ClientState = ?, ClientZip = ?, LastUpdated = ? WHERE "
                    "ClientID = ? OR (QBLinkID = ? AND ? <> '')",
                    place[0], place[1], place[2], trip.HostNow(), person.contact, person.link, person.link});
        }
        trip.Protect("contact", person.contact);
        trip.Touched(person.contact, {table}, person.link);
        trip.Watch(person.contact,
                   {.what = "the city, state and postal code of " + of + " " + person.name + ", typed in the host",
                    .isTypedInHost = true,
                    .table = table,
                    .wasLinked = !person.link.empty(),
                    .typed = typed,
                    .here = [hostPlace, contact = person.contact] { return hostPlace(contact); },
                    .there = [&trip, quickBooksPlace, kind = person.kind,
                              contact = person.contact] { return quickBooksPlace(LinkOfPerson(trip, kind, contact)); },
                    .link = person.link,
                    .edit = "city of " + of});
        return;
    }
    std::vector<Element> records;
    for (const Element& record : trip.company.All(kind)) {
        if (!record.Has("ParentRef")) records.push_back(record);
    }
    if (records.empty()) return;
    const Element& record = records[draw.Below(records.size())];
    const std::string id = IdOf(record);
    RecordFields fields = {{block + "/City", place[0]}};
    if (hasState) fields.push_back({state, place[1]});
    fields.push_back({block + "/PostalCode", place[2]});
    const bool isCityAlone = kind != "Employee" && !record.Has(block + "/Addr1");
    if (isCityAlone) fields.push_back({block + "/Addr1", record.Text("Name")});
    ChangeInQuickBooks(trip, id, fields);
    const std::string contact = ContactOfRecord(trip, kind, id);
    trip.Touched(id, {table});
    if (isCityAlone) {
        trip.TouchedUntilSettled(id);
        trip.Unwatch(contact.empty() ? id : contact);
        return;
    }
    trip::Watch watch{
        .what = "the city, state and postal code of " + of + " " + record.Text("Name") + ", typed in QuickBooks",
        .isTypedInHost = false,
        .table = table,
        .wasLinked = !contact.empty(),
        .typed = typed,
        .here = [quickBooksPlace, id] { return quickBooksPlace(id); },
        .link = id,
        .edit = "city of " + of};
    if (trip.IsAustralian()) {
        // The Australian fetch writes the place into the older tables of clients, and of staff and vendors.
        const Sql older = isClient ? Sql{"SELECT ClientCity, ClientState, ClientZip FROM Client WHERE QBLinkID = ?", id}
                                   : Sql{"SELECT EmpCity, EmpState, EmpZip FROM Employee WHERE QBLinkID = ? AND "
                                         "IsSub = ?",
                                         id, isVendor ? -1 : 0};
        watch.wasLinked = trip.office.db.Exists(older);
        // The sends read the current tables, and give QuickBooks their place.
        watch.isSentOver = !contact.empty();
        watch.there = [&trip, older, hasState] {
            const Recordset row = trip.office.db.Open(older);
            if (row.Eof()) return std::vector<std::string>{};
            return hasState ? Lines({row.At(0).Or(std::string()).Text(), row.At(1).Or(std::string()).Text(),
                                     row.At(2).Or(std::string()).Text()})
                            : Lines({row.At(0).Or(std::string()).Text(), row.At(2).Or(std::string()).Text()});
        };
    } else if (!contact.empty()) {
        watch.there = [hostPlace, contact] { return hostPlace(contact); };
    }
    trip.Watch(contact.empty() ? id : contact, std::move(watch));
}

/// Whether the project's client is in QuickBooks: a project goes there only once its client is.
bool IsClientSent(Trip& trip, const std::string& project) {
    return !trip.Column(Sql{"SELECT contact.QBLinkID FROM contact INNER JOIN Project ON Project.contact_id = "
                            "contact.contact_id WHERE Project.project_id = ? AND contact.QBLinkID <> ''",
                            project})
                .empty();
}

/// The projects that the sends read: those of the current tables, with an address.
std::vector<std::string> ProjectsSent(Trip& trip) {
    return trip.Column(
        Sql{"SELECT Project.project_id FROM Project INNER JOIN project_address ON project_address.project_id = "
            "Project.project_id ORDER BY project_name, Project.project_id"});
}

/// QuickBooks' jobs right under a customer that no host phase is linked to: those of projects.
std::vector<Element> JobsOfProjects(Trip& trip) {
    std::vector<Element> jobs;
    for (const Element& record : trip.company.All("Customer")) {
        const Element parent =
            record.Has("ParentRef") ? trip.company.Find("Customer", record.Text("ParentRef/ListID")) : Element();
        if (parent && !parent.Has("ParentRef") &&
            !trip.office.db.Exists(Sql{"SELECT * FROM project_phase WHERE QBLinkID = ?", IdOf(record)}))
            jobs.push_back(record);
    }
    return jobs;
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

/// A project that a send took, picked for an edit in the host: its row as it was, and its link.
struct PickedProject {
    std::string project;
    Recordset row;
    std::string link;
};

/// Picks a project that a send took, runs the edit on its row, stamps the row and marks it the host's; nothing where no
/// project went.
std::optional<PickedProject> EditSentProject(Trip& trip, Draw& draw,
                                             const std::function<void(const std::string&)>& edit) {
    const std::vector<std::string> projects = ProjectsSent(trip);
    if (projects.empty()) return std::nullopt;
    const std::string project = projects[draw.Below(projects.size())];
    Recordset row = trip.office.Read({"Project", "project_id", project});
    edit(project);
    trip.office.db.Execute(Sql{"UPDATE Project SET modify_date = ? WHERE project_id = ?", trip.HostNow(), project});
    std::string link = row.Text("QBLinkID");
    trip.Protect("Project", project);
    trip.Touched(project, {enProjects}, link);
    return PickedProject{project, std::move(row), std::move(link)};
}

/// The host's project of a job, or nothing.
std::string ProjectOfJob(Trip& trip, const std::string& id) {
    return trip.office.db.Scalar(Sql{"SELECT project_id FROM Project WHERE QBLinkID = ?", id}).Or(std::string()).Text();
}

/// A project's street typed in the host, or its job's in QuickBooks. A send leaves out a line that the host holds
/// empty, so both lines are typed.
void ProjectStreet(Trip& trip, Draw& draw, bool isTypedInHost) {
    const std::vector<std::vector<std::string>> streets = {
        {"14 Gallery Walk", "Level 3"}, {"2 Station Approach", "Gate B"}, {"Unit 9, Tannery Yard", "Rear Entrance"}};
    const std::vector<std::string> lines = draw.Of(streets);
    if (isTypedInHost) {
        const auto picked = EditSentProject(trip, draw, [&](const std::string& project) {
            trip.office.db.Execute(
                Sql{"UPDATE project_address SET project_address1 = ?, project_address2 = ? WHERE project_id = ?",
                    lines[0], lines[1], project});
        });
        if (!picked) return;
        const auto& [project, row, link] = *picked;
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
             .there =
                 [&trip, project, lines] {
                     const std::string linked = trip.office.Read({"Project", "project_id", project}).Text("QBLinkID");
                     return linked.empty() && !IsClientSent(trip, project) ? lines : JobStreetOf(trip, linked);
                 },
             .link = link,
             .edit = "street of project"});
        return;
    }
    // A phase's job takes its project's address with every send of the phases: only a project's job keeps its own.
    const std::vector<Element> jobs = JobsOfProjects(trip);
    if (jobs.empty()) return;
    const Element& job = jobs[draw.Below(jobs.size())];
    const std::string id = IdOf(job);
    ChangeInQuickBooks(trip, id, {{"ShipAddress/Addr1", lines[0]}, {"ShipAddress/Addr2", lines[1]}});
    trip.Touched(id, {enProjects, enPhases});
    const std::string project = ProjectOfJob(trip, id);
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

/// QuickBooks' status of a job that a send makes of the host's status of its project.
std::string JobStatusSent(const std::string& status) {
    std::string upper = status;
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const auto& [host, job] : {std::pair{"ACTIVE", "InProgress"}, {"COMPLETED", "Closed"}}) {
        if (upper == host) return job;
    }
    return "None";
}

/// What a fetch makes in the host of a job's status: on the SDK way whether the project is a proposal, on the
/// Australian way the status in the older columns of the project's row.
std::string JobStatusFetched(Trip& trip, const std::string& status) {
    if (trip.IsAustralian()) return status == "Closed" ? "Completed" : "Active";
    return status == "Pending" || status == "NotAwarded" ? "RFP" : "Billable";
}

/// A project's status typed in the host, or its job's in QuickBooks.
void JobStatus(Trip& trip, Draw& draw, bool isTypedInHost) {
    if (isTypedInHost) {
        const std::vector<std::string> statuses = {"Active", "Completed", "On Hold"};
        std::string status;
        const auto picked = EditSentProject(trip, draw, [&](const std::string& project) {
            status = draw.Of(statuses);
            trip.office.db.Execute(Sql{"UPDATE Project SET status = ? WHERE project_id = ?", status, project});
        });
        if (!picked) return;
        const auto& [project, row, link] = *picked;
        trip.Watch(
            project,
            {.what = "the status of project " + row.Text("project_name") + ", typed in the host",
             .isTypedInHost = true,
             .table = enProjects,
             .wasLinked = !link.empty(),
             .typed = {JobStatusSent(status)},
             .here =
                 [&trip, project] {
                     return Lines({JobStatusSent(trip.office.Read({"Project", "project_id", project}).Text("status"))});
                 },
             .there =
                 [&trip, project, status] {
                     const std::string id = trip.office.Read({"Project", "project_id", project}).Text("QBLinkID");
                     if (id.empty() && !IsClientSent(trip, project)) return Lines({JobStatusSent(status)});
                     const Element job = trip.company.Find("Customer", id);
                     return Lines({job ? job.Text("JobStatus") : std::string()});
                 },
             .link = link,
             .edit = "status of project"});
        return;
    }
    const std::vector<Element> jobs = JobsOfProjects(trip);
    if (jobs.empty()) return;
    const Element& job = jobs[draw.Below(jobs.size())];
    const std::string id = IdOf(job);
    const std::vector<std::string> statuses = {"InProgress", "Closed", "Pending", "NotAwarded", "Awarded", "None"};
    const std::string status = draw.Of(statuses);
    ChangeInQuickBooks(trip, id, {{"JobStatus", status}});
    trip.Touched(id, {enProjects, enPhases});
    const std::string project = ProjectOfJob(trip, id);
    trip::Watch watch{.what = "the status of job " + job.Text("FullName") + ", typed in QuickBooks",
                      .isTypedInHost = false,
                      .table = enProjects,
                      .wasLinked = !project.empty(),
                      .typed = {JobStatusFetched(trip, status)},
                      .here =
                          [&trip, id] {
                              const Element now = trip.company.Find("Customer", id);
                              return Lines({now ? JobStatusFetched(trip, now.Text("JobStatus")) : std::string()});
                          },
                      .link = id,
                      .edit = "status of job"};
    if (!project.empty()) {
        watch.there = [&trip, id] {
            const Recordset row = trip.office.db.Open(Sql{"SELECT * FROM Project WHERE QBLinkID = ?", id});
            if (row.Eof()) return std::vector<std::string>{};
            return Lines({row.Text(trip.IsAustralian() ? "ProjectStatus" : "project_type_display")});
        };
    }
    trip.Watch(project.empty() ? id : project, std::move(watch));
}

std::string HostRateOfCode(Trip& trip, const std::string& code) {
    const Value rate =
        trip.office.db.Scalar(Sql{"SELECT bill_rate FROM pref_job_codes WHERE pref_job_code_id = ?", code});
    return rate.IsNull() ? std::string() : MoneyText(rate.Text());
}

/// A job code's rate typed in the host reaches its item's price.
void WatchRate(Trip& trip, const std::string& code, const std::string& link, Currency rate) {
    trip.Watch(
        code,
        {.what = "the rate of job code " + code + ", typed in the host",
         .isTypedInHost = true,
         .table = enActivities,
         .wasLinked = !link.empty(),
         .typed = {rate.ToFixed(2)},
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

/// An item's price typed in QuickBooks reaches its job code's rate, or on the Australian way the older table of
/// activities, which that way's fetch writes.
void WatchPrice(Trip& trip, const std::string& id, Currency price) {
    const std::string code = PricedCodeOf(trip, id).first;
    trip::Watch watch{.what = "the price of item " + id + ", typed in QuickBooks",
                      .isTypedInHost = false,
                      .table = enActivities,
                      .wasLinked = !code.empty(),
                      .typed = {price.ToFixed(2)},
                      .here =
                          [&trip, id] {
                              const Element item = trip.company.Find("ItemService", id);
                              return Lines({item ? PriceOf(item) : std::string()});
                          },
                      .link = id,
                      .edit = "price of item"};
    if (trip.IsAustralian()) {
        const Sql older{"SELECT AC_BillRate FROM Activity WHERE QBLinkID = ?", id};
        watch.wasLinked = trip.office.db.Exists(older);
        watch.there = [&trip, older] {
            std::vector<std::string> held = trip.Column(older);
            for (std::string& each : held) each = MoneyText(each);
            return held;
        };
    } else if (!code.empty()) {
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

/// The street of a client or a vendor typed in the host.
void TypeStreetInHost(Trip& trip, Draw& draw, const std::string& contact, const std::string& name, bool isVendor) {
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
    // On the SDK way a vendor's first line that names the company alone, or joins it to nothing, as an earlier
    // version's modify did, holds no street: a fetch keeps the host's.
    if (isVendor && !trip.IsAustralian() && !link.empty()) {
        const std::vector<std::string> held = QuickBooksLines(trip, "Vendor", link, "VendorAddress");
        watch.isOverNothing = std::ranges::all_of(held, [&](const std::string& line) {
            const std::string_view named = std::string_view(line).substr(0, line.find("\r\n"));
            return line.size() == named.size() + (line.size() > named.size() ? 2 : 0) &&
                   (named == company || named == name);
        });
    }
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

/// Whether QuickBooks holds the vendor's first line as an earlier version's modify wrote it for a vendor without a
/// street: the company, and the line break with nothing after it.
bool HoldsBareCompanyLine(Trip& trip, const std::string& contact) {
    const std::string link = trip.office.Read({"contact", "contact_id", contact}).Text("QB_ID");
    const Element vendor = link.empty() ? Element() : trip.company.Find("Vendor", link);
    const std::string first = vendor ? vendor.Text("VendorAddress/Addr1") : std::string();
    return first.size() > 2 && first.ends_with("\r\n");
}

/// A client's or a vendor's street retyped in the host. Three times in four the street goes under a vendor whose
/// QuickBooks first line is a bare company line that an earlier version wrote, where the office still holds one: its
/// next fetch must read no street there and keep the host's.
void HostStreetEdit(Trip& trip, Draw& draw, bool isVendor) {
    auto contacts = Contacts(trip, isVendor ? "Vendor" : "Client");
    if (contacts.empty()) return;
    if (isVendor && !trip.IsAustralian() && draw.Below(4) != 0) {
        auto bare = contacts;
        std::erase_if(bare, [&](const auto& each) { return !HoldsBareCompanyLine(trip, each.first); });
        if (!bare.empty()) contacts = std::move(bare);
    }
    const auto& [contact, name] = contacts[draw.Below(contacts.size())];
    TypeStreetInHost(trip, draw, contact, name, isVendor);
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
    std::string kind = draw.Of(kinds);
    std::vector<Element> records = trip.company.All(kind);
    // Of items, the special item of invoices that the send of invoices adds half the time, as often as all others.
    if (kind.starts_with("Item") && draw.Below(2) == 0) {
        if (const Element special = trip.company.Find("ItemService", "Adjustment");
            special && special.Text("FullName") == "Adjustment") {
            kind = "ItemService";
            records = {special};
        }
    }
    if (records.empty()) return;
    const Element& record = records[draw.Below(records.size())];
    const std::string renamed = record.Text("Name") + (draw.Below(2) == 0 ? " Renamed" : " & Söhne");
    if (trip.company.Find(kind, renamed)) return;
    if (kind == "Account" && IsNamedBySettings(trip, record)) return;
    // A special item of invoices renamed in QuickBooks is lost to the send of invoices, as one deleted or moved is.
    if (kind.starts_with("Item")) trip.DeletedOrMoved(record.Text("Name"));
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
    const std::string& parent = draw.Of(parents);
    trip.office.db.Execute(Sql{"UPDATE pref_job_codes SET parent_id = ?, modify_date = ? WHERE pref_job_code_id = ?",
                               parent, trip.HostNow(), code});
    trip.Protect("pref_job_codes", code);
    if (parent != code) trip.CodePutUnder(code);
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
    const Currency rate = draw.Money(80, 120);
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
    const Currency price = draw.Money(50, 150);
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
    const std::string description = fmt::format("Courier run {}", draw.Below(1000));
    const Currency rate = draw.Money(12, 12);
    const Currency total = (rate * trips).Round(2, Halves::AwayFromZero);
    const HostRow slip = trip.office.Add("time_expense", "time_expense_id",
                                         {{"slip_type_id", 2},
                                          {"flag_approved", 1},
                                          {"user_id", user},
                                          {"project_id", project},
                                          {"account_code_id", code},
                                          {"description", description},
                                          {"hours", trips},
                                          {"bill_rate", rate},
                                          {"total", total},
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
                         {"ELCost", rate},
                         {"ELChgAmt", total},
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
    trip.PaymentChanged(IdOf(payment));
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
        for (const char* name : {"Name", "FullName"}) trip.DeletedWhileInUse(record.Text(name));
        trip.DeletedWhileInUse(IdOf(record));
    }
    trip.DeletedOrMoved(record.Text("Name"));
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

/// A vendor that the host's user adds under an employee's name, which its add numbers in QuickBooks.
void HostAddVendor(Trip& trip, Draw& draw) {
    const auto employees = Contacts(trip, "Employee");
    if (employees.empty()) return;
    const std::string name = employees[draw.Below(employees.size())].second;
    if (trip.office.db.Exists(Sql{"SELECT * FROM contact WHERE contact_name = ? AND contact_type = 'Vendor'", name}))
        return;
    const HostRow vendor = trip.office.AddVendor(name, {{"modify_date", trip.HostNow()}});
    trip.VendorAddedUnderEmployeesName(vendor.key);
    trip.Protect("contact", vendor.key);
    trip.Protect("address", AddressOf(trip, vendor.key, true));
    trip.Touched(vendor.key, {enVendors});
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
    const std::string link = row.Text(isVendor ? "QB_ID" : "QBLinkID");
    const std::string kind = isVendor ? "Vendor" : "Customer";
    trip.Protect("contact", contact);
    trip.Touched(contact, {isVendor ? enVendors : enClients}, link);
    trip.Watch(contact, {.what = fmt::format("the company of {} {}, typed in the host", kind, name),
                         .isTypedInHost = true,
                         .table = isVendor ? enVendors : enClients,
                         .wasLinked = !link.empty(),
                         .typed = {company},
                         .here = [&trip, address] { return Lines({HostCompanyOf(trip, address)}); },
                         .there =
                             [&trip, contact, kind] {
                                 const Element record = trip.company.Find(kind, LinkOfPerson(trip, kind, contact));
                                 return Lines({record ? record.Text("CompanyName") : std::string()});
                             },
                         .link = link,
                         .edit = "company of " + kind});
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
    const Value company = draw.Of(companies);
    const std::string id = IdOf(record);
    ChangeInQuickBooks(trip, id, {{"CompanyName", company}});
    trip.Touched(id, {TableOfKind(kind)});
    const std::string contact = ContactOfRecord(trip, kind, id);
    // A company emptied in QuickBooks leaves the answer without one, and a fetch keeps the host's.
    if (company.IsNull()) return;
    trip::Watch watch{.what = fmt::format("the company of {} {}, typed in QuickBooks", kind, record.Text("Name")),
                      .isTypedInHost = false,
                      .table = TableOfKind(kind),
                      .wasLinked = !contact.empty(),
                      .typed = {company.Text()},
                      .here =
                          [&trip, kind, id] {
                              const Element now = trip.company.Find(kind, id);
                              return Lines({now ? now.Text("CompanyName") : std::string()});
                          },
                      .link = id,
                      .edit = "company of " + kind};
    if (trip.IsAustralian()) {
        // The Australian fetch writes the company into the older tables; the sends read the current ones, and give
        // QuickBooks their company.
        const Sql older = OlderRowOf(kind, id, kind == "Vendor" ? SqlName("EmpCompany") : SqlName("ClientCompany"));
        watch.wasLinked = trip.office.db.Exists(older);
        watch.isSentOver = !contact.empty();
        watch.there = [&trip, older] { return trip.Column(older); };
    } else if (!contact.empty()) {
        watch.there = [&trip, contact, kind] {
            return Lines({HostCompanyOf(trip, AddressOf(trip, contact, kind != "Customer"))});
        };
    }
    trip.Watch(contact.empty() ? id : contact, std::move(watch));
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
    trip.DeletedOrMoved(item.Text("Name"));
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
        trip.CodePutUnder(child);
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

/// QuickBooks' user replaces a bill line by a copy that charges what it did, and the host's user then changes the cost
/// of the row that a fetch made of the line.
void RowOfReplacedLine(Trip& trip, Draw& draw) {
    std::vector<std::tuple<Element, std::string, std::string>> held;  // the bill, the line's id, and its row's key
    for (const Element& bill : trip.company.All("Bill")) {
        for (const Element& line : bill.Children()) {
            const std::string id = line.Text("TxnLineID");
            if (id.empty()) continue;
            const std::string row = trip.office.db.Scalar(Sql{"SELECT ELID FROM ExpenseLog WHERE QBLinkID = ?", id})
                                        .Or(std::string())
                                        .Text();
            // A row that the host made or changed is the host's already.
            if (!row.empty() && !trip.IsProtected("ExpenseLog", row)) held.emplace_back(bill, id, row);
        }
    }
    if (held.empty()) return;
    const auto& [bill, lineId, row] = held[draw.Below(held.size())];
    std::string kind;
    for (const Element& line : bill.Children()) {
        if (line.Text("TxnLineID") == lineId) kind = line.Name();
    }
    RecordFields lines;
    for (const Element& line : bill.Children(kind)) lines.push_back(LineFields(line, line.Text("TxnLineID") != lineId));
    trip.company.Change(IdOf(bill), lines);
    trip.Touched(IdOf(bill), {enVendorBill, enExpenseLog});
    // The host stamps its change after QuickBooks'.
    trip.system.Advance(std::chrono::minutes(1));
    trip.office.db.Execute(
        Sql{"UPDATE ExpenseLog SET ELCost = ELCost - 1, ELChgAmt = ELUnits * (ELCost - 1), "
            "LastUpdated = ? WHERE ELID = ?",
            trip.HostNow(), row});
    trip.Protect("ExpenseLog", row);
    trip.Touched(row, {enExpenseLog, enVendorBill}, lineId);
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
    // The Australian host bills from its older tables, which an invoice made here would have to fill as well: there
    // the host's user opens one of its invoices and saves it again, so that the next send of invoices has rows, and
    // prepares its special items.
    if (trip.IsAustralian()) {
        const std::vector<std::string> invoices =
            trip.Column(Sql{"SELECT invoice_id FROM invoice WHERE flag_finalized <> 0 ORDER BY invoice_id"});
        if (invoices.empty()) return;
        const std::string invoice = invoices[draw.Below(invoices.size())];
        trip.office.db.Execute(Sql{"UPDATE invoice SET modify_date = ? WHERE invoice_id = ?", trip.HostNow(), invoice});
        trip.Protect("invoice", invoice);
        trip.Touched(invoice, {enInvoices});
        return;
    }
    const std::vector<std::string> slips =
        trip.Column(Sql{"SELECT time_expense_id FROM time_expense WHERE invoice_id IS NULL AND slip_type_id = 1 AND "
                        "charge_status_id = 1 AND project_id IS NOT NULL ORDER BY time_expense_id"});
    if (slips.empty()) return;
    const std::string slip = slips[draw.Below(slips.size())];
    const Recordset row = trip.office.Read({"time_expense", "time_expense_id", slip});
    const std::string project = row.Text("project_id");
    const Value client = trip.office.db.Scalar(Sql{"SELECT contact_id FROM Project WHERE project_id = ?", project});
    const std::string number = fmt::format("13-{}", 200 + draw.Below(700));
    // Written down by some cents, so that the line's rate is not whole.
    const Currency amount =
        (row["total"].IsNull() ? row["bill_rate"].Or(0).Money() * row["hours"].Or(1).Double() : row["total"].Money()) -
        draw.Money(0, 10);
    const HostRow invoice = trip.office.Add("invoice", "invoice_id",
                                            {{"project_id", project},
                                             {"contact_id", client},
                                             {"invoice_number", number},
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
        // A ring of that number was made before: its rows are in the host, and its records may be in QuickBooks.
        const std::string account = std::to_string(6500 + 30 * number + 10 * each);
        if (isAccount ? trip.office.db.Exists(Sql{"SELECT * FROM AccountList WHERE AccountID = ?", account})
                      : trip.office.db.Exists(Sql{"SELECT * FROM pref_job_codes WHERE description = ?", name}))
            return;
        // A record that another company file had: made and deleted, so that its id is known to nobody.
        const Element lost = trip.company.Add(
            isAccount ? "Account" : "ItemService",
            isAccount ? RecordFields{{"Name", name}, {"AccountType", "Expense"}} : RecordFields{{"Name", name}});
        trip.company.Remove(IdOf(lost));
        if (isAccount) {
            trip.office.Add("AccountList", "AccountID",
                            {{"AccountID", account},
                             {"AccountName", name},
                             {"AccountTypeID", 6},
                             {"QBLinkID", IdOf(lost)},
                             {"LastUpdated", trip.HostNow()}});
            keys.push_back(account);
        } else {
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
    // Nor does a row go that nothing wrote down as a fetch's: a bill's that an earlier version fetched, or one that a
    // fetch of the expense log made of a line of a bill that the host does not hold.
    const bool isBillWrittenDown =
        trip.office.db.Exists(Sql{"SELECT * FROM VendorBill WHERE QBLinkID = ?", IdOf(chosen.bill)}) &&
        trip.office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBFETCHEDBILL_" + IdOf(chosen.bill)});
    if (!isBillWrittenDown &&
        !trip.office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBFETCHEDLINE_" + chosen.id}))
        return;
    const std::string line = chosen.id;
    const std::vector<std::string> gone = {"nothing billable of line " + line};
    // Watched by its line, which a later change of its slip or row in the host names, and linked to its bill. The
    // fetch of the expense log removes what it holds of the line too: on the SDK way its row with its slips.
    trip.Watch(line,
               {.what = fmt::format("line {} of bill {}, removed in QuickBooks", line, chosen.bill.Text("RefNumber")),
                .isTypedInHost = false,
                .table = enVendorBill,
                .alsoTakenBy = enExpenseLog,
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

/// A vendor renamed in QuickBooks, and what of the name should reach the host.
void RenameVendorInQuickBooks(Trip& trip, const Element& vendor, const std::string& renamed) {
    const std::string name = vendor.Text("Name");
    const std::string id = IdOf(vendor);
    const std::string contact =
        trip.office.db.Scalar(Sql{"SELECT contact_id FROM contact WHERE QB_ID = ?", id}).Or(std::string()).Text();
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
    const bool isNumbered = digits != 0 && digits != std::string::npos;
    // Of a name that its add numbered, as long as another record holds the name without the number, another name.
    const bool isNameHeld = isNumbered && isNumberWrittenDown && trip.company.Find("Employee", name.substr(digits));
    const std::string renamed = isNameHeld                                  ? name.substr(digits) + " Partners"
                                : isNumbered                                ? name.substr(digits)
                                : draw.Below(3) == 0 && isNumberWrittenDown ? "1" + name
                                                                            : name + " Partners";
    RenameVendorInQuickBooks(trip, vendor, renamed);
}

/// A vendor that its add numbered, as the host added it under an employee's name, renamed in QuickBooks to a name of
/// its own; the host's user then types its street, which its modify must carry whatever QuickBooks made of the number.
/// (One that an earlier version numbered is refused as in use, as the README says.)
void StreetOfRenamedVendor(Trip& trip, Draw& draw) {
    std::vector<std::pair<std::string, std::string>> numbered;  // the host's contact and name
    for (const auto& [contact, name] : Contacts(trip, "Vendor")) {
        const Element vendor = trip.company.Find("Vendor", LinkOfPerson(trip, "Vendor", contact));
        if (trip.IsVendorAddedUnderEmployeesName(contact) && vendor && vendor.Text("Name") != name)
            numbered.emplace_back(contact, name);
    }
    if (numbered.empty()) return;
    const auto& [contact, name] = numbered[draw.Below(numbered.size())];
    trip.EditBy("QuickBooks");
    RenameVendorInQuickBooks(trip, trip.company.Find("Vendor", LinkOfPerson(trip, "Vendor", contact)),
                             name + " Studio");
    trip.system.Advance(std::chrono::minutes(1));
    trip.EditBy("host");
    TypeStreetInHost(trip, draw, contact, name, true);
    // Where the newer side wins, a fetch keeps the host's newer record, and QuickBooks' name comes in only after the
    // modify that leaves it has made QuickBooks' record the newer: any time until the office settles.
    trip.TouchedUntilSettled(contact);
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
    // A rate with cents, which the slip's invoice bills to the cent.
    const Currency rate = draw.Money(90, 100);
    const Recordset slip = trip.office.db.Open(Sql{"SELECT * FROM time_expense WHERE time_expense_id = ?", key});
    if (!slip.Eof()) {
        trip.office.db.Execute(
            Sql{"UPDATE time_expense SET hours = ?, bill_rate = ?, total = ?, charge_status_id = ?, modify_date = ? "
                "WHERE time_expense_id = ?",
                hours, rate, (rate * hours).Round(2, Halves::AwayFromZero), isBillable ? 1 : 0, trip.HostNow(), key});
        trip.Protect("time_expense", key);
    }
    if (trip.IsAustralian()) {
        trip.office.db.Execute(
            Sql{"UPDATE TimeEntry SET TEHours = ?, aHours = ?, TEBillRate = ?, TEBill = ?, LastUpdated = ? WHERE "
                "TEID = ?",
                hours, hours, rate, isBillable ? -1 : 0, trip.HostNow(), key});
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

const EditKind kEdits[] = {
    {"host-street-of-client", [](Trip& trip, Draw& draw) { HostStreetEdit(trip, draw, false); }},
    // Where a fetch must read no street in a vendor's bare company line that an earlier version wrote, before a send
    // writes today's layout over it.
    {"host-street-of-vendor", [](Trip& trip, Draw& draw) { HostStreetEdit(trip, draw, true); }, 3},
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
    // Where the Australian fetch must write a vendor's company into the older table, or keep it out under
    // never-overwrite.
    {"qb-company", QuickBooksCompany, 3},
    {"qb-item-parent", QuickBooksItemParent},
    {"lost-parent", LostParent},
    // Where a fetch must tell the host's change of a slip from its own: drawn more often than the others.
    {"slip-of-replaced-line", SlipOfReplacedLine, 4},
    // Where the send of invoices must have rows to prepare its special items for, as after one is lost in QuickBooks.
    {"host-invoice", HostInvoice, 3},
    {"qb-invoice", QuickBooksInvoice},
    {"qb-ref-left-out", QuickBooksRefLeftOut},
    // Where a replaced line's copy must come in or stay out by what it charges, and where the options change.
    {"qb-bill-line-recharged", QuickBooksRechargedLine, 2},
    {"save-options", SaveOptions},
    {"host-city-of-vendor", [](Trip& trip, Draw& draw) { PlaceOfPerson(trip, draw, "Vendor", true); }},
    {"qb-city-of-vendor", [](Trip& trip, Draw& draw) { PlaceOfPerson(trip, draw, "Vendor", false); }},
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
    {"host-phone", [](Trip& trip, Draw& draw) { HostReach(trip, draw, kPhone); }},
    {"qb-phone", [](Trip& trip, Draw& draw) { QuickBooksReach(trip, draw, kPhone); }},
    {"host-email", [](Trip& trip, Draw& draw) { HostReach(trip, draw, kEmail); }},
    {"qb-email", [](Trip& trip, Draw& draw) { QuickBooksReach(trip, draw, kEmail); }},
    {"host-place-of-employee", [](Trip& trip, Draw& draw) { PlaceOfPerson(trip, draw, "Employee", true); }},
    {"qb-place-of-employee", [](Trip& trip, Draw& draw) { PlaceOfPerson(trip, draw, "Employee", false); }},
    // Where a fetch of clients must weigh the host's change of a client against QuickBooks' by the options.
    {"host-place-of-client", [](Trip& trip, Draw& draw) { PlaceOfPerson(trip, draw, "Customer", true); }, 2},
    {"qb-place-of-customer", [](Trip& trip, Draw& draw) { PlaceOfPerson(trip, draw, "Customer", false); }, 2},
    {"host-status-of-project", [](Trip& trip, Draw& draw) { JobStatus(trip, draw, true); }},
    {"qb-status-of-job", [](Trip& trip, Draw& draw) { JobStatus(trip, draw, false); }},
    {"host-street-of-project", [](Trip& trip, Draw& draw) { ProjectStreet(trip, draw, true); }},
    {"qb-street-of-job", [](Trip& trip, Draw& draw) { ProjectStreet(trip, draw, false); }},
    // Where a copy of a fetched line must be told by what its line charged, as the host changed the line's row.
    {"row-of-replaced-line", RowOfReplacedLine, 2},
    {"host-add-vendor", HostAddVendor, 3},
    {"street-of-renamed-vendor", StreetOfRenamedVendor, 3},
};

}  // namespace

std::span<const EditKind> Edits() {
    return kEdits;
}

void Trip::PlayEdit(const Edit& edit) {
    const auto found = std::ranges::find(kEdits, edit.name, &EditKind::name);
    if (found == std::end(kEdits)) throw std::invalid_argument("no edit " + edit.name);
    EditBy(edit.name.starts_with("host-") ? "host" : edit.name.starts_with("qb-") ? "QuickBooks" : "both");
    Draw draw(edit.pick);
    NoteInvoiceNumbers();
    const auto slipsBefore = HostTimeSlips();
    const auto entriesBefore = QuickBooksTimeEntries();
    found->play(*this, draw);
    NoteSlipEdits(slipsBefore, entriesBefore);
}

void Trip::NoteSlipEdits(const std::map<std::string, std::pair<SlipValues, std::string>>& hostBefore,
                         const std::map<std::string, SlipValues>& quickBooksBefore) {
    for (const auto& [key, now] : HostTimeSlips()) {
        const auto was = hostBefore.find(key);
        if (was != hostBefore.end() && was->second.first == now.first) continue;
        const bool isLinked = !now.second.empty() && company.Find("TimeTracking", now.second);
        NoteTypedSlip(key, {now.first, isLinked});
    }
    for (const auto& [id, now] : QuickBooksTimeEntries()) {
        const auto was = quickBooksBefore.find(id);
        if (was != quickBooksBefore.end() && was->second == now) continue;
        NoteTypedEntry(id, {now, HoldsEntry(id)});
    }
}

}  // namespace plqb::trip
