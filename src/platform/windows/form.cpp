#include "platform/windows/form.h"

#include <algorithm>
#include <cmath>

#include "platform/windows/hresult.h"
#include "platform/windows/module.h"
#include "platform/windows/wide.h"

namespace plqb::windows {
namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPoint = 20;
constexpr COLORREF kBackground = RGB(0xF0, 0xF0, 0xF0);
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION;
constexpr int kControlId = 100;  // none of those that the dialog manager gives a meaning

/// The window property that marks a form and points to it.
constexpr const wchar_t* kFormProperty = L"PLZOVirido2013.Form";

struct alignas(DWORD) EmptyDialog {
    DLGTEMPLATE header{.style = kFormStyle};
    WORD noMenu = 0;
    WORD noClass = 0;
    WORD noTitle = 0;
};

int ScreenDotsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int dots = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dots;
}

}  // namespace

Form::Form(const Layout& layout, HWND owner)
    : m_dotsPerInch(ScreenDotsPerInch()),
      m_pictureWidth(Pixels(layout.pictureWidth)),
      m_background(CreateSolidBrush(kBackground)) {
    const EmptyDialog dialog;
    m_window.reset(CreateDialogIndirectParamW(ThisModule(), &dialog.header, owner, Procedure, 0));
    CheckWin32(m_window && SetPropW(Window(), kFormProperty, this));
    Position(layout);
}

void Form::Destroy::operator()(HWND window) const {
    RemovePropW(window, kFormProperty);
    DestroyWindow(window);
}

HWND Form::Add(const Label& label) {
    const HWND control = Add(L"STATIC", label.alignment | SS_NOPREFIX | SS_EDITCONTROL, label.place, label.font);
    m_labelColours[control] = label.colour;
    SetText(control, label.text);
    return control;
}

HWND Form::Add(const PushButton& button) {
    const HWND control = Add(L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, button.place);
    m_buttons[control] = {button.colour, button.key, button.onPress};
    SetText(control, button.text);
    return control;
}

HWND Form::Add(const wchar_t* windowClass, DWORD style, const Place& place, const Font& font) {
    const HWND control = CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, Pixels(place.left),
                                         Pixels(place.top), Pixels(place.width), Pixels(place.height), Window(),
                                         reinterpret_cast<HMENU>(kControlId + m_fonts.size()), ThisModule(), nullptr);
    CheckWin32(control != nullptr);
    const LOGFONTW face{.lfHeight = -Pixels(std::lround(font.points * kTwipsPerPoint)),
                        .lfWeight = font.weight,
                        .lfCharSet = DEFAULT_CHARSET,
                        .lfFaceName = L"MS Sans Serif"};
    const HFONT created = m_fonts.emplace_back(CreateFontIndirectW(&face)).get();
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(created), FALSE);
    return control;
}

void Form::Deliver(MSG& message) {
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && GetPropW(root, kFormProperty) && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

INT_PTR CALLBACK Form::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* form = static_cast<Form*>(GetPropW(window, kFormProperty));
    try {
        return form ? form->Handle(message, wParam, lParam) : FALSE;
    } catch (const std::exception&) {
        return FALSE;  // an exception cannot pass through Windows, and there is nobody to tell
    }
}

INT_PTR Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(m_background.get());
        case WM_CTLCOLORSTATIC: return PrepareLabel(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_PAINT: PaintPicture(Window(), m_pictureWidth); return TRUE;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            PaintButton(item, m_buttons.at(item.hwndItem).colour);
            return TRUE;
        }
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) Press(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
            return TRUE;
        default: return FALSE;
    }
}

INT_PTR Form::PrepareLabel(HDC surface, HWND label) const {
    const auto known = m_labelColours.find(label);
    if (known == m_labelColours.end()) return FALSE;
    SetTextColor(surface, known->second);
    SetBkColor(surface, kBackground);
    return reinterpret_cast<INT_PTR>(m_background.get());
}

void Form::Press(HWND control, int key) const {
    // Enter belongs to the button that has the focus, which Windows knows only of the buttons that it draws itself.
    auto pressed = m_buttons.find(key == IDOK ? GetFocus() : control);
    if (pressed == m_buttons.end()) {
        pressed = std::ranges::find(m_buttons, key, [](const auto& button) { return button.second.key; });
    }
    if (pressed == m_buttons.end()) return;
    const std::function<void()> action = pressed->second.onPress;  // a copy, which outlives the form
    action();
}

void Form::Position(const Layout& layout) const {
    RECT frame{0, 0, Pixels(layout.width), Pixels(layout.height)};
    AdjustWindowRect(&frame, kFormStyle, FALSE);
    const int width = frame.right - frame.left;
    const int height = std::max<int>(frame.bottom - frame.top, Pixels(layout.leastOuterHeight));
    const POINT topLeft = layout.topLeft ? POINT{Pixels(layout.topLeft->x), Pixels(layout.topLeft->y)}
                                         : POINT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
    MoveWindow(Window(), topLeft.x, topLeft.y, width, height, FALSE);
}

int Form::Pixels(int twips) const {
    return MulDiv(twips, m_dotsPerInch, kTwipsPerInch);
}

void SetText(HWND window, std::string_view text) {
    SetWindowTextW(window, Widen(text).c_str());
}

}  // namespace plqb::windows
