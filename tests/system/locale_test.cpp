// A machine set up for Germany writes dates day first and numbers with a decimal comma. What goes to QuickBooks and
// to the host must not change with it.

#include <sqlite3.h>

#include <algorithm>
#include <clocale>
#include <locale>

#include "sandbox/machine/local_dates.h"
#include "sandbox/seed/seed.h"
#include "support/bridge_test.h"

namespace plqb {
namespace {

/// Numbers as a German machine writes them, for the C++ streams.
class DecimalComma : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

/// Sets the process's locales, C's and C++'s, to the German ones while it lives. C's needs the system's locale
/// data; C++'s stream numbers have their own facet either way.
class GermanLocale {
public:
    GermanLocale() : m_cLocale(std::setlocale(LC_ALL, nullptr)) {
        hasSystemLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
    ~GermanLocale() {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, m_cLocale.c_str());
    }

    bool hasSystemLocale = false;

private:
    std::string m_cLocale;
};

/// Every row of every table, as text, in a stable order.
std::vector<std::string> RowsOf(const std::string& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> tables;
    const auto collect = [](void* into, int columns, char** values, char** names) {
        std::string row;
        for (int i = 0; i < columns; ++i) row += std::string(names[i]) + '=' + (values[i] ? values[i] : "NULL") + ';';
        static_cast<std::vector<std::string>*>(into)->push_back(row);
        return 0;
    };
    sqlite3_exec(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", collect, &tables, nullptr);
    std::vector<std::string> rows;
    for (const std::string& table : tables) {
        const std::string name = table.substr(table.find('=') + 1, table.size() - table.find('=') - 2);
        std::vector<std::string> ofTable;
        const std::string query = "SELECT * FROM \"" + name + "\"";
        sqlite3_exec(db, query.c_str(), collect, &ofTable, nullptr);
        // The database makes these keys itself, at random.
        if (name == "home") {
            for (std::string& row : ofTable) row.erase(0, row.find(';') + 1);
        }
        std::ranges::sort(ofTable);
        rows.push_back("-- " + name);
        rows.insert(rows.end(), ofTable.begin(), ofTable.end());
    }
    sqlite3_close(db);
    return rows;
}

/// The times of the last transfers are kept as the machine writes a date, and read back the same way; the stored
/// text differs by design, the time it stands for must not.
void InIsoDate(std::string& row, sandbox::Locale dates) {
    constexpr std::string_view kValue = ";ParamValue=";
    const std::size_t at = row.find(kValue);
    if (!row.starts_with("ParamName=") || at == std::string::npos) return;
    const std::size_t from = at + kValue.size();
    if (const auto time = sandbox::ParseDate(row.substr(from, row.size() - from - 1), dates)) {
        row = row.substr(0, from) + time->ToIso() + ';';
    }
}

struct Transcript {
    std::vector<std::string> documents;
    std::vector<std::string> boxes;
    std::vector<std::string> rows;
};

/// The sample office sends everything, and fetches everything back.
Transcript RunTheSampleOffice(const std::string& country, sandbox::Locale dates) {
    TemporaryFolder folder;
    const std::string file = (folder.path / "host.db").string();
    Transcript transcript;
    {
        sandbox::ScriptedDesktop desktop;
        sandbox::Simulation simulation(desktop, {.folder = folder.path, .databaseFile = file});
        simulation.system.SetNow(BridgeWorld::kNow);
        simulation.system.SetTimeZone({.bias = std::chrono::hours(5), .daylightBias = std::chrono::hours(-1)});
        simulation.system.Seed(1);
        simulation.system.SetLocale(dates);
        sandbox::Seed(simulation.office, simulation.company, country, BridgeWorld::kNow.Date());

        const CPLQBBridge bridge;
        EXPECT_TRUE(bridge.SendDataToQB(enAll));
        EXPECT_TRUE(bridge.SendDataToQB(enExpenseLog));
        CPLQBBridge::SetPassedID({});  // as hosts do: the send leaves its bills there, for the review
        EXPECT_TRUE(bridge.GetDataFromQB(enAll));
        transcript.documents = simulation.company.Documents();
        transcript.boxes = desktop.MessageTexts();
    }
    transcript.rows = RowsOf(file);
    for (std::string& row : transcript.rows) InIsoDate(row, dates);
    return transcript;
}

class GermanMachine : public testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(, GermanMachine, kBothWays, CountryName);

TEST_P(GermanMachine, SendsAndWritesWhatAnyOtherMachineDoes) {
    const Transcript usual = RunTheSampleOffice(GetParam(), sandbox::Locale::MonthFirst);
    ASSERT_THAT(usual.documents, Not(IsEmpty()));

    const GermanLocale german;
    EXPECT_TRUE(german.hasSystemLocale) << "without de_DE.UTF-8, only the C++ locale is German";
    const Transcript there = RunTheSampleOffice(GetParam(), sandbox::Locale::DayFirst);

    ASSERT_EQ(there.documents.size(), usual.documents.size());
    for (std::size_t i = 0; i < usual.documents.size(); ++i) EXPECT_EQ(there.documents[i], usual.documents[i]);
    EXPECT_EQ(there.boxes, usual.boxes);
    // Row by row, so that a difference shows as the row that has it.
    ASSERT_EQ(there.rows.size(), usual.rows.size());
    for (std::size_t i = 0; i < usual.rows.size(); ++i) EXPECT_EQ(there.rows[i], usual.rows[i]);
}

}  // namespace
}  // namespace plqb
