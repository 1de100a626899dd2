/*
 * Drives the desktop's progress view and turns its Cancel button into a question whose answer goes
 * to the handlers. The time left is reckoned from the moment of construction.
 */
#include "ui/progress_window.h"

#include <fmt/core.h>

#include "platform/decimal.h"
#include "platform/platform.h"
#include "ui/messages.h"

namespace plqb {

ProgressWindow::ProgressWindow(const std::string& productName, Handlers handlers)
    : m_handlers(std::move(handlers)),
      m_dtStartTime(TheSystem().Now()),
      m_view(TheDesktop().CreateProgressView([this] { cmdCancel_Click(); })) {
    m_view->SetText(ProgressLabel::Heading, productName + " QuickBooks data Transfer");
    SetMyCaption(productName);
}

void ProgressWindow::SetMyCaption(std::string caption) {
    m_caption = std::move(caption);
    m_view->SetText(ProgressLabel::Caption, m_caption);
}

void ProgressWindow::ShowMsgForm(std::string_view message) {
    m_view->Show();
    m_view->SetText(ProgressLabel::Message, std::string(message));
    m_view->SetPercent(0);
    m_view->BringToFront();
    DoEvents();
}

// A count past the total is ignored. A total of 0 only brings the window forward, as there is
// nothing to divide by; 1 of 3 sets the bar to 33.
void ProgressWindow::UpdateProgressBar(int total, int current) {
    if (current > total) return;
    IgnoringErrors([&] {
        m_view->BringToFront();
        if (total == 0) return;
        m_view->SetPercent(static_cast<int>(Round(100.0 * current / total, 0)));
        m_view->SetText(ProgressLabel::Counter, CounterText(total, current));
        DoEvents();
    });
}

void ProgressWindow::SetItem(std::string_view item) {
    m_view->SetText(ProgressLabel::Item, std::string(item));
    DoEvents();
}

std::string ProgressWindow::CounterText(int total, int current) const {
    if (current <= 0) return fmt::format("{}/{}", current, total);

    // The clock may have been put back since the window was loaded.
    const std::int64_t elapsed = std::max<std::int64_t>((TheSystem().Now() - m_dtStartTime).count(), 0);
    // Assumes that the remaining records take as long as the finished ones; adding half of
    // `current` rounds to the nearest second. With 3 of 10 done in 10 seconds, (70 + 1) / 3 gives
    // 23, shown as 00:00:23.
    const std::int64_t left = (elapsed * (total - current) + current / 2) / current;
    return fmt::format("{}/{} --> {:02}:{:02}:{:02}", current, total, left / 3600 % 24, left / 60 % 60, left % 60);
}

void ProgressWindow::cmdCancel_Click() {
    // The question lets window messages run, and one may release the last other owner. This
    // reference keeps the members alive until the handler and the view are done with.
    const auto keepAlive = weak_from_this().lock();
    try {
        const bool confirmed = AskYesNo("Are you sure you want to Cancel?", 0, "Cancel Confirmation");
        m_handlers.onCancel(confirmed);
        if (confirmed) {
            m_view->Hide();
        } else {
            m_view->Show();
        }
    } catch (const Error& error) {
        m_handlers.onCancelError(error);
    }
}

}  // namespace plqb
