/*
 * Shows boxes, pickers and progress as text on an output stream and takes replies from an input
 * stream or from a preset answer. Everything written passes through one Screen, shared by the
 * desktop and its views, which erases the status line before other text appears. Choose and
 * PickVendor repeat Ask until a reply fits or the input ends. A view prints each new message once
 * and then keeps rewriting the status line with the percentage and the item.
 */
#include "sandbox/machine/terminal_desktop.h"

#include <fmt/core.h>

#include <istream>
#include <ostream>
#include <utility>

#include "platform/text.h"

namespace plqb::sandbox {

class TerminalDesktop::Screen {
public:
    Screen(std::ostream& output, bool isTerminal) : m_output(output), m_isTerminal(isTerminal) {}

    [[nodiscard]] bool IsTerminal() const { return m_isTerminal; }

    void Write(const std::string& text) {
        ClearStatus();
        m_output << text << std::flush;
    }

    /// Each line that is not blank, after the margin.
    void WriteLines(const std::string& margin, const std::string& text) {
        // A "\r\n" becomes two breaks, and the blank line between them is dropped below: "a\r\nb"
        // gives just the lines a and b.
        for (const std::string& line : Split(ReplaceEach(text, "\r", "\n"), "\n")) {
            if (!IsBlank(line)) Write(margin + Trim(line) + '\n');
        }
    }

    void ShowStatus(const std::string& text) {
        constexpr std::size_t kWidth = 79;  // a line that wraps cannot be written over
        if (!m_isTerminal) return;
        // No line break may remain, because the "\r" in ClearStatus only returns to the start of
        // the current line.
        Write(Left(ReplaceEach(text, "\r\n", " "), kWidth));
        // Set after Write, which resets the flag by way of ClearStatus.
        m_showsStatus = true;
    }

    void ClearStatus() {
        // Returns to the start of the line and erases to its end. The exchange makes repeated
        // calls write nothing.
        if (std::exchange(m_showsStatus, false)) m_output << "\r\x1b[K" << std::flush;
    }

private:
    std::ostream& m_output;
    bool m_isTerminal;
    bool m_showsStatus = false;
};

class TerminalDesktop::View : public ProgressView {
public:
    explicit View(std::shared_ptr<Screen> screen) : m_screen(std::move(screen)) {}
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View() override { m_screen->ClearStatus(); }

    void SetText(ProgressLabel label, const std::string& text) override {
        if (label == ProgressLabel::Item) m_item = text;
        if (label == ProgressLabel::Message && text != m_message) {
            m_message = text;
            m_isAnnounced = false;
            // The old item belongs to the previous message, so the status line stays away until a
            // new item is set.
            m_item.clear();
        }
        Draw();
    }

    void SetPercent(int percent) override {
        m_percent = percent;
        Draw();
    }

    void Show() override {
        m_isVisible = true;
        Draw();
    }

    void Hide() override {
        m_isVisible = false;
        m_screen->ClearStatus();
    }

    void BringToFront() override {}

private:
    void Draw() {
        if (!m_isVisible) return;
        // A message set while the view is hidden waits for Show. If several were set meanwhile,
        // only the last is printed.
        if (!std::exchange(m_isAnnounced, true)) m_screen->WriteLines("  ", m_message);
        if (!m_item.empty()) m_screen->ShowStatus(fmt::format("  {:3}%  {}", m_percent, m_item));
    }

