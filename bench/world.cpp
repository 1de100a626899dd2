/*
 * Builds the throwaway office a benchmark case runs in, and brings host and company into step
 * before the case adds its records. Members are made in declaration order, so the folder and
 * desktop exist before the simulation that uses them, and the transfers in the constructor's body
 * come last. Message boxes are answered without a person, which lets those transfers run
 * unattended.
 */
#include "bench/world.h"

#include <unistd.h>

#include "sandbox/seed/seed.h"

namespace plqb::bench {
namespace {

namespace fs = std::filesystem;

class QuietView : public ProgressView {
public:
    void SetText(ProgressLabel, const std::string&) override {}
    void SetPercent(int) override {}
    void Show() override {}
    void Hide() override {}
    void BringToFront() override {}
};

constexpr DateTime kStart{2013, 3, 4, 9, 0};

// The process id keeps parallel runs apart. Only one World may live in a process at a time, since
// a second would empty the first one's folder.
fs::path MakeFolder() {
    fs::path folder = fs::temp_directory_path() / ("plqb-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Returns the system so that the member initializer can set the clock and the seed before it reads
// the date.
sandbox::SandboxSystem& Stopped(sandbox::SandboxSystem& system) {
    system.SetNow(kStart);
    system.Seed(1);
    return system;
}

}  // namespace

Button QuietDesktop::ShowMessage(const Message& message) {
    ++boxes;
    const unsigned buttons = message.style & box::kButtonMask;
    // Only the first OK-only text is kept.
    if (buttons == box::kOk && firstBox.empty()) firstBox = message.text;
    if (buttons == box::kYesNo) return Button::Yes;
    if (buttons == box::kRetryCancel) return Button::Cancel;
    return Button::Ok;
}

std::unique_ptr<ProgressView> QuietDesktop::CreateProgressView(std::function<void()>) {
    return std::make_unique<QuietView>();
}

std::optional<std::size_t> QuietDesktop::PickVendor(const VendorChoice& choice) {
    return choice.vendors.empty() ? std::nullopt : std::optional<std::size_t>(0);
}

World::World(const std::string& country)
    : folder(MakeFolder()),
      simulation(desktop, {.folder = folder, .edition = {.country = country}}),
      sample(sandbox::Seed(simulation.office, simulation.company, country, Stopped(simulation.system).Now().Date())) {
    bridge.SendDataToQB(enAll);
    bridge.SendDataToQB(enExpenseLog);
    CPLQBBridge::SetPassedID({});  // the ids of the bills just sent, which the next transfer would take for a filter
    bridge.GetDataFromQB(enAll);
    // Boxes from the set-up would count towards the case, and an old text would keep out a later
    // one.
    desktop.boxes = 0;
    desktop.firstBox.clear();
    Later();
}

World::~World() {
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void World::Later() {
    simulation.system.SetNow(simulation.system.Now() + std::chrono::hours(1));
}

}  // namespace plqb::bench
