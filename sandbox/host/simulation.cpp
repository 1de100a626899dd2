/*
 * Builds the sandbox's machine, installs it as the library's platform and counts what its database
 * and company hold. The platform is installed before the bridge's settings are made, and the
 * destructor resets the library while the platform is still in place.
 */
#include "sandbox/host/simulation.h"

#include "bridge/bridge.h"

namespace plqb::sandbox {

Simulation::Simulation(Desktop& desktop, const Options& options)
    : system(options.folder.string()),
      database({.file = options.databaseFile}),
      company(system, options.edition),
      office(database.Connect(), system),
      m_platform{database, company, desktop, system} {
    InstallPlatform(&m_platform);
    CPLQBBridge::SetAppName("Plandrel");
    CPLQBBridge::SetConnectString("Provider=SQLOLEDB.1;Data Source=sandbox");
    CPLQBBridge::SetKXSettingsPath((options.folder / "settings.ini").string());
    CPLQBBridge::SetUseKXSTable(true);
}

Simulation::~Simulation() {
    ResetLibrary();
    InstallPlatform(nullptr);
}

Simulation::Counts Simulation::RowCounts() {
    Counts counts;
    for (const std::string& table : database.Tables()) {
        const std::size_t rows = database.RowCount(table);
        // Rows in PLSTable are not counted, so they neither show up as growth nor make an office
        // count as seeded.
        if (rows > 0 && table != "PLSTable") counts[table] = rows;
    }
    return counts;
}

Simulation::Counts Simulation::RecordCounts() const {
    Counts counts;
    for (const std::string_view kind : Company::Kinds()) {
        // Kinds without records are left out, so an empty map means an empty company.
        if (const std::size_t records = company.Count(kind); records > 0) counts[std::string(kind)] = records;
    }
    return counts;
}

}  // namespace plqb::sandbox
