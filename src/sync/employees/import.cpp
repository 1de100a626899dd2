#include <fmt/core.h>

#include "platform/qbxml/request.h"
#include "platform/text.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/state.h"
#include "sync/common/contacts.h"
#include "sync/common/import_loop.h"
#include "sync/common/links.h"
#include "sync/common/records.h"
#include "sync/employees/employees.h"
#include "sync/employees/fields.h"
#include "sync/employees/users.h"

namespace plqb {
namespace {

/// No two employees share a name. The numbers pile up in front: Smith, 1Smith, 21Smith.
struct UniqueName {
    std::string name;
    int attempt = 0;
};

UniqueName UniqueContactName(Connection& db, const Recordset& contact, const Element& record) {
    const auto width = static_cast<std::size_t>(contact.DefinedSize("contact_name"));
    UniqueName unique;
    unique.name = FirstFreeValue(
        db, "select contact_name from contact where contact_type='Employee' AND contact_name = ?;", [&](int attempt) {
            unique.attempt = attempt;
            return FetchedName(record.Text("Name"), width, attempt);
        });
    return unique;
}

/// QuickBooks' names of a person, except those that are what a send made of the host's.
struct PersonNames {
    Value first, middle, last;
    std::string name;
};

PersonNames NamesOf(const Element& record, std::string name) {
    return {record.Get("FirstName"), record.Get("MiddleName"), record.Get("LastName"), std::move(name)};
}

/// `nameWidth` is that of the host's contact name.
PersonNames NamesToKeep(Connection& db, const Element& record, const HostNames& host, Staff staff,
                        std::size_t nameWidth) {
    // Where the host has no name, an add sends another in its place: the first name of a firm is its own name. What a
    // send made of the name that this fetch gives the host is the send's too.
    const auto keep = [&](const Value& hostValue, std::string_view field, std::string SentNames::*part,
                          const HostNames* fetched = nullptr) {
        return NameToKeep(hostValue, record.Get(field), [&](std::string_view held) {
            return SentAttemptOf(held, host, staff, part) ||
                   (fetched != nullptr && SentAttemptOf(held, *fetched, staff, part));
        });
    };
    // A name that a fetch numbered of QuickBooks' stays, or the next fetch would give the host a name that one of its
    // employees has.
    HostNames fetched = host;
    fetched.contactName = IsNumberedOnFetch(db, host, record.Text("Name"), nameWidth)
                              ? host.contactName
                              : keep(host.contactName, "Name", &SentNames::name).Text();
    return {keep(host.first, "FirstName", &SentNames::first, &fetched),
            keep(host.middle, "MiddleName", &SentNames::middle, &fetched),
            keep(host.last, "LastName", &SentNames::last, &fetched), fetched.contactName};
}

void FillNames(Recordset& row, const Element& record, const PersonNames& names, Staff staff) {
    row.SetCutIfPresent("salutation", record.Get("Salutation"));
    row.SetCutIfPresent("first_name", names.first);
    row.SetCutIfPresent("middle_initial", names.middle);
    row.SetCutIfPresent("last_name", names.last);
    if (staff == Staff::Vendor) row.SetCutIfPresent("company_name", record.Get("CompanyName"));
    row.Set("modify_date", TodayUTC());
}

void FillContact(Recordset& contact, const Element& record, const PersonNames& names, Staff staff) {
    FillNames(contact, record, names, staff);
    contact.Set({{"contact_name", Cut{names.name}},
                 {"clc_contact_name_display", Cut{names.name}},
                 {"clc_flag_active", IsActive(record) ? 1 : 0},
                 {"contact_type", NameOf(staff)}});
    if (staff == Staff::Employee && record.Has("HiredDate")) contact.Set("create_date", record.Get("HiredDate").Date());
}

/// An earlier version's vendor modify put the company above the street in the first line, and what follows the company
/// there is the street; where nothing follows it, QuickBooks holds no first street and the host keeps its own. Where
/// that line is what such a modify made of the street held, the street stays as the host holds it: whole where the
/// line cut it. A second line that repeats the street is the line that the street stood in before the modify moved it
/// up, and no second street. False when the first line is no such line.
bool FillStreetBelowCompany(Recordset& row, const Element& address) {
    const std::string first = address.Text("Addr1");
    if (!JoinsCompanyAndStreet(first)) return false;
    const std::string held = row.Text("address1");
    const bool keepsHeld = JoinedStreet(first).empty() || first == VendorFirstLine(JoinedCompany(first), held);
    const std::string street = keepsHeld ? held : std::string(JoinedStreet(first));
    if (!keepsHeld) row.SetCut("address1", street);
    if (!EqualsNoCase(address.Text("Addr2"), street))
        row.SetCutIfPresent("address2", ValueToKeep(row["address2"], address.Get("Addr2"), kAddressLineLength));
    return true;
}

/// A vendor's streets stand where `VendorStreetsBelow` finds them; an employee's from the first line down. Where the
/// lines below move up and none takes the second street's place, a second street that is now the first is not held
/// twice. A line that is what a send cut of the host's street there keeps the host's street.
void FillStreets(Recordset& row, const Element& record, const Element& address, Staff staff,
                 const std::string& heldCompany) {
    if (staff == Staff::Vendor && FillStreetBelowCompany(row, address)) return;

    const bool startsWithName = staff == Staff::Vendor && VendorStreetsBelow(record, heldCompany, row.Text("address1"));
    if (startsWithName && !address.Has("Addr2")) return;
    const Value held[] = {row["address1"], row["address2"]};
    row.SetCutIfPresent("address1",
                        ValueToKeep(held[0], address.Get(startsWithName ? "Addr2" : "Addr1"), kAddressLineLength));
    row.SetCutIfPresent("address2",
                        ValueToKeep(held[1], address.Get(startsWithName ? "Addr3" : "Addr2"), kAddressLineLength));
    if (startsWithName && !address.Has("Addr3") && EqualsNoCase(row.Text("address2"), row.Text("address1")))
        row.Set("address2", Value());
}

void FillAddress(Recordset& row, const Element& record, const PersonNames& names, Staff staff) {
    const std::string heldCompany = row.Text("company_name");
    FillNames(row, record, names, staff);
    const Element address = record[NameOf(staff, "Address")];
    FillStreets(row, record, address, staff, heldCompany);
    // What the send cut of the host's value stays the host's whole value.
    const auto keep = [&](std::string_view column, const Value& value, std::size_t limit) {
        row.SetCutIfPresent(column, ValueToKeep(row[column], value, limit));
    };
    const auto limitOf = [staff](std::string_view field) {
        return MaxLengthAt(NameOf(staff, "AddRq/") + NameOf(staff, "Add/") + NameOf(staff, "Address/") +
                           std::string(field));
    };
    keep("city", address.Get("City"), limitOf("City"));
    keep("zip", address.Get("PostalCode"), limitOf("PostalCode"));
    if (staff == Staff::Vendor) {
        keep("country", address.Get("Country"), kSentCountryLength);
    } else {
        row.SetCutIfPresent("country", address.Get("Country"));
    }

    const Value state = address.Get(StateElement(g_strQBCountry));
    if (state.Text() != kNoState && (staff == Staff::Vendor || g_strQBCountry != "UK"))
        keep("state", state, limitOf(StateElement(g_strQBCountry)));
}

/// Every kind gets its row, also where QuickBooks has no value for it.
void ReplaceCommunications(Connection& db, const ContactAddress& owner, const Element& record, Staff staff) {
    using namespace communication;
    const auto replace = [&](int sortOrder, std::string_view kind, const Value& description) {
        DeleteCommunication(db, owner, kind);
        AddCommunication(db, owner, kind, description, {{"sort_order", sortOrder}});
    };
    replace(1, staff == Staff::Vendor ? kMobile : kAltPhone, StoredPhoneNumber(record, "AltPhone"));
    if (staff == Staff::Employee && !IsCanadaOrUK()) replace(2, kMobile, StoredPhoneNumber(record, "Mobile"));
    replace(3, kEmail, record.Get("Email"));
    replace(4, kFax, record.Get("Fax"));
    replace(5, kPhone, record.Get("Phone"));
    replace(6, kPager, record.Get("Pager"));
}

void StartMailingAddress(Recordset& address, const Recordset& contact, const Element& record) {
    address.Set({{"address_id", NewGUID()},
                 {"contact_id", contact["contact_id"]},
                 {"QBLinkID", record.Text("ListID")},
                 {"qz_client_id", 1},
                 {"mailing_flag", 1}});
}

class StaffImporter {
public:
    StaffImporter(const FetchJob& job, Staff staff) : m_job(job), m_db(job.db), m_staff(staff) {}

