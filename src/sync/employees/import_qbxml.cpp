/*
 * Brings employees or vendors from QuickBooks into the host's Employee table over QBXML.
 * MoveEmployeesToPL_QBXML gives the import loop a query and a callback, and ImportPerson handles
 * one record: it looks up the linked row, then starts, keeps or updates it. The filling functions
 * run on that row before it is saved, first the fields of both kinds and then those of the one.
 * The rate settings are read once the loop is about to handle records, and each record's import
 * shares them.
 */
#include "platform/text.h"
#include "services/cleaning.h"
#include "services/dates.h"
#include "services/keys.h"
#include "sync/common/contacts.h"
#include "sync/common/filters.h"
#include "sync/common/import_loop.h"
#include "sync/common/links.h"
#include "sync/employees/employees.h"
#include "sync/employees/fields.h"
#include "sync/employees/rates.h"

namespace plqb {
namespace {

constexpr RateColumns kRateColumns{"EmpBillRate", "EmpCostRate"};

void StartRow(Connection& db, Recordset& row, const Element& record, Staff staff, const RateSettings& rates) {
    const std::string name = ReplaceJunkChars(record.Text("Name"));
    // Each candidate is fitted to the column before it is looked up, so the key that is found free
    // is the very key that is stored.
    const std::string key =
        FirstFreeValue(db, "SELECT EmployeeID from Employee WHERE EmployeeID = ?;",
                       [&](int attempt) { return row.Fit("EmployeeID", NumberedName(name, attempt)); });
    row.AddNew();
    row.Set({{"EmployeeID", key}, {"QBLinkID", record.Text("ListID")}, {"IsSub", staff == Staff::Vendor ? -1 : 0}});
    // FillPerson may replace these placeholders afterwards. One that stays in the last name is not
    // sent back, as HasLastName takes it for no name.
    if (staff == Staff::Employee) row.Set({{"EmpFName", kMissingData}, {"EmpLName", kMissingData}});
    rates.SetDefaults(row, kRateColumns);
}

void FillPerson(Recordset& row, const Element& record, Staff staff, std::optional<int> nameAttempt) {
    row.SetCutIfPresent("EmpSalt", record.Get("Salutation"));
    // A first name that an add numbered because the name was in use in QuickBooks is nobody's: the host keeps its own.
    row.SetCutIfPresent(
        "EmpFName",
        FirstNameSent_QBXML(row, staff).TakenAt(nameAttempt).ToKeep(row["EmpFName"], record.Get("FirstName")));
    row.SetCutIfPresent("EmpMI", record.Get("MiddleName"));
    row.SetCutIfPresent("EmpLName", record.Get("LastName"));
    row.SetCutIfPresent("EmpEmail", record.Get("Email"));
    row.SetCutIfPresent("EmpHPhone", StoredPhoneNumber(record, "Phone"));
    row.SetCutIfPresent("EmpContactPhone", StoredPhoneNumber(record, "AltPhone"));
    row.SetCutIfPresent("MobileNumber", StoredPhoneNumber(record, "Mobile"));
    // The host stores the number without dashes: "123-45-6789" becomes "123456789". FormatSSN can
    // put them back.
    if (record.Has("SSN")) row.SetCut("EmpSSN", Replace(record.Text("SSN"), "-", ""));
    if (record.Has("HiredDate")) row.Set("EmpDateHired", record.Get("HiredDate").Date());
    if (record.Has("ReleasedDate")) row.Set("EmpDateReleased", record.Get("ReleasedDate").Date());
    if (record.Has("IsActive")) row.Set("Status", record.Get("IsActive").Bool() ? "Active" : "Inactive");
    row.Set("LastUpdated", NowUTC());
}

void FillTown(Recordset& row, const Element& address) {
    row.SetCutIfPresent("EmpCity", address.Get("City"));
    // kNoState stands for the lack of a state, so it is not written and the host's own state
    // stays.
    if (address.Text("State") != kNoState) row.SetCutIfPresent("EmpState", address.Get("State"));
    row.SetCutIfPresent("EmpZip", address.Get("PostalCode"));
}

void FillEmployee(Recordset& row, const Element& employee, const RateSettings& rates) {
    const Element address = employee["EmployeeAddress"];
    row.SetCutIfPresent("EmpStreet", address.Get("Addr1"));
    row.SetCutIfPresent("EmpStreet2", address.Get("Addr2"));
    FillTown(row, address);

    const Value payrollRate = employee.Get("EmployeePayrollInfo/Earnings/Rate");
    // For a new row this comes after the defaults that StartRow set, and it is skipped when the
    // record holds no rate.
    if (rates.fromPayroll && !payrollRate.IsNull()) rates.SetFromPayroll(row, kRateColumns, payrollRate.Money());
}

void FillVendor(Recordset& row, const Element& vendor) {
    // Read before the next line can replace it: the first address line may still name the company
    // that the host held until now.
    const std::string heldCompany = row.Text("EmpCompany");
    row.SetCutIfPresent("EmpCompany", vendor.Get("CompanyName"));
    row.SetCutIfPresent("EmpHFax", StoredPhoneNumber(vendor, "Fax"));

    // The first two lines that are a street. The first line may name the vendor; the add of a person starts the
    // address with the street, which it puts in the line below as well.
    const Element address = vendor["VendorAddress"];
    // With a vendor's name, "1 High St" and "Unit 2" in the three lines, the first is passed over,
    // the second becomes the street and the third the second street. With "1 High St" twice and
    // then "Unit 2", the repeat is dropped and the result is the same. Where the first two lines
    // are different streets, the third is not used.
    Value street = IsVendorAddressee(address.Text("Addr1"), vendor, heldCompany) ? Value() : address.Get("Addr1");
    Value street2;
    if (address.Has("Addr2") && !EqualsNoCase(address.Text("Addr2"), street.Text()))
        (street.Text().empty() ? street : street2) = address.Get("Addr2");
    if (street2.Text().empty()) street2 = address.Get("Addr3").Or(street2);
    row.SetCutIfPresent("EmpStreet", street);
    row.SetCutIfPresent("EmpStreet2", street2);
    FillTown(row, address);
}

// The recorded name attempt is set to zero for a new row and for a person renamed since the add;
// otherwise it stays as it is, so that later fetches can still tell the add's number from a real
// name.
void ImportPerson(const FetchJob& job, const Element& record, Staff staff, const RateSettings& rates) {
    // IsSub is part of the lookup and must use the same values as StartRow, -1 for a vendor and 0
    // for an employee, or the next fetch would not find the row again.
    Recordset row = job.db.Edit(Sql{"SELECT * FROM Employee WHERE IsSub = ? AND QBLinkID = ?",
                                    staff == Staff::Vendor ? -1 : 0, record.Text("ListID")});
    // Kept in a variable because it is needed again after StartRow has turned the empty result
    // into a new row.
    const bool isNew = row.Eof();
    std::optional<NameAttempt> add;
    if (isNew) {
        StartRow(job.db, row, record, staff, rates);
    } else if (job.options.KeepsRow(row, {"LastUpdated", "EmpDateHired"}, record)) {
        // Nothing is written for a row that the options keep, neither its fields nor its recorded
        // attempt.
        return;
    } else {
        add = RecordedAdd(job.db, row.Text("EmployeeID"));
    }
    // A new row has no recorded add, so this stays empty; the test below then takes it as 0 and
    // never reads the missing value.
    const std::optional<int> nameAttempt = add ? std::optional(add->attempt) : std::nullopt;
    // Renamed since, the person keeps no number of the add's: one that a user types later is the user's.
    const bool renamed = nameAttempt.value_or(0) > 0 && !HoldsAddsNumber_QBXML(record, row, staff, *nameAttempt);
    // The test for a renamed person has to come before this call: it builds the numbered name from
    // the names in the row, which the call may replace.
    FillPerson(row, record, staff, nameAttempt);
    if (staff == Staff::Vendor) {
        FillVendor(row, record);
    } else {
        FillEmployee(row, record, rates);
    }
    row.Update();
    // The send reads the host's names from the current tables, which this fetch does not write: those that the add
    // numbered stay written down, so that the send keeps leaving QuickBooks' names.
    if (isNew || renamed) RecordNameAttempt(job.db, row.Text("EmployeeID"), 0, add ? add->names : "");
}

}  // namespace

SyncStatus MoveEmployeesToPL_QBXML(const FetchJob& job, Staff staff) {
    // Declared outside the loop because one callback fills it and another reads it, both by
    // reference, while RunImport_QBXML runs.
    RateSettings rates;
    const std::string progress = "Getting " + NameOf(staff, "s from QuickBooks...");
    const ImportLoop loop{
        .report = {"MoveEmployeesToPL"},
        .logLead = [](const Element& record) { return ImportLogLead("data", "Employee", record.Text("Name")); },
        .progress = progress,
        .item = [](const Element& record) { return record.Text("Name"); },
        .asksBeforeFirst = true,
        .cancelsBeforeFirst = true,
        .beforeRecords = [&] { rates = RateSettings::Read(); }};
    return RunImport_QBXML(
        job, loop, [&] { return ListQuery_QBXML(NameOf(staff, "QueryRq"), job.filters); },
        [&](const Element& record) { ImportPerson(job, record, staff, rates); });
}

}  // namespace plqb
