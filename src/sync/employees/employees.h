#pragma once

// Host users and vendor contacts, and QuickBooks employees and vendors.
//
// Both are a `contact` with a mailing `address`. An employee's link is in `user_table`, a vendor's in the contact's
// QB_ID. The qbXML way imports both into the older table `Employee`, where IsSub tells them apart.

#include <string>
#include <string_view>

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

enum class Staff { Employee, Vendor };

/// "Employee" or "Vendor", with which QuickBooks' element names begin, followed by `suffix`.
inline std::string NameOf(Staff staff, std::string_view suffix = {}) {
    return std::string(staff == Staff::Vendor ? "Vendor" : "Employee").append(suffix);
}

extern const RecordSource kEmployeeSource;
extern const RecordSource kVendorSource;

SyncStatus MoveEmployeesToQB(const SendJob& job, Staff staff);
SyncStatus MoveEmployeesToQB_QBXML(const SendJob& job, Staff staff);

SyncStatus MoveEmployeesToPL(const FetchJob& job, const Records& employees);
SyncStatus MoveVendorsToPL(const FetchJob& job, const Records& vendors);
SyncStatus MoveEmployeesToPL_QBXML(const FetchJob& job, Staff staff);

}  // namespace plqb
