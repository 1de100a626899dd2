/*
 * Enters linked rows into a database and reads, changes and counts them. The specialised methods
 * end in Add, which lays the caller's columns over the defaults, supplies a missing key and
 * returns a HostRow that finds the row again. Parent rows go in first, because their keys are
 * stored in the rows that depend on them. Read, Change and Linked insist on exactly one matching
 * row, and settings are name and value pairs in PLSTable.
 */
#include "sandbox/office/office.h"

#include <fmt/core.h>

#include "platform/error.h"

namespace plqb::sandbox {
namespace {

// The key of the value list row that AddVendor creates; the vendor setting refers to the same key,
// so the two must agree.
constexpr std::string_view kVendorTypeId = "{5E1D0A00-0000-0000-0000-000000000001}";

// Table and column names become part of the statement, while the value is passed separately for
// the placeholder.
Sql Select(SqlName table, SqlName column, std::string_view value) {
    return "SELECT * FROM " + Sql{table} + " WHERE " + column + Sql{" = ?", value};
}

Recordset OnlyRow(Recordset rows, SqlName table, std::string_view value) {
    // No row and several rows are refused alike, and the error tells them apart by the count.
    if (rows.RecordCount() == 1) return rows;
    throw Error(errors::kNoCurrentRecord,
                fmt::format("{} has {} rows for \"{}\"", table.Text(), rows.RecordCount(), value));
}

}  // namespace

HostRow Office::AddClient(std::string_view name, Assignments columns, Assignments address) {
    HostRow client = AddContact(name, "Client", columns);
    // The caller's address columns come last and can therefore override even billing_flag.
    Add("address", "address_id", {{"contact_id", client.key}, {"billing_flag", 1}}, address);
    return client;
}

HostRow Office::AddProject(const HostRow& client, std::string_view name, Assignments columns) {
    HostRow project = Add("Project", "project_id",
                          {{"contact_id", client.key},
                           {"project_name", name},
                           {"project_number", Cut{std::string(name)}},
                           {"status", "Active"},
                           {"modify_date", Stamp()}},
                          columns);
    Add("project_address", "project_address_id", {{"project_id", project.key}});
    Add("project_contact", "project_contact_id", {{"project_id", project.key}, {"contact_id", client.key}});
    Add("project_bill", "project_bill_id", {{"project_id", project.key}, {"invoice_method", "Hourly Rate"}});
    return project;
}

HostRow Office::AddPhase(const HostRow& project, std::string_view name, Assignments columns) {
    return Add("project_phase", "project_phase_id",
               {{"project_id", project.key}, {"phase_name", name}, {"flag_active", 1}, {"modify_date", Stamp()}},
               columns);
}

HostRow Office::AddEmployee(std::string_view firstName, std::string_view lastName, Assignments columns) {
    const std::string name = fmt::format("{} {}", firstName, lastName);
    // Contact and user refer to each other, so the contact is stored without a user_id, which is
    // filled in once the user row has its key.
    const HostRow contact = AddContact(name, "Employee", {{"first_name", firstName}, {"last_name", lastName}});
    Add("address", "address_id",
        {{"contact_id", contact.key}, {"mailing_flag", 1}, {"first_name", firstName}, {"last_name", lastName}});

    HostRow user = Add("user_table", "user_id",
                       {{"contact_id", contact.key}, {"clc_user_name", name}, {"status", "Active"}}, columns);
    Change(contact, {{"user_id", user.key}});
    // The link is read back from the stored user, because it may have come in through the caller's
    // columns; both rows then carry the same one.
    Add("user_hr", "user_hr_id", {{"user_id", user.key}, {"QBLinkID", Read(user)["QBLinkID"]}});
    return user;
}

HostRow Office::AddVendor(std::string_view name, Assignments columns) {
    // The first vendor sets up the type. Later ones find the setting filled and skip this, as the
    // fixed key must not be inserted twice.
    if (Setting("GENERAL_VENDORCONTYPE").empty()) {
        Add("value_lists_values", "vl_values_id", {{"vl_values_id", kVendorTypeId}, {"description", "Vendor"}});
        SetSetting("GENERAL_VENDORCONTYPE", fmt::format("{}.|", kVendorTypeId));
    }
    HostRow vendor = AddContact(name, "Vendor", columns);
    Add("address", "address_id", {{"contact_id", vendor.key}, {"mailing_flag", 1}, {"company_name", name}});
    return vendor;
}

HostRow Office::AddJobCode(std::string_view description, Assignments columns) {
    return Add("pref_job_codes", "pref_job_code_id",
               {{"description", description},
                {"bill_rate", 100},
                {"active_flag", 1},
                {"cap_flag", 1},
                {"modify_date", Stamp()}},
               columns);
}

HostRow Office::AddProjectJobCode(const HostRow& project, const HostRow& jobCode, Assignments columns) {
    // Name, rate and cap flag are copied as they stand now, so a later change to the job code does
    // not reach this row. A job code with a rate of 100 gives 100 here unless the caller's columns
    // say otherwise.
    const Recordset company = Read(jobCode);
    return Add("project_job_code", "project_job_code_id",
               {{"project_id", project.key},
                {"pref_job_code_id", jobCode.key},
                {"job_code_name", company["description"]},
                {"bill_rate", company["bill_rate"]},
                {"flag_cap", company["cap_flag"]},
                {"flag_active", 1},
                {"modify_date", Stamp()}},
               columns);
}

HostRow Office::AddAccountCode(std::string_view name, Assignments columns) {
    return Add("account_code", "account_code_id", {{"name", name}, {"code", name}, {"modify_date", Stamp()}}, columns);
}

HostRow Office::AddCommunication(const HostRow& contact, std::string_view typeId, std::string_view description) {
    return Add("communications", "communication_id",
               {{"contact_id", contact.key},
                {"address_id", db.Scalar(Sql{"SELECT address_id FROM address WHERE contact_id = ?", contact.key})},
                {"communication_type_id", typeId},
                {"description", description}});
}

HostRow Office::Add(SqlName table, SqlName keyColumn, Assignments columns, Assignments more) {
    Recordset row = db.NewRow(table);
    row.Set(columns);
    // Set second so that it wins where both name a column: AddJobCode with a bill_rate of 80
    // stores 80, not the default 100.
    row.Set(more);
    // Tested after both sets, so a key from either is kept, as with the fixed one in AddVendor.
    if (row.IsNull(keyColumn.Text())) row.Set(keyColumn.Text(), m_system.NewGuid().ToText());
    row.Update();
    // Taken from the row rather than from the new GUID, so that a key named by the caller is
    // returned as well.
    return {table, keyColumn, row.Text(keyColumn.Text())};
}

void Office::Change(const HostRow& row, Assignments columns) {
    // Opened through Edit, unlike in Read, because the row is written back.
    Recordset stored = OnlyRow(db.Edit(Select(row.table, row.keyColumn, row.key)), row.table, row.key);
    stored.Set(columns);
    stored.Update();
}

Recordset Office::Read(const HostRow& row) {
    return OnlyRow(db.Open(Select(row.table, row.keyColumn, row.key)), row.table, row.key);
}

Recordset Office::Linked(SqlName table, std::string_view link) {
    return OnlyRow(db.Open(Select(table, "QBLinkID", link)), table, link);
}

int Office::Count(SqlName table) {
    return static_cast<int>(db.Scalar("SELECT COUNT(*) FROM " + Sql{table}).Int());
}

void Office::SetSetting(std::string_view name, std::string_view value) {
    // Removing the old row first keeps one row for each name, which Setting relies on when it
    // reads a single value.
    db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName = ?", name});
    db.Insert("PLSTable", {{"ParamName", name}, {"ParamValue", value}});
}

std::string Office::Setting(std::string_view name) {
    return db.Scalar(Sql{"SELECT ParamValue FROM PLSTable WHERE ParamName = ?", name}).Text();
}

DateTime Office::Stamp() const {
    const TimeZone zone = m_system.CurrentTimeZone();
    // The bias is what must be added to local time to reach UTC. With a bias of 300 minutes and a
    // daylight bias of -60, 10:00 becomes 14:00 in summer and 15:00 in winter.
    return m_system.Now() + zone.bias + (zone.isDaylightTime ? zone.daylightBias : std::chrono::minutes{});
}

HostRow Office::AddContact(std::string_view name, std::string_view type, Assignments columns) {
    // Clients, employees and vendors share this table and are told apart by contact_type.
    return Add("contact", "contact_id",
               {{"contact_name", name},
                {"contact_type", type},
                {"clc_flag_active", 1},
                {"create_date", Stamp()},
                {"modify_date", Stamp()}},
               columns);
}

}  // namespace plqb::sandbox
