#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/platform.h"
#include "sandbox/company/company.h"
#include "sandbox/database/sqlite_database.h"
#include "sandbox/machine/sandbox_system.h"
#include "sandbox/office/office.h"

namespace plqb::sandbox {

/// A machine with a host database and a QuickBooks on it, installed as the library's platform for as long as it lives.
/// The library starts as if just loaded, and told what every host tells it: its name, its database and that the
/// settings are in the table. Bridges must not outlive this.
class Simulation {
public:
    struct Options {
        std::filesystem::path folder;  ///< for the log and the settings file
        std::string databaseFile;      ///< empty for a database in memory
        Edition edition;
    };

    Simulation(Desktop& desktop, const Options& options);
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;
    ~Simulation();

    /// The number of rows in each host table, and of records of each kind in QuickBooks, that has any.
    using Counts = std::map<std::string, std::size_t>;
    Counts RowCounts();
    [[nodiscard]] Counts RecordCounts() const;

    SandboxSystem system;
    SqliteDatabase database;
    Company company;
    Office office;

private:
    Platform m_platform;
};

}  // namespace plqb::sandbox
