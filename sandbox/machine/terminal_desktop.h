#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop.h"

namespace plqb::sandbox {

/// Boxes and progress as lines of text. When the input ends, every question is answered No, Cancel or Skip.
class TerminalDesktop : public Desktop {
public:
    struct Options {
        /// Yes or No, for every such question. Nothing is read then: Retry is declined, the first vendor is picked and
        /// no file is chosen.
        std::optional<Button> answer;

        /// Whether the output is a terminal, on which the record at hand is shown in a line that is written over.
        bool isTerminal = false;
    };

    TerminalDesktop(std::istream& input, std::ostream& output, Options options);

    /// Takes the line of the record at hand away, so that others can write to the output.
    void ClearStatus();

    Button ShowMessage(const Message& message) override;
    std::unique_ptr<ProgressView> CreateProgressView(std::function<void()> onCancel) override;
    std::optional<std::size_t> PickVendor(const VendorChoice& choice) override;
    std::string PickFile(const FileChoice& choice) override;
    void SetPointer(Pointer) override {}
    void Beep() override {}
    void DoEvents() override {}

private:
    class Screen;
    class View;

    /// The line typed; `given`, if there is one, is shown as though it had been. Nothing at the end of the input.
    std::optional<std::string> Ask(const std::string& prompt, const std::optional<std::string>& given);
    bool Choose(const std::string& first, const std::string& second, std::optional<bool> given);

    std::istream& m_input;
    std::shared_ptr<Screen> m_screen;  // the library may keep a view for longer than the desktop lives
    std::optional<Button> m_answer;
};

}  // namespace plqb::sandbox
