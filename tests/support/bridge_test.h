#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "bridge/bridge.h"
#include "sandbox/host/simulation.h"
#include "sandbox/machine/scripted_desktop.h"

namespace plqb {

using namespace literals;
using sandbox::HostRow;
using sandbox::Line;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;
using testing::UnorderedElementsAre;

void PrintTo(const Value& value, std::ostream* out);
void PrintTo(Currency amount, std::ostream* out);
void PrintTo(DateTime time, std::ostream* out);

/// The text at that path in each of the elements.
std::vector<std::string> TextsOf(const std::vector<Element>& elements, std::string_view path);

/// What an address holds, line by line, such as "Addr1=Acme|City=Leeds|"; empty when there is no address.
std::string LinesOf(const Element& address);

/// A folder that is removed with all that is in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path path;
};

/// A bridge between an empty host database and an empty American QuickBooks, with a user who answers Yes.
///
/// The clock stands at `kNow`, five hours behind UTC, in standard time. The settings are in the table.
class BridgeWorld {
public:
    static constexpr DateTime kNow{2013, 3, 4, 14, 30};
    /// The same instant as the host keeps its dates.
    static constexpr DateTime kNowInUTC = kNow + std::chrono::hours(5);

    BridgeWorld();

    /// Makes QuickBooks that country's edition, with the accounts, terms and tax codes of a new company file.
    void Play(const std::string& country);

    bool Send(enTables table) const { return bridge.SendDataToQB(table); }
    bool Fetch(enTables table) const { return bridge.GetDataFromQB(table); }

    /// The texts of the boxes shown so far.
    [[nodiscard]] std::vector<std::string> Boxes() const { return desktop.MessageTexts(); }

    /// All that has been logged.
    [[nodiscard]] std::string Log() const;

    /// A customer in QuickBooks, or a job of the customer or job whose FullName is `parent`. Gives its ListID.
    std::string AddCustomer(const std::string& name, const std::string& parent = {});

    /// A list record of that kind, with a name and nothing else. Gives its ListID.
    std::string AddItem(std::string_view kind, const std::string& name);

    /// From now on, collects in `lookupsByNullLink` the statements that look rows up by "= ?" with a value that is Null
    /// or empty, as a reference that an answer leaves out reads: with ANSI_NULLS off, SQL Server would find every row
    /// without that link for them.
    void WatchLookupsByNullLink();
    std::vector<std::string> lookupsByNullLink;

    TemporaryFolder folder;
    sandbox::ScriptedDesktop desktop;
    sandbox::Simulation simulation;
    sandbox::SandboxSystem& system = simulation.system;
    sandbox::SqliteDatabase& database = simulation.database;
    sandbox::Company& company = simulation.company;
    sandbox::Office& office = simulation.office;
    CPLQBBridge bridge;
};

/// Such a world for each test, which must leave no connection and no window open.
class BridgeTest : public testing::Test, public BridgeWorld {
protected:
    void TearDown() override;
};

/// For what holds on the SDK way and on the qbXML way alike:
/// `INSTANTIATE_TEST_SUITE_P(, Suite, kBothWays, CountryName)`.
class BothWaysTest : public BridgeTest, public testing::WithParamInterface<const char*> {
protected:
    BothWaysTest() { Play(GetParam()); }

    [[nodiscard]] static bool IsAustralian() { return GetParam() == std::string_view("AU"); }
};

inline const auto kBothWays = testing::Values("US", "AU");

inline std::string CountryName(const testing::TestParamInfo<const char*>& info) {
    return info.param;
}

}  // namespace plqb