    std::shared_ptr<Screen> m_screen;
    std::string m_message;
    std::string m_item;
    int m_percent = 0;
    bool m_isVisible = false;
    bool m_isAnnounced = false;
};

TerminalDesktop::TerminalDesktop(std::istream& input, std::ostream& output, Options options)
    : m_input(input), m_screen(std::make_shared<Screen>(output, options.isTerminal)), m_answer(options.answer) {}

void TerminalDesktop::ClearStatus() {
    m_screen->ClearStatus();
}

Button TerminalDesktop::ShowMessage(const Message& message) {
    if (!message.title.empty()) m_screen->Write("  | [" + message.title + "]\n");
    m_screen->WriteLines("  | ", message.text);

    // Without a preset answer this yields nothing, which makes Ask read the input.
    const auto given = [&](bool first) { return m_answer ? std::optional(first) : std::nullopt; };
    switch (message.style & box::kButtonMask) {
        case box::kYesNo: return Choose("yes", "no", given(m_answer == Button::Yes)) ? Button::Yes : Button::No;
        // A preset answer declines even when it is Yes, since an unattended Retry could repeat
        // without end.
        case box::kRetryCancel: return Choose("retry", "cancel", given(false)) ? Button::Retry : Button::Cancel;
        default: return Button::Ok;
    }
}

std::unique_ptr<ProgressView> TerminalDesktop::CreateProgressView(std::function<void()>) {
    return std::make_unique<View>(m_screen);
}

std::optional<std::size_t> TerminalDesktop::PickVendor(const VendorChoice& choice) {
    m_screen->WriteLines("  | ", choice.explanation);
    for (std::size_t i = 0; i < choice.vendors.size(); ++i) {
        m_screen->Write(fmt::format("  | {:3}. {}\n", i + 1, choice.vendors[i]));
    }
    // With no vendors "1" would match nothing and the loop would repeat the preset reply forever,
    // so "skip" is given instead.
    const std::string first = choice.vendors.empty() ? "skip" : "1";
    const std::string preselected = choice.preselected ? fmt::format(" [{}]", *choice.preselected + 1) : "";
    while (const auto typed = Ask("number or skip" + preselected, m_answer ? std::optional(first) : std::nullopt)) {
        // Positions are shown from 1 but returned from 0: a preselected 2 appears as [3]. An empty
        // reply without a preselection matches nothing below and asks again.
        if (typed->empty() && choice.preselected) return choice.preselected;
        if (ToUpper(*typed).starts_with('S')) break;
        for (std::size_t i = 0; i < choice.vendors.size(); ++i) {
            // Compared as text, so "2" returns 1, while "02" or "2x" asks again.
            if (*typed == std::to_string(i + 1)) return i;
        }
    }
    return std::nullopt;
}

std::string TerminalDesktop::PickFile(const FileChoice& choice) {
    m_screen->WriteLines("  | ", choice.title);
    return Ask("path, or nothing to cancel", m_answer ? std::optional<std::string>("") : std::nullopt).value_or("");
}

std::optional<std::string> TerminalDesktop::Ask(const std::string& prompt, const std::optional<std::string>& given) {
    m_screen->Write("  | " + prompt + "> ");
    std::string line = given.value_or("");
    // A given answer short-circuits the read and leaves the input untouched.
    const bool answered = given || std::getline(m_input, line);
    const bool echoed = answered && !given && m_screen->IsTerminal();
    // A terminal has already echoed what was typed, line break included. In the other cases, the
    // end of the input among them, it is written here so that the next output starts on a fresh
    // line.
    if (!echoed) m_screen->Write(line + '\n');
    return answered ? std::optional(Trim(ReplaceEach(line, "\r", ""))) : std::nullopt;
}

/// Whether the first of the two words was chosen. A beginning of either will do.
bool TerminalDesktop::Choose(const std::string& first, const std::string& second, std::optional<bool> given) {
    const std::optional<std::string> word = given ? std::optional(*given ? first : second) : std::nullopt;
    while (const std::optional<std::string> typed = Ask(first + " or " + second, word)) {
        // Both words begin with the empty text, so without this an empty line would choose the
        // first one.
        if (typed->empty()) continue;
        if (ToUpper(first).starts_with(ToUpper(*typed))) return true;
        if (ToUpper(second).starts_with(ToUpper(*typed))) break;
    }
    // Reached by the second word and by the end of the input alike.
    return false;
}

}  // namespace plqb::sandbox
