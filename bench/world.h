#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/bridge.h"
#include "sandbox/host/simulation.h"
#include "sandbox/seed/sample.h"

namespace plqb::bench {

/// A user who answers Yes where a box asks, OK elsewhere, and picks the first vendor. The boxes are only counted, so
/// that a long run keeps nothing of them; the first that only informs is kept, since a quiet run shows none.
class QuietDesktop : public Desktop {
public:
    Button ShowMessage(const Message& message) override;
    std::unique_ptr<ProgressView> CreateProgressView(std::function<void()> onCancel) override;
    std::optional<std::size_t> PickVendor(const VendorChoice& choice) override;
    std::string PickFile(const FileChoice&) override { return {}; }
    void SetPointer(Pointer) override {}
    void Beep() override {}
    void DoEvents() override {}

    int boxes = 0;
    std::string firstBox;  ///< that only informs
};

/// The sample office in an American or Australian QuickBooks, with everything sent and fetched once, so that what a
/// case adds finds its master data linked on both sides. The clock stands still, and the GUIDs and ids come in the
/// same order every time, so that two worlds made alike hold the same keys.
class World {
public:
    explicit World(const std::string& country);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    /// Moves the clock on, so that what is added next is newer than the last transfer.
    void Later();

    [[nodiscard]] bool IsAustralian() const { return sample.IsAustralian(); }

    std::filesystem::path folder;
    QuietDesktop desktop;
    sandbox::Simulation simulation;
    sandbox::Sample sample;
    CPLQBBridge bridge;
};

}  // namespace plqb::bench
