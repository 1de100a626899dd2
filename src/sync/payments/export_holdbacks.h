#pragma once

#include "sync/payments/export_ways.h"

namespace plqb {

/// The applications that a send keeps from QuickBooks because their invoice cannot take them. Each is logged at once,
/// and the user is given their numbers at the end.
class Holdbacks {
public:
    void NoteMissingInvoice(const Recordset& row, const Application& application);

    /// Whether the invoice's balance has room for the application; when not, that is noted.
    bool Admits(const Recordset& row, const Application& application, Currency balance);

    /// An invoice that was settled by hand does not fail the run; the other two do.
    void Report(SendRun& run) const;

private:
    int m_receivedManually = 0;
    int m_aboveBalance = 0;
    int m_missingInvoices = 0;
};

}  // namespace plqb
