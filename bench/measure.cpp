#include "bench/measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/core.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <variant>

#include "platform/qbxml/schema.h"

namespace plqb::bench {
namespace {

using Clock = std::chrono::steady_clock;

/// Runs `measure` in a child process, so that each case starts from a fresh heap and its high-water mark is its own.
template <typename F>
Measure InChild(F measure) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("no fork");
    if (child == 0) {
        close(pipeEnds[0]);
        Measure result;
        try {
            result = measure();
        } catch (const std::exception& error) {
            std::strncpy(result.firstBox, error.what(), sizeof result.firstBox - 1);
        }
        const bool written = write(pipeEnds[1], &result, sizeof result) == sizeof result;
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    Measure result;
    const bool complete = read(pipeEnds[0], &result, sizeof result) == sizeof result;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!complete) std::strncpy(result.firstBox, "the measuring process died", sizeof result.firstBox - 1);
    return result;
}

/// In MB, a line of /proc/self/status such as "VmHWM:".
double StatusMb(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
    }
    return 0;
}

/// Makes the high-water mark the current size, so that what follows has a peak of its own.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// The request elements in a document; "QBXMLMsgsRq" is their envelope.
int CountRequests(std::string_view document) {
    int count = 0;
    for (std::size_t at = document.find('<'); at != std::string_view::npos; at = document.find('<', at + 1)) {
        const std::size_t end = document.find_first_of(" />", at + 1);
        const std::string_view name = document.substr(at + 1, end - at - 1);
        if (name.ends_with("Rq") && name != "QBXMLMsgsRq") ++count;
    }
    return count;
}

void Prepare(World& world, const Run& run) {
    for (int i = 0; i < run.hostRows; ++i) AddHostClient(world, i);
    if (run.what.addAll) {
        run.what.addAll(world, run.records);
    } else {
        for (int i = 0; i < run.records; ++i) run.what.add(world, i);
    }
    world.Later();
}

/// Never inlined: an instruction count collects within this call alone.
[[gnu::noinline]] bool MeasuredTransfer(World& world, const Case& what) {
    const bool succeeded =
        what.way == Way::Send ? world.bridge.SendDataToQB(what.table) : world.bridge.GetDataFromQB(what.table);
    return succeeded;
}

void Finish(Measure& result, const QuietDesktop& desktop) {
    result.boxes = desktop.boxes;
    std::strncpy(result.firstBox, desktop.firstBox.c_str(), sizeof result.firstBox - 1);
}

struct RecordedStatement {
    std::string text;
    std::vector<Value> values;
};
/// A request document, with the channel that it came down: event subscriptions have one of their own.
struct RecordedDocument {
    std::string text;
    bool isSubscription = false;
};
using Event = std::variant<RecordedStatement, RecordedDocument, sandbox::TransactionStep>;

std::vector<Event> Record(const Run& run) {
    std::vector<Event> events;
    World world(run.country);
    Prepare(world, run);
    world.simulation.database.SetHook([&](const sandbox::Statement& statement) {
        // A commit reaches the hook as a statement, but has no text to run.
        if (statement.text == "COMMIT TRANSACTION") {
            events.emplace_back(sandbox::TransactionStep::Commit);
            return;
        }
        events.emplace_back(
            RecordedStatement{std::string(statement.text), {statement.values.begin(), statement.values.end()}});
    });
    world.simulation.database.SetTransactionHook([&](sandbox::TransactionStep step) { events.emplace_back(step); });
    world.simulation.company.SetRecording(false);
    // A document names its envelope, and the sandbox takes each envelope only on its own channel.
    const std::string subscriptions = fmt::format("<{}>", qbxml::kSubscriptionRequests);
    world.simulation.company.OnDocument([&](const std::string& document) {
        events.emplace_back(RecordedDocument{document, document.find(subscriptions) != std::string::npos});
    });
    MeasuredTransfer(world, run.what);
    world.simulation.database.SetHook({});
    world.simulation.database.SetTransactionHook({});
    world.simulation.company.OnDocument({});
    return events;
}

