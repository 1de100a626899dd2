#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/desktop.h"
#include "platform/error.h"

namespace plqb {

/// What the progress window says and does. It is loaded hidden, and unloaded by destruction.
///
/// Its members let window messages run, and one of those may be the host closing the window; hence shared ownership.
class ProgressWindow : public std::enable_shared_from_this<ProgressWindow> {
public:
    struct Handlers {
        std::function<void(bool confirmed)> onCancel;     ///< told the answer to "Are you sure...?"
        std::function<void(const Error&)> onCancelError;  ///< must not raise
    };

    ProgressWindow(const std::string& productName, Handlers handlers);

    [[nodiscard]] const std::string& MyCaption() const { return m_caption; }
    void SetMyCaption(std::string caption);

    /// Shows the window for a new run.
    void ShowMsgForm(std::string_view message);

    /// Moves the bar and the counter, with an estimate of the time left. Never raises.
    void UpdateProgressBar(int total, int current);

    /// Names the record at hand.
    void SetItem(std::string_view item);

private:
    [[nodiscard]] std::string CounterText(int total, int current) const;
    void cmdCancel_Click();

    Handlers m_handlers;
    DateTime m_dtStartTime;
    std::string m_caption;
    std::unique_ptr<ProgressView> m_view;
};

}  // namespace plqb
