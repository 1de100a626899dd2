#pragma once

#include <memory>
#include <string_view>

#include "ui/progress_window.h"

namespace plqb {

/// The library's one progress window, loaded on first use. A confirmed Cancel sets `g_blnCancel`.
std::shared_ptr<ProgressWindow> msgForm();

void UnloadMsgForm();

/// Ends a transfer: unloads the window, unless the host wants it left open or more tables follow. Connections and
/// recordsets need no such call; they close with their scope.
void CleanUpObjects();

/// One run's use of the window. It shows nothing when the host has set NoProgressBar, or when it is not `wanted`.
class Progress {
public:
    Progress(std::string_view message, int total, bool wanted = true);

    /// Counts the next record and names it.
    void Advance(std::string_view item);

    /// Moves the bar alone.
    void MoveTo(int current) const;

private:
    bool m_shown;
    int m_total;
    int m_current = 0;
};

/// When the user has asked to stop: clears the request, says "Operation cancelled!" and returns true.
bool HonourStopRequest();

}  // namespace plqb