/// Sends each document down the channel that the library used for it: requests to the session manager on the SDK way
/// or to the request processor on the qbXML way, and event subscriptions to a session manager on either, since only
/// the SDK takes them.
class Courier {
public:
    Courier(sandbox::Company& company, bool isQbxml) {
        m_manager = company.CreateSessionManager();
        m_manager->OpenConnection("", "Plandrel");
        m_manager->BeginSession("", OpenMode::DontCare);
        if (isQbxml) {
            m_processor = company.CreateRequestProcessor();
            m_processor->OpenConnection("", "Plandrel");
            m_ticket = m_processor->BeginSession("", OpenMode::DontCare);
        }
    }

    void Send(const RecordedDocument& document) {
        if (document.isSubscription) {
            m_manager->DoSubscriptionRequests(document.text)->ToXml();
        } else if (m_processor) {
            m_processor->ProcessRequest(m_ticket, document.text);
        } else {
            m_manager->DoRequests(document.text)->ToXml();
        }
    }

private:
    std::unique_ptr<SessionManager> m_manager;
    std::unique_ptr<RequestProcessor> m_processor;
    std::string m_ticket;
};

}  // namespace

Measure Transfer(const Run& run) {
    return InChild([&] { return TransferHere(run); });
}

Measure TransferHere(const Run& run) {
    World world(run.country);
    Prepare(world, run);
    int requests = 0;
    world.simulation.company.SetRecording(false);
    world.simulation.company.OnDocument([&](const std::string& document) { requests += CountRequests(document); });
    const std::int64_t statements = world.simulation.database.StatementCount();
    const std::int64_t scanSteps = world.simulation.database.FullScanSteps();

    ResetPeak();
    const double startMb = StatusMb("VmRSS:");
    const Clock::time_point start = Clock::now();
    Measure result;
    result.succeeded = MeasuredTransfer(world, run.what);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.peakMb = StatusMb("VmHWM:");
    result.runMb = result.peakMb - startMb;
    result.statements = static_cast<double>(world.simulation.database.StatementCount() - statements);
    result.requests = requests;
    result.scanSteps = static_cast<double>(world.simulation.database.FullScanSteps() - scanSteps);
    Finish(result, world.desktop);
    return result;
}

namespace {

/// Never inlined, for the same reason as `MeasuredTransfer`.
[[gnu::noinline]] int ReplayedFloor(const std::vector<Event>& events, sandbox::SqliteDatabase& database,
                                    Courier& courier) {
    int failures = 0;
    for (const Event& event : events) {
        try {
            if (const auto* statement = std::get_if<RecordedStatement>(&event)) {
                database.RunRecorded(statement->text, statement->values);
            } else if (const auto* document = std::get_if<RecordedDocument>(&event)) {
                courier.Send(*document);
            } else {
                database.RunRecordedStep(std::get<sandbox::TransactionStep>(event));
            }
        } catch (const Error&) {
            ++failures;  // as the library's own may have
        }
    }
    return failures;
}

}  // namespace

Measure Floor(const Run& run) {
    return InChild([&] { return FloorHere(run); });
}

Measure FloorHere(const Run& run) {
    const std::vector<Event> events = Record(run);
    World world(run.country);
    Prepare(world, run);
    Courier courier(world.simulation.company, world.IsAustralian());
    const Clock::time_point start = Clock::now();
    Measure result;
    result.boxes = ReplayedFloor(events, world.simulation.database, courier);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.succeeded = true;
    return result;
}

std::optional<double> Instructions(const Run& run, int caseNumber, Replayed replayed) {
    const bool ofFloor = replayed == Replayed::Floor;
    const std::string output =
        (std::filesystem::temp_directory_path() /
         fmt::format("plqb-bench-{}-{}-{}-{}.callgrind", getpid(), caseNumber, run.records, ofFloor ? "floor" : "run"))
            .string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> arguments{
        "valgrind",
        "--tool=callgrind",
        "--collect-atstart=no",
        ofFloor ? "--toggle-collect=*ReplayedFloor*" : "--toggle-collect=*MeasuredTransfer*",
        "--callgrind-out-file=" + output,
        self,
        ofFloor ? "--once-floor" : "--once",
        std::to_string(caseNumber),
        run.country,
        std::to_string(run.records)};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "valgrind", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    waitpid(child, &status, 0);

    // Callgrind's file ends with the events counted while collection was on.
    std::optional<double> counted;
    std::ifstream profile(output);
    for (std::string line; std::getline(profile, line);) {
        if (line.starts_with("summary:")) counted = std::stod(line.substr(8));
    }
    std::filesystem::remove(output);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return counted;
}

}  // namespace plqb::bench
