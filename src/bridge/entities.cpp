/*
 * Ties a table to the procedures that send and fetch it, over the SDK objects and over QBXML. The
 * map is one constant array; EntityOf searches it and hands back a copy, which a caller may change
 * without touching the array. Read and InTurn turn sources, imports and step lists into plain
 * functions at compile time, because the array holds bare function pointers that carry no data of
 * their own. A procedure that a table lacks is null, so a pointer has to be tested before it is
 * called.
 */
#include "bridge/entities.h"

#include <algorithm>

#include "sync/accounts/accounts.h"
#include "sync/common/import_loop.h"
#include "sync/customers/customers.h"
#include "sync/employees/employees.h"
#include "sync/estimates/estimates.h"
#include "sync/expense_log/expense_log.h"
#include "sync/invoices/invoice_export.h"
#include "sync/invoices/invoice_import.h"
#include "sync/jobs/jobs.h"
#include "sync/other_charge_items/other_charge_items.h"
#include "sync/payments/payments.h"
#include "sync/service_items/service_items.h"
#include "sync/time_entries/time_entries.h"
#include "sync/vendor_bills/vendor_bills.h"

namespace plqb {
namespace {

/// A fetch of the SDK way: the generic reader, then the import.
template <const RecordSource& source, SyncStatus (*import)(const FetchJob&, const Records&)>
SyncStatus Read(const FetchJob& job) {
    // Source and import are template arguments, not parameters, so that an instantiation has the
    // signature of a FetchProcedure and its address can stand in the array.
    return ReadAndImport(job, source, import);
}

/// A fetch of several steps. It fails when any of them does, and only a stop keeps the later ones from running.
template <FetchProcedure... steps>
SyncStatus InTurn(const FetchJob& job) {
    SyncStatus status = SyncStatus::UnknownId;
    for (const FetchProcedure step : {steps...}) {
        // std::max goes by the order of the SyncStatus enumerators, so reordering them would
        // change what is reported. The test reads the combined status: when the check fetch
        // returns Stopped, card charges and bills are not asked for and Stopped is the result.
        if (status != SyncStatus::Stopped) status = std::max(status, step(job));
    }
    return status;
}

// A lookup takes the first row that matches, so a table gets one row and the order of rows is
// free. Fields are named in the order in which Entity declares them, as C++ requires. Employees
// and vendors share their send procedures, told apart by Staff; the lambdas that fix this argument
// capture nothing, since a capturing one would not convert to a function pointer.
constexpr Entity kEntities[] = {
    {.table = enEmployees,
     .send = [](const SendJob& job) { return MoveEmployeesToQB(job, Staff::Employee); },
     .fetch = Read<kEmployeeSource, MoveEmployeesToPL>,
     .send_QBXML = [](const SendJob& job) { return MoveEmployeesToQB_QBXML(job, Staff::Employee); },
     .fetch_QBXML = [](const FetchJob& job) { return MoveEmployeesToPL_QBXML(job, Staff::Employee); }},

    {.table = enVendors,
     .send = [](const SendJob& job) { return MoveEmployeesToQB(job, Staff::Vendor); },
     .fetch = Read<kVendorSource, MoveVendorsToPL>,
     .send_QBXML = [](const SendJob& job) { return MoveEmployeesToQB_QBXML(job, Staff::Vendor); },
     .fetch_QBXML = [](const FetchJob& job) { return MoveEmployeesToPL_QBXML(job, Staff::Vendor); }},

    {.table = enClients,
     .send = MoveClientsToQB,
     .fetch = Read<kCustomerSource, MoveClientsToPL>,
     .send_QBXML = MoveClientsToQB_QBXML,
     .fetch_QBXML = MoveClientsToPL_QBXML},

    {.table = enProjects,
     .send = MoveProjectsToQB,
     .sendPhases = MovePhasesToQB,
     .fetch = Read<kJobSource, MoveProjectsToPL>,
     .send_QBXML = MoveProjectsToQB_QBXML,
     .fetch_QBXML = MoveProjectsToPL_QBXML},

    {.table = enActivities,
     .send = MoveActivityToQB,
     .fetch = Read<kServiceItemSource, MoveActivitiesToPL>,
     .send_QBXML = MoveActivityToQB_QBXML,
     .fetch_QBXML = MoveActivitiesToPL_QBXML},

    {.table = enExpenseCodes,
     .send = MoveExpenseCodesToQB,
     .fetch = Read<kExpenseItemSource, MoveExpenseCodesToPL>,
     .send_QBXML = MoveExpenseCodesToQB_QBXML,
     .fetch_QBXML = MoveExpenseCodesToPL_QBXML},

    {.table = enAccounts,
     .send = MoveAccountsToQB,
     .fetch = Read<kAccountSource, MoveAccountsToPL_QBFC>,
     .send_QBXML = MoveAccountsToQB_QBXML,
     .fetch_QBXML = MoveAccountsToPL},

    {.table = enExpenseLog,
     .send = MoveExpenseLogToQB,
     .fetch = InTurn<Read<kCheckSource, MoveExpenseLogToPL<ExpenseKind::Check>>,
                     Read<kCardChargeSource, MoveExpenseLogToPL<ExpenseKind::CardCharge>>,
                     Read<kExpenseBillSource, MoveExpenseLogToPL<ExpenseKind::Bill>>>,
     .send_QBXML = MoveExpenseLogToQB_QBXML,
     .fetch_QBXML =
         InTurn<MoveExpenseLogToPL_QBXML<ExpenseKind::Check>, MoveExpenseLogToPL_QBXML<ExpenseKind::CardCharge>,
                MoveExpenseLogToPL_QBXML<ExpenseKind::Bill>>},

    {.table = enTimeEntries,
     .send = MoveTimeEntryToQB,
     .fetch = Read<kTimeEntrySource, MoveTimeEntriesToPL>,
     .send_QBXML = MoveTimeEntryToQB_QBXML,
     .fetch_QBXML = MoveTimeEntriesToPL_QBXML},

    {.table = enInvoices,
     .send = MoveInvoicesToQB,
     .fetch = InTurn<Read<kInvoiceSource, MoveInvoicesToPL>, Read<kCreditMemoSource, MoveCreditMemosToPL>>,
     .send_QBXML = MoveInvoicesToQB_QBXML,
     .fetch_QBXML = InTurn<MoveInvoicesToPL_QBXML, MoveCreditMemosToPL_QBXML>},

    {.table = enPayments,
     .send = MovePaymentsToQB,
     .fetch = Read<kPaymentSource, MovePaymentsToPL>,
     .send_QBXML = MovePaymentsToQB_QBXML,
     .fetch_QBXML = MovePaymentsToPL_QBXML},

    {.table = enVendorBill,
     .send = MoveVendorBillToQB,
     .fetch = Read<kBillSource, MoveVendorBillToPL>,
     .send_QBXML = MoveVendorBillToQB_QBXML,
     .fetch_QBXML = MoveVendorBillToPL_QBXML},

    {.table = enEstimates, .fetch = Read<kEstimateSource, MoveEstimatesToKX_QBFC>, .fetch_QBXML = MoveEstimatesToKX},
};

}  // namespace

Entity EntityOf(enTables table) {
    const auto* entity = std::ranges::find(kEntities, table, &Entity::table);
    // Without a match the iterator is at the end, which must not be read. enPhases, for one, has
    // no row, since phases travel with enProjects, and so gets an entity with five null pointers.
    return entity == std::end(kEntities) ? Entity{table} : *entity;
}

}  // namespace plqb
