#pragma once

// What the user sees. A platform only draws: every text and every decision comes from above.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plqb {

/// Windows' message-box styles; buttons, icon and options are or-ed together.
namespace box {

inline constexpr unsigned kOk = 0;
inline constexpr unsigned kYesNo = 4;
inline constexpr unsigned kRetryCancel = 5;
inline constexpr unsigned kButtonMask = 0x0F;

inline constexpr unsigned kStop = 16;
inline constexpr unsigned kQuestion = 32;
inline constexpr unsigned kExclamation = 48;
inline constexpr unsigned kInformation = 64;

inline constexpr unsigned kSystemModal = 4096;
inline constexpr unsigned kHelpButton = 16384;

}  // namespace box

enum class Button { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct Message {
    std::string text;
    unsigned style = box::kOk;
    std::string title;
    std::string helpFile;  ///< with `helpContext`, what the Help button opens
    int helpContext = 0;
};

enum class ProgressLabel {
    Caption,  ///< the title bar
    Heading,  ///< the large line at the top
    Message,  ///< what the run is doing
    Item,     ///< the record at hand
    Counter,  ///< what follows "Records Processed: "
};

/// The modeless progress window. It is made hidden, and destruction closes it.
class ProgressView {
public:
    virtual ~ProgressView() = default;

    virtual void SetText(ProgressLabel label, const std::string& text) = 0;
    virtual void SetPercent(int percent) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void BringToFront() = 0;  ///< does not show a hidden window
};

/// What the modal vendor picker shows.
struct VendorChoice {
    std::string explanation;
    std::vector<std::string> vendors;
    std::optional<std::size_t> preselected;
};

struct FileChoice {
    std::string title;
    std::string filterName;
    std::string filterPattern;
    std::string initialFolder;
};

enum class Pointer { Default, Hourglass };

class Desktop {
public:
    virtual ~Desktop() = default;

    virtual Button ShowMessage(const Message& message) = 0;

    /// `onCancel` is called from within `DoEvents` when the Cancel button was pressed. It does not raise.
    virtual std::unique_ptr<ProgressView> CreateProgressView(std::function<void()> onCancel) = 0;

    /// The position of the vendor picked; nothing for Skip. OK with no vendor selected leaves the dialog open.
    virtual std::optional<std::size_t> PickVendor(const VendorChoice& choice) = 0;

    /// The path of an existing file; empty when the user cancelled.
    virtual std::string PickFile(const FileChoice& choice) = 0;

    virtual void SetPointer(Pointer pointer) = 0;
    virtual void Beep() = 0;

    /// Lets waiting window messages run.
    virtual void DoEvents() = 0;
};

}  // namespace plqb
