#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/windows/form_painting.h"

namespace plqb::windows {

/// In twips, 1440 to the inch, so that a layout holds at every resolution.
struct Place {
    int left, top, width, height;
};

struct Font {
    double points = 8.25;
    int weight = FW_NORMAL;
};

/// A fixed dialog window without a control box, with a picture down its left side. It is made hidden.
///
/// It is one of Windows' own dialogs, so no window class has to be registered in the host's process.
class Form {
public:
    struct Layout {
        int width, height;             ///< inside the frame
        int leastOuterHeight = 0;      ///< with the frame
        std::optional<POINT> topLeft;  ///< else centred on the screen
        int pictureWidth;
    };

    struct Label {
        Place place;
        std::string_view text;
        Font font;
        COLORREF colour = RGB(0, 0, 0);
        DWORD alignment = SS_LEFT;
    };

    struct PushButton {
        Place place;
        std::string_view text;  ///< "&" marks the access key
        COLORREF colour;
        int key = 0;                    ///< IDOK for Enter to press it, IDCANCEL for Escape
        std::function<void()> onPress;  ///< may destroy the form
    };

    /// The form stays above its owner, which must outlive it.
    Form(const Layout& layout, HWND owner);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    [[nodiscard]] HWND Window() const { return m_window.get(); }

    HWND Add(const Label& label);
    HWND Add(const PushButton& button);
    HWND Add(const wchar_t* windowClass, DWORD style, const Place& place, const Font& font = {});

    /// Hands a queued message to its window, minding Tab, Enter, Escape and the access keys when that is a form.
    static void Deliver(MSG& message);

    struct Destroy {
        void operator()(HWND window) const;
    };
    using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, Destroy>;

private:
    struct ButtonState {
        COLORREF colour;
        int key;
        std::function<void()> onPress;
    };

    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR PrepareLabel(HDC surface, HWND label) const;
    void Press(HWND control, int key) const;

    void Position(const Layout& layout) const;
    [[nodiscard]] int Pixels(int twips) const;

    int m_dotsPerInch;
    int m_pictureWidth;
    GdiObject<HBRUSH> m_background;
    std::vector<GdiObject<HFONT>> m_fonts;
    std::map<HWND, COLORREF> m_labelColours;
    std::map<HWND, ButtonState> m_buttons;
    OwnedWindow m_window;  ///< last, so that it goes before what it uses
};

void SetText(HWND window, std::string_view text);

}  // namespace plqb::windows
