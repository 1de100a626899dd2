#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

/// Budget lines find their items in the older tables, which the SDK way's item imports do not fill.
void SeedOlderItemLinks(Sample& sample) {
    sample.office.Add("Activity", "ActivityID",
                      {{"ActivityID", "CONSULT:"},
                       {"ActivityCode", "CONSULT"},
                       {"ActivityDescription", "Consulting"},
                       {"QBLinkID", IdOf(sample.consulting)}});
    sample.office.Add("Expense", "ExpID",
                      {{"ExpID", "PERMIT:"},
                       {"ExpCode", "PERMIT"},
                       {"ExpDescription", "Permit fees"},
                       {"QBLinkID", IdOf(sample.permitFees)}});
}

}  // namespace

void SeedCompanyEstimates(Sample& sample) {
    SeedOlderItemLinks(sample);

    Company& company = sample.company;
    const std::string consulting = IdOf(sample.consulting);
    const std::string permitFees = IdOf(sample.permitFees);
    company.Add("Estimate",
                {{"CustomerRef", IdOf(sample.clinicWing)},
                 {"RefNumber", "E-101"},
                 {"TxnDate", sample.DaysAgo(40)},
                 {"Memo", "Design of the east wing"},
                 Line("EstimateLineRet", {{"ItemRef", consulting}, {"Desc", "Design\nmeetings"}, {"Quantity", 40}}),
                 Line("EstimateLineRet", {{"ItemRef", permitFees}, {"Quantity", 2}}),
                 Line("EstimateLineRet", {{"ItemRef", "Model Board"}, {"Quantity", 12}}),
                 Line("EstimateLineRet", {{"Desc", "Subtotal"}})});
    // Without a number, so the host makes up the budget's.
    company.Add("Estimate", {{"CustomerRef", IdOf(sample.wingSurvey)},
                             {"TxnDate", sample.DaysAgo(20)},
                             Line("EstimateLineRet", {{"ItemRef", consulting}, {"Quantity", 12}})});
}

}  // namespace plqb::sandbox
