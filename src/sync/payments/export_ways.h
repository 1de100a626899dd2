#pragma once

// Where each way finds the applications of a payment and their invoices, and where it keeps their links.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/payments/export_add.h"

namespace plqb {

/// The part of a host payment that goes to one invoice.
struct Application {
    std::string payId;
    std::string key;
    std::string projectId;
    std::string invoiceNumber;
    std::string invoiceLink;
    Value amount;
    std::string memo;
    bool isUndated = false;  ///< it is given a date of modification once it is sent
    bool hasSiblings = false;
};

/// An invoice as QuickBooks has it.
struct OpenInvoice {
    std::string customer;  ///< the ListID that is to pay it; when empty, the job of the application's project does
    std::string account;
    Currency balance;
};

struct ExportWay {
    const Channel& channel;

    bool (*addMethods)();
    bool (*createRetainerItems)(Connection& db);
    void (*sendDeposit)(SendRun& run, const Recordset& row);

    /// Those applications of a row of the send query that QuickBooks is known not to have.
    std::vector<Application> (*unsentApplications)(SendRun& run, const Recordset& row);

    /// Nothing when QuickBooks does not have it, or cannot be asked; the latter fails the run.
    std::optional<OpenInvoice> (*readInvoice)(SendRun& run, const Application& application);

    /// Everything but the link of the payment's own row.
    void (*linkApplication)(Connection& db, const Application& application, std::string_view txnId);

    /// Dates a sent application that was undated; where `stampsThePayment`, every application of its payment with it.
    void (*stamp)(Connection& db, const Application& application);
    bool stampsThePayment = false;

    /// In place of the edition's own name for a check.
    std::string_view checkName;

    /// The total of a payment that moves no money.
    std::string_view noTotal;

    /// Whether an application that QuickBooks cannot match or save is only logged, and the next one tried.
    bool skipsUnsavable = false;
};

extern const ExportWay kSdkExport;
extern const ExportWay kQbxmlExport;

}  // namespace plqb
