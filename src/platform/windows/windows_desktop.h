#pragma once

#include "platform/desktop.h"

namespace plqb::windows {

/// Its windows belong to the calling thread, which is the host's.
class WindowsDesktop final : public Desktop {
public:
    Button ShowMessage(const Message& message) override;
    std::unique_ptr<ProgressView> CreateProgressView(std::function<void()> onCancel) override;
    std::optional<std::size_t> PickVendor(const VendorChoice& choice) override;
    std::string PickFile(const FileChoice& choice) override;
    void SetPointer(Pointer pointer) override;
    void Beep() override;
    void DoEvents() override;
};

}  // namespace plqb::windows
