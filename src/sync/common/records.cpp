/*
 * Reads a record's active flag, taking a missing one as true.
 */
#include "sync/common/records.h"

namespace plqb {

bool IsActive(const Element& record) {
    return record.Get("IsActive").Or(true).Bool();
}

}  // namespace plqb
