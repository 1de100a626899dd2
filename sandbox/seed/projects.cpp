/*
 * Enters two projects in the host and a job with a sub-job in QuickBooks, under the clients and
 * the customer from SeedPeople, which must run first. In Australia each host project is then
 * completed with its older columns, and its client is copied to the older table.
 * SeedCompanyVendorBills uses the same step for its own project.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

/// An Australian host keeps a client in the older table as well, under the key of its contact and with its billing
/// address.
void KeepOlderClient(const Sample& sample, const HostRow& client) {
    Office& office = sample.office;
    // A client can have several projects and this runs for each, so a client that is already there
    // is left as it is. Later changes to its address are not copied.
    if (office.db.Exists(Sql{"SELECT ClientID FROM Client WHERE ClientID = ?", client.key})) return;
    // Names and address come from the client's billing address, while the link is read from the
    // contact's own row below.
    const Recordset address =
        office.db.Open(Sql{"SELECT * FROM address WHERE contact_id = ? AND billing_flag = 1", client.key});
    office.Add("Client", "ClientID",
               {{"ClientID", client.key},
                {"ClientCompany", address["company_name"]},
                {"ClientFName", address["first_name"]},
                {"ClientLName", address["last_name"]},
                {"ClientStreet", address["address1"]},
                {"ClientStreet2", address["address2"]},
                {"ClientCity", address["city"]},
                {"ClientState", address["state"]},
                {"ClientZip", address["zip"]},
                {"QBLinkID", office.Read(client)["QBLinkID"]}});
}

}  // namespace

void SeedProjects(Sample& sample) {
    Office& office = sample.office;
    // The project comes before its phases, which are added to its row.
    sample.readingRoom = office.AddProject(sample.libraryTrust, "Reading Room", {{"project_number", "2013-01"}});
    sample.design = office.AddPhase(sample.readingRoom, "Schematic Design", {{"invoice_sort_order", 1}});
    sample.construction = office.AddPhase(sample.readingRoom, "Construction", {{"invoice_sort_order", 2}});
    sample.gymnasium = office.AddProject(sample.schoolBoard, "Gymnasium Roof", {{"project_number", "2013-02"}});
    // Needs the project's row and the manager's key, so it follows AddProject here and the
    // employees in SeedPeople.
    KeepOlderProject(sample, sample.readingRoom, sample.libraryTrust, sample.maya);
    KeepOlderProject(sample, sample.gymnasium, sample.schoolBoard, sample.tom);

    // The parent is given by name, so it must match the customer entered in SeedCompany.
    sample.clinicWing = sample.company.Add("Customer", {{"Name", "East Wing"},
                                                        {"ParentRef", "Northgate Clinic"},
                                                        {"ShipAddress/Addr1", "90 Elm Avenue"},
                                                        {"JobStatus", "InProgress"},
                                                        {"JobStartDate", sample.DaysAgo(90)}});
    // A sub-job names its parent by the full path, with a colon between the names, so East Wing
    // has to exist first.
    sample.wingSurvey =
        sample.company.Add("Customer", {{"Name", "Survey"}, {"ParentRef", "Northgate Clinic:East Wing"}});
}

void KeepOlderProject(const Sample& sample, const HostRow& project, const HostRow& client, const HostRow& manager) {
    if (!sample.IsAustralian()) return;
    // The client is kept first, so that the ClientID written below has its row in the older table.
    KeepOlderClient(sample, client);
    // A project with a ProjectID keeps it, as Boathouse does with BOATHOUSE:, while one without,
    // such as Reading Room, gets the key of its current row.
    const Value projectId = sample.office.Read(project)["ProjectID"];
    sample.office.Change(
        project, {{"ProjectID", projectId.Or(project.key)}, {"ClientID", client.key}, {"EmployeeID", manager.key}});
}

}  // namespace plqb::sandbox
