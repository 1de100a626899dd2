#include "platform/windows/form_painting.h"

#include <array>

namespace plqb::windows {
namespace {

constexpr COLORREF kBandColour = RGB(0x6F, 0x75, 0x40);
constexpr COLORREF kOutwardColour = RGB(0xF5, 0xD1, 0x96);
constexpr COLORREF kInwardColour = RGB(0xF0, 0xF0, 0xF0);

void Fill(HDC surface, const RECT& area, COLORREF colour) {
    const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(surface, &area, brush.get());
}

/// Above the centre and pointing right; a negative unit turns it half a circle.
void PaintArrow(HDC surface, POINT centre, int unit, COLORREF colour) {
    std::array<POINT, 7> outline{{{-4, -4}, {2, -4}, {2, -6}, {5, -3}, {2, 0}, {2, -2}, {-4, -2}}};
    for (POINT& corner : outline) corner = {centre.x + corner.x * unit, centre.y + corner.y * unit};
    SelectObject(surface, GetStockObject(NULL_PEN));
    SelectObject(surface, GetStockObject(DC_BRUSH));
    SetDCBrushColor(surface, colour);
    Polygon(surface, outline.data(), outline.size());
}

}  // namespace

void PaintPicture(HWND window, int width) {
    RECT band{};
    GetClientRect(window, &band);
    band.right = width;
    const POINT centre{band.right / 2, band.bottom / 2};
    const int unit = width / 15;

    PAINTSTRUCT painting{};
    const HDC surface = BeginPaint(window, &painting);
    Fill(surface, band, kBandColour);
    PaintArrow(surface, centre, unit, kOutwardColour);
    PaintArrow(surface, centre, -unit, kInwardColour);
    EndPaint(window, &painting);
}

void PaintButton(const DRAWITEMSTRUCT& button, COLORREF colour) {
    const bool down = (button.itemState & ODS_SELECTED) != 0;
    RECT face = button.rcItem;
    DrawEdge(button.hDC, &face, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    Fill(button.hDC, face, colour);

    std::array<wchar_t, 64> text{};
    GetWindowTextW(button.hwndItem, text.data(), text.size());
    RECT textArea = face;
    if (down) OffsetRect(&textArea, 1, 1);
    SetBkMode(button.hDC, TRANSPARENT);
    SetTextColor(button.hDC, RGB(0, 0, 0));
    DrawTextW(button.hDC, text.data(), -1, &textArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    InflateRect(&face, -2, -2);
    if ((button.itemState & ODS_FOCUS) != 0) DrawFocusRect(button.hDC, &face);
}

}  // namespace plqb::windows
