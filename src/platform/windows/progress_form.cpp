/*
 * Builds the progress window and steers it through the ProgressView interface. The constructor
 * creates all the controls and files the handles of the changeable texts by ProgressLabel, so that
 * later calls only have to send a new text or position to a known handle. A press of Cancel runs
 * the caller's action from within message handling.
 */
#include "platform/windows/progress_form.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/scope_exit.h"
#include "platform/windows/form.h"
#include "platform/windows/hresult.h"
#include "platform/windows/module.h"

namespace plqb::windows {
namespace {

constexpr Form::Layout kLayout{
    .width = 7500, .height = 2880, .leastOuterHeight = 3360, .topLeft = POINT{5070, 5025}, .pictureWidth = 1950};
constexpr Font kHeadingFont{.points = 12, .weight = FW_BOLD};
constexpr Font kTextFont{.points = 9.75};
// A COLORREF is laid out as 0x00BBGGRR, so this one has red 0x6F, green 0x75 and blue 0x40.
constexpr COLORREF kHeadingColour = 0x0040756F;
constexpr COLORREF kCancelColour = 0x0096D1F5;

/// An owner keeps a window out of the task bar. One of the host's would take ours along when it closes.
Form::OwnedWindow MakeHiddenOwner() {
    Form::OwnedWindow owner(
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, ThisModule(), nullptr));
    CheckWin32(owner != nullptr);
    return owner;
}

/// The action lets messages run, among which may be a second press.
std::function<void()> OneAtATime(std::function<void()> action) {
    // The flag sits behind a shared pointer because a std::function may be copied, and the copies
    // must agree on whether the action is running. It also lets the lambda, whose own captures are
    // const, change the flag.
    return [action = std::move(action), running = std::make_shared<bool>(false)] {
        if (*running) return;
        const auto whileRunning = ScopedValue(*running, true);
        action();
    };
}

class ProgressForm final : public ProgressView {
public:
    explicit ProgressForm(std::function<void()> onCancel) {
        m_texts = {
            {ProgressLabel::Caption, m_form.Window()},
            {ProgressLabel::Heading, m_form.Add(Form::Label{{2160, 120, 5205, 375}, "", kHeadingFont, kHeadingColour})},
            {ProgressLabel::Message, m_form.Add(Form::Label{{2160, 600, 4965, 315}, "", kTextFont})},
            {ProgressLabel::Item, m_form.Add(Form::Label{{2280, 960, 4935, 435}, "", kTextFont})},
            {ProgressLabel::Counter, m_form.Add(Form::Label{{4320, 1770, 2865, 315}, "1/1", kTextFont})},
        };
        m_form.Add(Form::Label{
            .place = {2280, 1770, 1965, 285}, .text = "Records Processed: ", .font = kTextFont, .alignment = SS_RIGHT});

        // The progress bar's window class has to be registered before a window of that class can
        // be created.
        const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        m_bar = m_form.Add(PROGRESS_CLASSW, PBS_SMOOTH, {2280, 1440, 4935, 165});

        m_form.Add(Form::PushButton{
            {3840, 2280, 1185, 405}, "&Cancel", kCancelColour, IDCANCEL, OneAtATime(std::move(onCancel))});
    }

    // A label that the constructor did not file in the map makes at() throw std::out_of_range.
    void SetText(ProgressLabel label, const std::string& text) override { windows::SetText(m_texts.at(label), text); }
    // A progress bar's range is 0 to 100 unless it is told otherwise, so the percentage serves as
    // the position unchanged.
    void SetPercent(int percent) override { SendMessageW(m_bar, PBM_SETPOS, percent, 0); }
    void Show() override { ShowWindow(m_form.Window(), SW_SHOW); }
    void Hide() override { ShowWindow(m_form.Window(), SW_HIDE); }

    /// This happens after every record, so it must not take the keyboard from wherever the user is typing.
    void BringToFront() override {
        SetWindowPos(m_form.Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

private:
    // Must stay declared before the form: members are built in this order, and the form needs the
    // owner's handle. They are destroyed in reverse, so the form is gone before its owner.
    Form::OwnedWindow m_owner = MakeHiddenOwner();
    Form m_form{kLayout, m_owner.get()};
    std::map<ProgressLabel, HWND> m_texts;
    HWND m_bar = nullptr;
};

}  // namespace

std::unique_ptr<ProgressView> MakeProgressForm(std::function<void()> onCancel) {
    return std::make_unique<ProgressForm>(std::move(onCancel));
}

}  // namespace plqb::windows