    SyncStatus Run(const Records& records) {
        const std::string progress = "Getting " + NameOf(m_staff, "s from QuickBooks...");
        const ImportLoop loop{.report = {"MoveEmployeesToPL"},
                              .logLead =
                                  [](const Element& record) {
                                      return fmt::format("Error transfering data to {}. Employee = {}",
                                                         g_varProductName, record.Text("Name"));
                                  },
                              .progress = progress,
                              .item = [](const Element& record) { return record.Text("Name"); },
                              .beforeRecords = [this] { m_rates = RateSettings::Read(); }};

        const SyncStatus status = RunImport(m_job, loop, records, [this](const Element& record) { Import(record); });
        StoreFetchedUsers(m_db, m_newUserIds);
        return status;
    }

private:
    void Import(const Element& record) {
        const Recordset match =
            m_db.Open(m_staff == Staff::Vendor
                          ? Sql{"SELECT contact_id From contact WHERE QB_ID = ?;", record.Text("ListID")}
                          : Sql{"SELECT contact_id from [user_table] WHERE QBLinkID = ?;", record.Text("ListID")});
        if (match.Eof()) {
            AddPerson(record);
        } else if (!m_job.options.blnOptNever && !match.IsNull("contact_id")) {
            UpdatePerson(record, match["contact_id"]);
        }
    }

