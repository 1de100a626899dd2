/*
 * Plays the parsed steps on the office in a folder and reports what each seed or transfer added.
 * RunSampleHost creates the folder, builds one SampleHost and gives it the steps in order; Run
 * counts rows and records around a step and lets std::visit choose the Do that fits. The office
 * lives on between runs in the folder's files: the country, the company, the host database and the
 * request documents.
 */
#include "sandbox/host/sample_host.h"

#include <fmt/core.h>

#include <fstream>
#include <ostream>

#include "platform/text.h"
#include "sandbox/host/simulation.h"
#include "sandbox/machine/terminal_desktop.h"
#include "sandbox/seed/seed.h"

namespace plqb::sandbox {
namespace {

namespace fs = std::filesystem;

/// Where an office remembers the country it was seeded with. Played as another country's company, it would reach
/// QuickBooks another way or with other requests, and its records would travel again as though they were new.
fs::path CountryFile(const CommandLine& line) {
    return line.folder / "country";
}

/// The office's own, else the line's, else the United States.
std::string CountryOf(const CommandLine& line) {
    std::string seeded;
    // A missing file leaves the text empty, which is how an office not yet seeded is told from a
    // seeded one.
    std::ifstream(CountryFile(line)) >> seeded;
    if (seeded.empty()) return line.country.value_or("US");
    // Naming the same country again is allowed.
    if (line.country && *line.country != seeded) {
        throw Refusal(
            fmt::format("the office in {} was seeded with --country {}; it cannot be run with --country {}. "
                        "Leave --country out, or seed a new office in another folder.",
                        line.folder.string(), seeded, *line.country));
    }
    return seeded;
}

/// "+2 Customer, +1 Vendor".
std::string Growth(Simulation::Counts before, const Simulation::Counts& after) {
    std::vector<std::string> changes;
    for (const auto& [name, count] : after) {
        // The counts leave out names that have nothing, so a missing name reads as 0 here; that
        // lookup inserts it, which is why `before` is a copy. Names that shrank are passed over,
        // which also keeps the unsigned subtraction from wrapping.
        if (count > before[name]) changes.push_back(fmt::format("+{} {}", count - before[name], name));
    }
    return changes.empty() ? "nothing new" : Join(changes, ", ");
}

class SampleHost {
public:
    // Members are built in the order of their declaration. CountryOf therefore raises its Refusal
    // before the database is opened or the company loaded.
    SampleHost(const CommandLine& line, const Console& console)
        : m_line(line),
          m_country(CountryOf(line)),
          m_output(console.output),
          m_companyFile(line.folder / "company.xml"),
          m_desktop(console.input, console.output, {.answer = line.answer, .isTerminal = console.isTerminal}),
          m_simulation(m_desktop, {line.folder, (line.folder / "host.db").string(), {.country = m_country}}) {
        if (fs::exists(m_companyFile)) m_simulation.company.Load(m_companyFile);
        KeepRequests();
    }

    bool Run(const Step& step) {
        const Simulation::Counts rows = m_simulation.RowCounts();
        const Simulation::Counts records = m_simulation.RecordCounts();
        const bool succeeded = std::visit([this](const auto& each) { return Do(each); }, step);
        // A property step moves no data, so it is neither saved nor reported.
        if (std::holds_alternative<PropertyStep>(step)) return succeeded;

        // The company is saved after a failed transfer too, so whatever it had added by then is
        // still there in the next run.
        m_simulation.company.Save(m_companyFile);
        m_output << "    QuickBooks: " << Growth(records, m_simulation.RecordCounts()) << '\n'
                 << "    host:       " << Growth(rows, m_simulation.RowCounts()) << "\n\n";
        return succeeded;
    }

private:
    /// Each request document gets a file of its own, numbered on from those of earlier runs.
    void KeepRequests() {
        const fs::path folder = m_line.folder / "requests";
        fs::create_directories(folder);
        m_simulation.company.SetRecording(false);
        // The entries are counted once, here, which is why the folder must exist already. With
        // three documents in it the next one becomes 0004.xml, and the closure counts on from
        // there by itself.
        m_simulation.company.OnDocument(
            [folder, last = std::distance(fs::directory_iterator(folder), {})](const std::string& document) mutable {
                std::ofstream(folder / fmt::format("{:04}.xml", ++last), std::ios::binary) << document;
            });
    }

    bool Do(const SeedStep&) {
        // Taken before seeding, since the counts change with it and the result line below still
        // needs the answer.
        const bool isEmpty = m_simulation.RowCounts().empty() && m_simulation.RecordCounts().empty();
        if (isEmpty) {
            Seed(m_simulation.office, m_simulation.company, m_country, m_simulation.system.Now().Date());
            // Written only after the seeding has gone through; from then on CountryOf holds later
            // runs to this country.
            std::ofstream(CountryFile(m_line)) << m_country << '\n';
        }
        m_output << (isEmpty ? "seed: True\n" : "seed: False (the office is not empty)\n");
        return isEmpty;
    }

    // An Error from the library becomes the printed result and a failed step, and the steps after
    // it still run. Other exceptions pass through and end the run.
    bool Do(const TransferStep& step) {
        bool succeeded = false;
        std::string result;
        try {
            succeeded = step.isSend ? m_bridge.SendDataToQB(step.table) : m_bridge.GetDataFromQB(step.table);
            result = Value(succeeded).Text();
        } catch (const Error& error) {
            result = fmt::format("error {}: {}", error.Number(), error.Description());
        }
        // That send leaves the ids of its bills there, which the next transfer would take for its filter.
        if (step.isSend && step.table == enExpenseLog) CPLQBBridge::SetPassedID({});
        // The desktop writes its status to the same output, so it is cleared before the result
        // line is printed.
        m_desktop.ClearStatus();
        m_output << fmt::format("{}({}): {}\n", step.isSend ? "SendDataToQB" : "GetDataFromQB", step.tableName, result);
        return succeeded;
    }

    // Setters on the object change the one bridge of this run, so a property holds for the steps
    // that follow it, not for those before.
    bool Do(const PropertyStep& set) {
        set(m_bridge);
        return true;
    }

    const CommandLine& m_line;
    std::string m_country;
    std::ostream& m_output;
    fs::path m_companyFile;
    TerminalDesktop m_desktop;
    Simulation m_simulation;
    // Declared after the simulation, so that it is created once the platform is installed and
    // destroyed before the platform is taken away.
    CPLQBBridge m_bridge;
};

}  // namespace

bool RunSampleHost(const CommandLine& line, const Console& console) {
    fs::create_directories(line.folder);
    SampleHost host(line, console);
    bool succeeded = true;
    // The &= does not short-circuit: after a failed step the others still run, and the result
    // stays false.
    for (const Step& step : line.steps) succeeded &= host.Run(step);
    return succeeded;
}

}  // namespace plqb::sandbox
