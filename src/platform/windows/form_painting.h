#pragma once

// What a form draws itself.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace plqb::windows {

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <typename Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, DeleteGdiObject>;

/// Answers WM_PAINT with a band of that many pixels down the left side, showing two arrows that pass each other.
void PaintPicture(HWND window, int width);

/// Answers WM_DRAWITEM, since Windows' own buttons cannot have a colour.
void PaintButton(const DRAWITEMSTRUCT& button, COLORREF colour);

}  // namespace plqb::windows
