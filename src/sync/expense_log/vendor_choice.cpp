/*
 * Lets the user choose the linked vendor that stands for an employee. The picker gets the vendors
 * read from the database and the answer stored under the employee's id, and a new answer replaces
 * that one.
 */
#include "sync/expense_log/vendor_choice.h"

#include "platform/error.h"
#include "services/settings.h"
#include "services/state.h"
#include "ui/vendor_picker.h"

namespace plqb::expense_log {
namespace {

constexpr std::string_view kChoices = "QBRelatedVendorFor_";

std::vector<VendorContact> LinkedVendors(Connection& db) {
    std::vector<VendorContact> vendors;
    for (const Recordset& row :
         db.Open("SELECT contact_id, contact_name FROM contact WHERE contact_type = 'Vendor' AND " +
                 Sql{kIsLinkedVendor} + " ORDER BY contact_id;")) {
        vendors.push_back({row.Text("contact_id"), row.Text("contact_name")});
    }
    return vendors;
}

}  // namespace

std::string ChooseVendorFor(Connection& db, const std::string& employeeId) {
    VendorQuestion question{.productName = g_varProductName, .employeeId = employeeId};
    // The list is assigned only once it is read to its end, so a failure midway leaves it empty,
    // not partial.
    IgnoringErrors([&] { question.vendors = LinkedVendors(db); });
    IgnoringErrors([&] { question.lastChoice = ReadSetting(kChoices, employeeId); });

    std::string contactId = frmPickVendor(question);
    // Skip stores nothing, so an earlier choice stays.
    if (!contactId.empty()) WriteSetting(kChoices, employeeId, contactId);
    return contactId;
}

}  // namespace plqb::expense_log
