/*
 * Asks which vendor stands for an employee, and turns the position picked back into a contact id.
 */
#include "ui/vendor_picker.h"

#include <fmt/core.h>

#include "platform/platform.h"

namespace plqb {

std::string frmPickVendor(const VendorQuestion& question) {
    VendorChoice choice;
    choice.explanation = fmt::format(
        " {} allows you to transfer employee expenses as a vendor bill in QuickBooks. However, it needs to know which "
        "vendor to use for employee {}.",
        question.productName, question.employeeId);
    for (const VendorContact& vendor : question.vendors) {
        // Must run before the push: the current size is the index this vendor is about to get, in
        // the same order as `question.vendors`.
        if (vendor.contactId == question.lastChoice) choice.preselected = choice.vendors.size();
        choice.vendors.push_back(vendor.name);
    }

    const std::optional<std::size_t> picked = TheDesktop().PickVendor(choice);
    return picked ? question.vendors.at(*picked).contactId : std::string();
}

}  // namespace plqb
