/*
 * Sets up the world that the bridge's tests run in: a simulated host and QuickBooks around one
 * temporary folder, with helpers that fill them and read back results. The constructor fixes the
 * clock, time zone and seed before a test adds its own records. Once a test has run, TearDown
 * looks for connections and progress windows that the bridge left behind.
 */
#include "support/bridge_test.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/text.h"

namespace plqb {

namespace fs = std::filesystem;

// GoogleTest finds PrintTo through the namespace of the value's type. The quotes tell a text that
// reads Null from a value that is Null.
void PrintTo(const Value& value, std::ostream* out) {
    *out << (value.IsNull() ? "Null" : '"' + value.Text() + '"');
}

void PrintTo(Currency amount, std::ostream* out) {
    *out << amount.ToText();
}

void PrintTo(DateTime time, std::ostream* out) {
    *out << time.ToIso();
}

std::vector<std::string> TextsOf(const std::vector<Element>& elements, std::string_view path) {
    std::vector<std::string> texts;
    for (const Element& element : elements) texts.push_back(element.Text(path));
    return texts;
}

std::string LinesOf(const Element& address) {
    std::string lines;
    for (const Element& line : address.Children()) lines += std::string(line.Name()) + '=' + line.Text() + '|';
    return lines;
}

TemporaryFolder::TemporaryFolder()
    : path(fs::temp_directory_path() / ("plqb-" + std::to_string(std::random_device()()))) {
    fs::create_directories(path);
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code, remove_all reports a failure instead of throwing, which in a destructor
    // would end the whole test program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// The folder and the desktop are declared before the simulation, so they exist when it is built
// and outlive it.
BridgeWorld::BridgeWorld() : simulation(desktop, {.folder = folder.path}) {
    system.SetNow(kNow);
    // The bias is what local time lacks to UTC: 14:30 here is 19:30 UTC, as in `kNowInUTC`.
    system.SetTimeZone({.bias = std::chrono::hours(5), .daylightBias = std::chrono::hours(-1)});
    system.Seed(1);
    office.SetSetting("GENERAL_FIRST_TIME", "False");
}

void BridgeWorld::Play(const std::string& country) {
    company.SetEdition({.country = country});
    company.AddDefaults();
}

std::string BridgeWorld::AddCustomer(const std::string& name, const std::string& parent) {
    sandbox::RecordFields fields{{"Name", name}};
    if (!parent.empty()) fields.push_back({"ParentRef", parent});
    return IdOf(company.Add("Customer", fields));
}

std::string BridgeWorld::AddItem(std::string_view kind, const std::string& name) {
    return IdOf(company.Add(kind, {{"Name", name}}));
}

namespace {

/// Whether a value that a query finds rows by, with "= ?" after its WHERE, is empty or Null.
bool ComparesWithAnEmptyValue(const sandbox::Statement& statement) {
    if (statement.writes) return false;
    const std::string text = ToUpper(statement.text);
    const std::size_t where = text.find("WHERE");
    // Counts the marks before WHERE too, to stay in step with the values. In "SELECT ? FROM T
    // WHERE A <= ? AND B = ?", the last mark has index 2, and only that one compares by "=".
    std::size_t mark = 0;
    bool quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A question mark inside a literal takes no value. A doubled quote flips this twice and so
        // changes nothing.
        if (text[at] == '\'') quoted = !quoted;
        if (text[at] != '?' || quoted) continue;
        const std::size_t before = text.find_last_not_of(' ', at == 0 ? 0 : at - 1);
        const bool compares = where != std::string::npos && at > where && before != std::string::npos &&
                              text[before] == '=' && before > 0 &&
                              std::string_view("<>!").find(text[before - 1]) == std::string_view::npos;
        if (compares && mark < statement.values.size() && statement.values[mark].Text().empty()) return true;
        ++mark;
    }
    return false;
}

}  // namespace

void BridgeWorld::WatchLookupsByNullLink() {
    database.SetHook([this](const sandbox::Statement& statement) {
        if (ComparesWithAnEmptyValue(statement)) lookupsByNullLink.emplace_back(statement.text);
    });
}

std::string BridgeWorld::Log() const {
    std::ostringstream text;
    for (const fs::directory_entry& file : fs::directory_iterator(folder.path)) {
        // Binary mode keeps each "\r\n" as it was written, which tests compare. The order of
        // several files is not fixed.
        if (file.path().extension() == ".txt") text << std::ifstream(file.path(), std::ios::binary).rdbuf();
    }
    return text.str();
}

void BridgeTest::TearDown() {
    EXPECT_EQ(database.OpenConnections(), 1) << "only the office's own may be left";
    if (!CPLQBBridge::LeaveMsgBoxOpen()) {
        EXPECT_EQ(desktop.Progress().alive, 0);
    }
}

}  // namespace plqb
