#pragma once

#include <string>

#include "sandbox/company/company.h"
#include "sandbox/office/office.h"

namespace plqb::sandbox {

/// The sample office as far as it has been entered, so that transactions can name their master data.
struct Sample {
    Office& office;
    Company& company;
    std::string country;
    DateTime today;

    /// The Australian edition works on the host's older tables.
    [[nodiscard]] bool IsAustralian() const { return country == "AU"; }
    [[nodiscard]] DateTime DaysAgo(int days) const { return today - std::chrono::days(days); }

    // In the host alone, until they are sent.
    HostRow libraryTrust, schoolBoard;    ///< clients
    HostRow readingRoom, gymnasium;       ///< their projects, in that order
    HostRow design, construction;         ///< the reading room's phases
    HostRow maya, tom;                    ///< employees
    HostRow printShop;                    ///< a vendor
    HostRow drafting, siteVisit;          ///< company job codes
    HostRow roomDrafting, roomSiteVisit;  ///< the same, in the reading room
    HostRow printing, mileage;            ///< account codes

    HostRow hourlyInvoice, fixedSumInvoice;  ///< unpaid, of the reading room and of the gymnasium

    // What the host's vendor bills name, linked on both sides in the older tables.
    HostRow lightingDesigner;  ///< a vendor, and its `Employee` row
    HostRow galleryLighting;   ///< a project
    HostRow consultancy;       ///< the `Activity` of the consulting item, which budget lines name too
    HostRow plotting;          ///< an account code, and its `Expense` row

    // In QuickBooks alone, until they are fetched.
    Element clinic;      ///< a customer
    Element clinicWing;  ///< its job
    Element wingSurvey;  ///< a sub-job of that
    Element priya;       ///< an employee
    Element engineers;   ///< a vendor
    Element consulting;  ///< a service item
    Element permitFees;  ///< an other-charge item

    // What QuickBooks' bills name, linked on both sides in the older tables.
    Element reprographics;  ///< a vendor
    Element boathouse;      ///< a job
    Element surveyWork;     ///< a service item
    Element planPrints;     ///< an other-charge item
};

// In this order.
void SeedPeople(Sample& sample);
void SeedProjects(Sample& sample);
void SeedItems(Sample& sample);
void SeedTime(Sample& sample);
void SeedAccounts(Sample& sample);
void SeedHostInvoices(Sample& sample);
void SeedCompanyInvoices(Sample& sample);
void SeedCompanyEstimates(Sample& sample);
void SeedExpenseLog(Sample& sample);
void SeedPayments(Sample& sample);
void SeedVendorBills(Sample& sample);
void SeedCompanyVendorBills(Sample& sample);

/// An Australian host keeps each project in the older columns of its row as well: under the key of the current row
/// unless it has a key of its own there, with its client's, whom it keeps in the older table too, and with the key of
/// the employee who manages it.
void KeepOlderProject(const Sample& sample, const HostRow& project, const HostRow& client, const HostRow& manager);

/// A line of the lighting designer's on a host vendor bill of the gallery lighting, as the host enters it: hours of
/// consulting, or sheets of plotting.
void AddVendorBillTime(const Sample& sample, const HostRow& bill, DateTime date, DateTime lastUpdated,
                       std::string_view work, double hours);
void AddVendorBillPlots(const Sample& sample, const HostRow& bill, DateTime date, DateTime lastUpdated, int sheets);

}  // namespace plqb::sandbox
