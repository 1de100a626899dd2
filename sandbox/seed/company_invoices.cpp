/*
 * Enters two invoices and a credit memo in QuickBooks for the clinic's jobs. The lines give an
 * item and a quantity but no price, and they name jobs and items by ID, so SeedProjects and
 * SeedItems must have filled the sample first.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {

void SeedCompanyInvoices(Sample& sample) {
    Company& company = sample.company;
    const std::string consulting = IdOf(sample.consulting);

    // At the item prices set in SeedItems the lines come to 12 x 160 = 1,920 and 2 x 75 = 150,
    // before the tax of 96.
    company.Add("Invoice", {{"CustomerRef", IdOf(sample.clinicWing)},
                            {"RefNumber", "2041"},
                            {"TxnDate", sample.DaysAgo(25)},
                            {"Memo", "Feasibility study"},
                            {"SalesTaxTotal", 96},
                            Line("InvoiceLineRet", {{"ItemRef", consulting}, {"Quantity", 12}}),
                            Line("InvoiceLineRet", {{"ItemRef", IdOf(sample.permitFees)}, {"Quantity", 2}})});
    company.Add("Invoice", {{"CustomerRef", IdOf(sample.wingSurvey)},
                            {"RefNumber", "2042"},
                            {"TxnDate", sample.DaysAgo(8)},
                            Line("InvoiceLineRet", {{"ItemRef", consulting}, {"Desc", "Levels"}, {"Quantity", 4.5}})});
    // Names the same job as invoice 2041 and credits one unit of consulting, but holds no
    // reference to that invoice.
    company.Add("CreditMemo", {{"CustomerRef", IdOf(sample.clinicWing)},
                               {"RefNumber", "2043"},
                               {"TxnDate", sample.DaysAgo(5)},
                               Line("CreditMemoLineRet",
                                    {{"ItemRef", consulting}, {"Desc", "Meeting billed twice"}, {"Quantity", 1}})});
}

}  // namespace plqb::sandbox
