/*
 * Decides by age and options whether a record or a row is left as it is, after bringing
 * QuickBooks' times to UTC.
 */
#include "sync/common/job.h"

#include "services/dates.h"

namespace plqb {

bool RunOptions::KeepsRecord(const Element& record, const Recordset& row, DateColumns dates) const {
    // The comparison is strict in both directions, so equal times hold back neither a send nor an
    // import.
    return blnOptNever ||
           (blnOptMostRecent && QBTimeModified(record) > GetPLDateOfUpdation(row, dates.modified, dates.created));
}

bool RunOptions::KeepsRow(const Recordset& row, DateColumns dates, const Element& record) const {
    return blnOptNever ||
           (blnOptMostRecent && GetPLDateOfUpdation(row, dates.modified, dates.created) > QBTimeModified(record));
}

DateTime QBTimeInUTC(DateTime qbTime) {
    return LocalToUTC(qbTime + std::chrono::hours(IsDaylightSavingTime() ? 1 : 0));
}

DateTime QBTimeModified(const Element& record) {
    return QBTimeInUTC(record.Get("TimeModified").Date());
}

}  // namespace plqb