    void AddPerson(const Element& record) {
        Recordset contact = m_db.NewRow("contact");
        const auto [name, attempt] = UniqueContactName(m_db, contact, record);
        const NewUser user{.userId = NewGUID(), .contactId = NewGUID(), .name = name};
        contact.Set({{"contact_id", user.contactId},
                     {m_staff == Staff::Vendor ? "QB_ID" : "QBLinkID", record.Text("ListID")},
                     {"qz_client_id", 1},
                     {"created_by_id", g_strSyncUserID},
                     {"modified_by_id", g_strSyncUserID}});
        if (m_staff == Staff::Employee) contact.Set("user_id", user.userId);

        Recordset address = m_db.NewRow("address");
        StartMailingAddress(address, contact, record);
        address.Set({{"tab_number", 1}, {"tab_name", "Work"}, {"create_date", TodayUTC()}});

        Transaction transaction(m_db);
        if (m_staff == Staff::Employee) AddQBEmployeeUserRows(m_db, user, record, m_rates);
        Save(contact, address, record, NamesOf(record, name));
        // Only what the fetch did tells its number from a name that a user types later.
        if (attempt > 0) RecordNumberedOnFetch(m_db, user.contactId, attempt, Trim(record.Text("Name")));
        RecordNameAttempt(m_db, user.contactId, 0);
        transaction.Commit();
        if (m_staff == Staff::Employee) m_newUserIds.push_back(user.userId);
    }

    void UpdatePerson(const Element& record, const Value& contactId) {
        Recordset contact = m_db.Edit(Sql{"SELECT * FROM contact WHERE contact_id = ?", contactId});
        if (contact.Eof()) {
            // The user's contact is gone. A user without one is passed over, now and from now on.
            m_db.Execute(Sql{"UPDATE user_table SET contact_id = NULL WHERE contact_id = ?", contactId});
            return;
        }
        if (m_job.options.KeepsRow(contact, {"modify_date", "create_date"}, record)) return;

        Recordset address =
            m_db.Edit(Sql{"SELECT * FROM address WHERE contact_id = ? AND mailing_flag = 1", contactId});
        if (address.Eof()) {
            address.AddNew();
            StartMailingAddress(address, contact, record);
        }
        // The send reads the names of the mailing address.
        const std::string id = contact.Text("contact_id");
        const HostNames host{address["first_name"],
                             address["middle_initial"],
                             address["last_name"],
                             contact.Text("contact_name"),
                             id,
                             RecordedNameAttempt(m_db, id)};
        const PersonNames names =
            NamesToKeep(m_db, record, host, m_staff, static_cast<std::size_t>(contact.DefinedSize("contact_name")));
        Transaction transaction(m_db);
        Save(contact, address, record, names);
        // Renamed since, the person keeps no number of the add's: one that a user types later is the user's.
        if (host.nameAttempt.value_or(0) > 0 && !HoldsAddsNumber(record, host, m_staff)) RecordNameAttempt(m_db, id, 0);
        transaction.Commit();
    }

    void Save(Recordset& contact, Recordset& address, const Element& record, const PersonNames& names) {
        FillContact(contact, record, names, m_staff);
        FillAddress(address, record, names, m_staff);
        const ContactAddress owner{contact.Text("contact_id"), address.Text("address_id"), true};
        contact.Update();
        address.Update();
        ReplaceCommunications(m_db, owner, record, m_staff);
    }

    const FetchJob& m_job;
    Connection& m_db;
    Staff m_staff;
    RateSettings m_rates;
    std::vector<std::string> m_newUserIds;
};

}  // namespace

SyncStatus MoveEmployeesToPL(const FetchJob& job, const Records& employees) {
    return StaffImporter(job, Staff::Employee).Run(employees);
}

SyncStatus MoveVendorsToPL(const FetchJob& job, const Records& vendors) {
    return StaffImporter(job, Staff::Vendor).Run(vendors);
}

}  // namespace plqb
