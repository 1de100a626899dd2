#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace plqb::sandbox {

/// What the progress windows show and have shown.
struct ProgressRecord {
    int created = 0;
    int alive = 0;
    int timesShown = 0;
    bool visible = false;
    int percent = 0;
    std::string caption;
    std::string heading;
    std::string counter;

    // In the order in which they were set; empty texts are left out.
    std::vector<std::string> messages;
    std::vector<std::string> items;
    std::vector<std::string> counters;
    std::vector<int> percents;
};

/// A user who follows a script and remembers everything.
class ScriptedDesktop : public Desktop {
public:
    /// For the next questions, in order. A box with only OK takes none of them.
    void Answer(std::initializer_list<Button> buttons) { m_answers.insert(m_answers.end(), buttons); }
    void Answer(Button button) { m_answers.push_back(button); }

    /// For the questions that offer this button, once the script has run out. At first Yes, and Cancel.
    void AnswerByDefault(Button button);

    /// For the next picker: a position, or nothing for Skip. Unscripted, the first vendor is picked.
    void ChooseVendor(std::optional<std::size_t> position) { m_vendors.push_back(position); }

    /// For the next file dialog. Unscripted, it is cancelled.
    void ChooseFile(std::string path) { m_files.push_back(std::move(path)); }

    /// Presses Cancel once, at the first `DoEvents` after that many more items, or an item containing that text, have
    /// been set. The press waits until a window is visible.
    void CancelAfterItems(std::size_t count);
    void CancelAtItem(std::string containing);

    /// Called while a box is open, before it is answered.
    void OnMessage(std::function<void(const Message&)> hook) { m_onMessage = std::move(hook); }

    [[nodiscard]] const std::vector<Message>& Messages() const { return m_messages; }
    [[nodiscard]] std::vector<std::string> MessageTexts() const;
    [[nodiscard]] const std::vector<VendorChoice>& VendorPickers() const { return m_vendorPickers; }
    [[nodiscard]] const std::vector<FileChoice>& FileDialogs() const { return m_fileDialogs; }
    [[nodiscard]] const std::vector<Pointer>& Pointers() const { return m_pointers; }
    [[nodiscard]] Pointer CurrentPointer() const { return m_pointers.empty() ? Pointer::Default : m_pointers.back(); }
    [[nodiscard]] int Beeps() const { return m_beeps; }
    [[nodiscard]] const ProgressRecord& Progress() const { return m_window->record; }

    /// Forgets what has been shown so far. The script and an open window stay.
    void ClearHistory();

    Button ShowMessage(const Message& message) override;
    std::unique_ptr<ProgressView> CreateProgressView(std::function<void()> onCancel) override;
    std::optional<std::size_t> PickVendor(const VendorChoice& choice) override;
    std::string PickFile(const FileChoice& choice) override;
    void SetPointer(Pointer pointer) override { m_pointers.push_back(pointer); }
    void Beep() override { ++m_beeps; }
    void DoEvents() override;

private:
    class View;

    /// Shared with the views, which the library may keep for longer than the desktop lives.
    struct Window {
        ProgressRecord record;
        std::function<void()> onCancel;
        std::function<bool(const std::string& item)> cancelsAt;
        bool cancelPressed = false;
    };

    std::deque<Button> m_answers;
    Button m_yesOrNo = Button::Yes;
    Button m_retryOrCancel = Button::Cancel;
    std::deque<std::optional<std::size_t>> m_vendors;
    std::deque<std::string> m_files;
    std::function<void(const Message&)> m_onMessage;

    std::vector<Message> m_messages;
    std::vector<VendorChoice> m_vendorPickers;
    std::vector<FileChoice> m_fileDialogs;
    std::vector<Pointer> m_pointers;
    int m_beeps = 0;
    std::shared_ptr<Window> m_window = std::make_shared<Window>();
};

}  // namespace plqb::sandbox
