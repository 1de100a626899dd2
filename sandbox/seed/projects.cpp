#include "sandbox/seed/sample.h"

namespace plqb::sandbox {

void SeedProjects(Sample& sample) {
    Office& office = sample.office;
    sample.readingRoom = office.AddProject(sample.libraryTrust, "Reading Room", {{"project_number", "2013-01"}});
    sample.design = office.AddPhase(sample.readingRoom, "Schematic Design", {{"invoice_sort_order", 1}});
    sample.construction = office.AddPhase(sample.readingRoom, "Construction", {{"invoice_sort_order", 2}});
    sample.gymnasium = office.AddProject(sample.schoolBoard, "Gymnasium Roof", {{"project_number", "2013-02"}});
    KeepOlderProject(sample, sample.readingRoom, sample.libraryTrust);
    KeepOlderProject(sample, sample.gymnasium, sample.schoolBoard);

    sample.clinicWing = sample.company.Add("Customer", {{"Name", "East Wing"},
                                                        {"ParentRef", "Northgate Clinic"},
                                                        {"ShipAddress/Addr1", "90 Elm Avenue"},
                                                        {"JobStatus", "InProgress"},
                                                        {"JobStartDate", sample.DaysAgo(90)}});
    sample.wingSurvey =
        sample.company.Add("Customer", {{"Name", "Survey"}, {"ParentRef", "Northgate Clinic:East Wing"}});
}

void KeepOlderProject(const Sample& sample, const HostRow& project, const HostRow& client) {
    if (!sample.IsAustralian()) return;
    const Value projectId = sample.office.Read(project)["ProjectID"];
    sample.office.Change(project, {{"ProjectID", projectId.Or(project.key)}, {"ClientID", client.key}});
}

}  // namespace plqb::sandbox
