/*
 * Fills the QBXML request element of one employee or vendor from a row of the host.
 * AssignEmployeeFldValues_QBXML first runs Fill, which sets the fields that both kinds share and
 * then those of the one kind; the steps for names that QuickBooks is to keep follow, because they
 * work on the names that Fill has set. The import uses FirstNameSent_QBXML and
 * HoldsAddsNumber_QBXML to work out again what an add sent and compare it with what QuickBooks
 * returns.
 */
#include "platform/text.h"
#include "services/cleaning.h"
#include "sync/common/links.h"
#include "sync/employees/fields.h"

namespace plqb {
namespace {

// The import writes kMissingData into the last name of a new employee, so that text counts as no
// name, just as null does.
bool HasLastName(const Recordset& row) {
    return !row.IsNull("EmpLName") && row.Text("EmpLName") != kMissingData;
}

// The parts are cut to 25, 5 and 25, so with two spaces the name has at most 57 characters. A part
// that is empty but not null still adds its space, which is why callers test the result with
// IsBlank and not for emptiness.
std::string FullNameOf(const Recordset& row, std::string_view firstName) {
    std::string name = firstName == kMissingData ? "" : Left(firstName, 25);
    if (!row.IsNull("EmpMI")) name += ' ' + Left(row.Text("EmpMI"), 5);
    if (HasLastName(row)) name += ' ' + Left(row.Text("EmpLName"), 25);
    return name;
}

void SetPhone(RequestElement field, const Value& number) {
    if (!number.IsNull()) field.SetCut(FormatPhoneNumber(number.Text()));
}

void SetDate(RequestElement field, const Value& date) {
    if (!date.IsNull()) field.Set(date.Date());
}

void FillEmployee(RequestElement employee, const Recordset& row, bool isAdd) {
    employee["EmployeeAddress/Addr1"].SetCut(row.Text("EmpStreet"));
    employee["EmployeeAddress/Addr2"].SetCutIfPresent(row["EmpStreet2"]);
    SetPhone(employee["Mobile"], row["MobileNumber"]);
    // The hire date, the release date and the payroll setting go out with an add; a modify ends
    // here.
    if (!isAdd) return;

    SetDate(employee["HiredDate"], HireDateOf(row));
    SetDate(employee["ReleasedDate"], row["EmpDateReleased"]);
    employee["EmployeePayrollInfo/UseTimeDataToCreatePaychecks"].Set("UseTimeData");
}

// The path is that of the add request, such as VendorAddRq/VendorAdd/Name, and a modify is held to
// the same limit.
std::size_t LengthOf(Staff staff, std::string_view field) {
    return MaxLengthAt(NameOf(staff, "AddRq/") + NameOf(staff, "Add/") + std::string(field));
}

/// A vendor's name. An add names a person after their full name, with a retry's number in front of the first name; a
/// firm, which has no person's name to be added under, and a modify after the contact.
SentName VendorNameSent(const Recordset& row, bool isAdd) {
    const std::size_t limit = LengthOf(Staff::Vendor, "Name");
    if (!isAdd || IsBlank(FullNameOf(row, row.Text("EmpFName")))) return {row.Text("EmpName"), limit};
    // The function holds the row by reference, so the result must not be used once the row is
    // gone.
    return {[&row](int attempt) { return FullNameOf(row, NumberedName(row.Text("EmpFName"), attempt)); }, limit};
}

void FillVendor(RequestElement vendor, const Recordset& row, const StaffRequest& request) {
    const bool isPerson = !IsBlank(FullNameOf(row, row.Text("EmpFName")));
    vendor["Name"].Set(VendorNameSent(row, request.isAdd).At(request.attempt));
    vendor["CompanyName"].SetCutIfPresent(row["EmpCompany"]);

    const RequestElement address = vendor["VendorAddress"];
    // The add of a person has the street in both the first and the second line; the add of a firm,
    // and a modify, have the company above the street. The import's FillVendor relies on this
    // layout when it looks for the streets.
    address["Addr1"].SetCutIfPresent(request.isAdd ? row.Text(isPerson ? "EmpStreet" : "EmpCompany")
                                                   : row["EmpCompany"]);
    address["Addr2"].SetCutIfPresent(row["EmpStreet"]);
    address["Addr3"].SetCutIfPresent(row["EmpStreet2"]);

    if (!row.Text("EmpSSN").empty()) vendor["VendorTaxIdent"].Set("ACN-" + row.Text("EmpSSN"));
    if (request.isAdd) SetDate(vendor["OpenBalanceDate"], HireDateOf(row));
}

/// A person whom an add named as a retry keeps that name.
void KeepRetriedNames(RequestElement person, const Recordset& row, const StaffRequest& request) {
    // The attempt here is the one recorded for the add, not that of the present request. The
    // record is read without a check, so the caller must have one.
    FirstNameSent_QBXML(row, request.staff)
        .TakenAt(request.nameAttempt)
        .KeepRetry(person["FirstName"], request.record->Text("FirstName"));
    if (request.staff == Staff::Vendor) {
        // Passing true asks for the name as the add built it, even when the present request is a
        // modify.
        VendorNameSent(row, true).TakenAt(request.nameAttempt).KeepRetry(person["Name"], request.record->Text("Name"));
    }
}

void Fill(RequestElement person, const Recordset& row, const StaffRequest& request) {
    if (!IsBlank(row.Text("EmpSalt"))) person["Salutation"].SetCut(row.Text("EmpSalt"));
    if (!row.Text("EmpFName").empty())
        person["FirstName"].Set(FirstNameSent_QBXML(row, request.staff).At(request.attempt));
    person["MiddleName"].SetCutIfPresent(row["EmpMI"]);
    if (HasLastName(row)) person["LastName"].SetCut(row.Text("EmpLName"));

    const RequestElement address = person[NameOf(request.staff, "Address")];
    address.Keep();
    address["City"].SetCutIfPresent(row["EmpCity"]);
    if (!IsBlank(row.Text("EmpState"))) address["State"].SetCut(row.Text("EmpState"));
    address["PostalCode"].SetCutIfPresent(row["EmpZip"]);

    SetPhone(person["Phone"], row["EmpHPhone"]);
    SetPhone(person["AltPhone"], row["EmpContactPhone"]);
    SetPhone(person["Fax"], row["EmpHFax"]);
    person["Email"].SetCutIfPresent(row["EmpEmail"]);

    if (request.staff == Staff::Vendor) {
        FillVendor(person, row, request);
    } else {
        FillEmployee(person, row, request.isAdd);
    }
}

}  // namespace

SentName FirstNameSent_QBXML(const Recordset& row, Staff staff) {
    return {row.Text("EmpFName"), LengthOf(staff, "FirstName")};
}

bool HoldsAddsNumber_QBXML(const Element& record, const Recordset& row, Staff staff, int attempt) {
    const auto holds = [&](const SentName& sent, std::string_view field) {
        // Attempt 0 is the name without a number. Where numbering leaves the text as it was, a
        // match would prove nothing, so the two forms must differ before the record is compared
        // with the numbered one.
        return attempt > 0 && sent.At(attempt) != sent.At(0) && record.Text(field) == sent.At(attempt);
    };
    return holds(FirstNameSent_QBXML(row, staff), "FirstName") ||
           (staff == Staff::Vendor && holds(VendorNameSent(row, true), "Name"));
}

void AssignEmployeeFldValues_QBXML(RequestElement person, const Recordset& row, const StaffRequest& request) {
    Fill(person, row, request);
    if (request.record != nullptr) KeepRetriedNames(person, row, request);
    if (request.keepsQuickBooksNames) LeaveQuickBooksNames(person);
}

}  // namespace plqb
