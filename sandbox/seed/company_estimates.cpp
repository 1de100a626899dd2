#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

/// Budget lines find their items in the older tables, which the SDK way's item imports do not fill.
void SeedOlderItemLinks(Sample& sample) {
    sample.consultancy = sample.office.Add("Activity", "ActivityID",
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

/// A job that both sides know, its project with the older key too, so that the project receives its estimate on either
/// way: the job imports of the SDK way leave that key empty.
std::string SeedLinkedJob(Sample& sample) {
    Company& company = sample.company;
    const std::string name = "Westfield College";
    const std::string college = IdOf(company.Add("Customer", {{"Name", name}, {"CompanyName", name}}));
    std::string job = IdOf(company.Add("Customer", {{"Name", "Sports Hall"}, {"ParentRef", name}}));
    const HostRow client = sample.office.AddClient(name, {{"company_name", name}, {"QBLinkID", college}},
                                                   {{"company_name", name}, {"QBLinkID", college}});
    const HostRow project = sample.office.AddProject(client, "Sports Hall",
                                                     {{"project_number", "2013-04"},
                                                      {"QBLinkID", job},
                                                      {"ProjectID", "SPORTS HALL:"},
                                                      {"ProjectName", "Sports Hall"}});
    KeepOlderProject(sample, project, client, sample.tom);
    return job;
}

}  // namespace

void SeedCompanyEstimates(Sample& sample) {
    SeedOlderItemLinks(sample);
    const std::string sportsHall = SeedLinkedJob(sample);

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
    company.Add("Estimate",
                {{"CustomerRef", sportsHall},
                 {"RefNumber", "E-102"},
                 {"TxnDate", sample.DaysAgo(10)},
                 Line("EstimateLineRet", {{"ItemRef", consulting}, {"Desc", "Feasibility study"}, {"Quantity", 16}}),
                 Line("EstimateLineRet", {{"ItemRef", permitFees}, {"Quantity", 1}})});
}

}  // namespace plqb::sandbox
