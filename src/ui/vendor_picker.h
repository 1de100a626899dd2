#pragma once

#include <string>
#include <vector>

namespace plqb {

struct VendorContact {
    std::string contactId;
    std::string name;
};

/// Which vendor stands for an employee, whose expenses are to become a bill.
struct VendorQuestion {
    std::string productName;
    std::string employeeId;
    std::vector<VendorContact> vendors;
    std::string lastChoice;  ///< a contact id; preselected while that vendor is still listed
};

/// Asks in a modal dialog. Returns the contact id of the vendor picked, and the empty text for Skip.
std::string frmPickVendor(const VendorQuestion& question);

}  // namespace plqb
