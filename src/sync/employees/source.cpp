#include "services/progress.h"
#include "services/state.h"
#include "sync/common/filters.h"
#include "sync/employees/employees.h"

namespace plqb {
namespace {

template <Staff staff>
void ApplyQBEmployeeFilters(MessageSet& set, const QueryFilters& filters) {
    ApplyListFilters(set.Append(NameOf(staff, "QueryRq")), filters);
}

template <Staff staff>
Records GetQBEmployeeRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    const std::string progress = "Reading " + NameOf(staff, "s from QuickBooks...");
    Records records = CollectRecords(response, {.progress = progress});
    if (staff == Staff::Vendor && records.size() > 2 && !g_blnAllTables) UnloadMsgForm();
    return records;
}

template <Staff staff>
constexpr RecordSource SourceOf(enTables table) {
    return {.table = table,
            .filter = ApplyQBEmployeeFilters<staff>,
            .filterFailure = {"modEmployees_ApplyQBEmployeeFilters"},
            .reader = GetQBEmployeeRecordsInCollectionObject<staff>,
            .readerFailure = {"modEmployees GetQBEmployeeRecordsInCollectionObject"}};
}

}  // namespace

constinit const RecordSource kEmployeeSource = SourceOf<Staff::Employee>(enEmployees);
constinit const RecordSource kVendorSource = SourceOf<Staff::Vendor>(enVendors);

}  // namespace plqb
