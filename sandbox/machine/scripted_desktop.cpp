/*
 * Answers boxes, vendor pickers and file dialogs from queues filled beforehand, and records each
 * request for later inspection. A question takes the front entry of its queue, or a default once
 * that queue is empty. The desktop and its progress views share one Window, so the record survives
 * a view and a view can survive the desktop. SetText may turn an armed cancel into a pending
 * press, but the callback runs from DoEvents, and only while the record is visible.
 */
#include "sandbox/machine/scripted_desktop.h"

#include <stdexcept>
#include <utility>

namespace plqb::sandbox {
namespace {

template <typename T>
T NextOr(std::deque<T>& script, T fallback) {
    // The fallback is for an empty script only: a scripted empty value, such as nothing for a
    // vendor, is an entry and is returned as it is.
    if (script.empty()) return fallback;
    T next = std::move(script.front());
    script.pop_front();
    return next;
}

bool IsYesOrNo(Button button) {
    return button == Button::Yes || button == Button::No;
}

}  // namespace

class ScriptedDesktop::View : public ProgressView {
public:
    explicit View(std::shared_ptr<Window> window) : m_window(std::move(window)), m_record(m_window->record) {
        ++m_record.created;
        ++m_record.alive;
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View() override {
        // Views may overlap, and the last one to go takes the window down: with two alive, the
        // first destruction leaves alive at 1 and visible unchanged.
        if (--m_record.alive == 0) m_record.visible = false;
    }

    void SetText(ProgressLabel label, const std::string& text) override {
        const auto note = [&](std::vector<std::string>& history) {
            if (!text.empty()) history.push_back(text);
        };
        switch (label) {
            case ProgressLabel::Caption: m_record.caption = text; break;
            case ProgressLabel::Heading: m_record.heading = text; break;
            case ProgressLabel::Message: note(m_record.messages); break;
            case ProgressLabel::Item:
                note(m_record.items);
                if (!text.empty() && m_window->cancelsAt && m_window->cancelsAt(text)) {
                    // Disarmed at the first match, so that one request gives one press however
                    // many later items would match.
                    m_window->cancelsAt = nullptr;
                    m_window->cancelPressed = true;
                }
                break;
            case ProgressLabel::Counter:
                m_record.counter = text;
                note(m_record.counters);
                break;
        }
    }

    void SetPercent(int percent) override {
        m_record.percent = percent;
        m_record.percents.push_back(percent);
    }

    void Show() override {
        m_record.visible = true;
        ++m_record.timesShown;
    }

    void Hide() override { m_record.visible = false; }
    void BringToFront() override {}

private:
    // Must stay declared before m_record, which is bound through it when the view is constructed.
    std::shared_ptr<Window> m_window;
    ProgressRecord& m_record;
};

void ScriptedDesktop::AnswerByDefault(Button button) {
    (IsYesOrNo(button) ? m_yesOrNo : m_retryOrCancel) = button;
}

void ScriptedDesktop::CancelAfterItems(std::size_t count) {
    m_window->cancelPressed = count == 0;
    // The lambda keeps its own countdown: with 2, the first item brings it to 1 and the second to
    // 0, which presses. Zero is handled above because decrementing it would wrap around.
    if (count != 0) m_window->cancelsAt = [count](const std::string&) mutable { return --count == 0; };
}

void ScriptedDesktop::CancelAtItem(std::string containing) {
    m_window->cancelsAt = [wanted = std::move(containing)](const std::string& item) {
        return item.find(wanted) != std::string::npos;
    };
}

std::vector<std::string> ScriptedDesktop::MessageTexts() const {
    std::vector<std::string> texts;
    for (const Message& message : m_messages) texts.push_back(message.text);
    return texts;
}

void ScriptedDesktop::ClearHistory() {
    m_messages.clear();
    m_vendorPickers.clear();
    m_fileDialogs.clear();
    // The last pointer stays, since CurrentPointer reads it.
    if (!m_pointers.empty()) m_pointers.erase(m_pointers.begin(), m_pointers.end() - 1);
    m_beeps = 0;
    ProgressRecord& record = m_window->record;
    // Fields not named here return to their defaults, which empties the histories. The record is
    // assigned in place because open views hold a reference to it.
    record = {.alive = record.alive,
              .visible = record.visible,
              .percent = record.percent,
              .caption = record.caption,
              .heading = record.heading,
              .counter = record.counter};
}

Button ScriptedDesktop::ShowMessage(const Message& message) {
    m_messages.push_back(message);
    // Runs before an answer is taken, so the hook can still script the answer to this very box.
    if (m_onMessage) m_onMessage(message);
    const unsigned buttons = message.style & box::kButtonMask;
    if (buttons == box::kOk) return Button::Ok;

    const bool yesOrNo = buttons == box::kYesNo;
    const Button answer = NextOr(m_answers, yesOrNo ? m_yesOrNo : m_retryOrCancel);
    // A script that is out of step stops here: Retry for a Yes/No box throws, and so does Yes for
    // a Retry/Cancel box.
    if (IsYesOrNo(answer) != yesOrNo) throw std::logic_error("This box lacks the scripted button: " + message.text);
    return answer;
}

std::unique_ptr<ProgressView> ScriptedDesktop::CreateProgressView(std::function<void()> onCancel) {
    m_window->onCancel = std::move(onCancel);
    return std::make_unique<View>(m_window);
}

std::optional<std::size_t> ScriptedDesktop::PickVendor(const VendorChoice& choice) {
    m_vendorPickers.push_back(choice);
    return NextOr(m_vendors, choice.vendors.empty() ? std::nullopt : std::optional<std::size_t>(0));
}

std::string ScriptedDesktop::PickFile(const FileChoice& choice) {
    m_fileDialogs.push_back(choice);
    return NextOr(m_files, std::string());
}

void ScriptedDesktop::DoEvents() {
    if (!m_window->cancelPressed || !m_window->record.visible) return;
    // Cleared before the callback, so that a DoEvents call made inside it does not press Cancel
    // again.
    m_window->cancelPressed = false;
    m_window->onCancel();
}

}  // namespace plqb::sandbox
