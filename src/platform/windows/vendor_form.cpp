#include "platform/windows/vendor_form.h"

#include "platform/windows/form.h"
#include "platform/windows/modal_scope.h"
#include "platform/windows/wide.h"

namespace plqb::windows {
namespace {

constexpr Form::Layout kLayout{.width = 6000, .height = 2910, .pictureWidth = 1380};
constexpr std::string_view kTitle = "Select a Vendor";
constexpr COLORREF kButtonColour = 0x00FEF6F0;

/// The height given to a combo box is that of its open list.
constexpr Place kListPlace{2040, 1710, 3645, 3000};

class VendorForm {
public:
    VendorForm(const VendorChoice& choice, HWND owner) : m_form(kLayout, owner) {
        SetText(m_form.Window(), kTitle);
        m_form.Add(Form::Label{{1560, 180, 4275, 1290}, choice.explanation, {.points = 9.75}});
        m_form.Add(Form::Label{{1980, 1470, 3765, 240}, kTitle});

        m_list = m_form.Add(L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kListPlace);
        for (const std::string& vendor : choice.vendors) {
            SendMessageW(m_list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(vendor).c_str()));
        }
        if (choice.preselected) SendMessageW(m_list, CB_SETCURSEL, *choice.preselected, 0);

        m_form.Add(Form::PushButton{{2910, 2190, 1335, 465}, "&Skip", kButtonColour, IDCANCEL, [this] { Skip(); }});
        m_form.Add(Form::PushButton{{4350, 2190, 1335, 465}, "&Ok", kButtonColour, IDOK, [this] { Accept(); }});
    }

    /// A host that is quitting gets Skip for an answer.
    std::optional<std::size_t> Run() {
        ShowWindow(m_form.Window(), SW_SHOW);
        SetFocus(m_list);
        MSG message{};
        while (!m_answered && IsWindow(m_form.Window()) && GetMessageW(&message, nullptr, 0, 0) > 0) {
            Form::Deliver(message);
        }
        if (message.message == WM_QUIT) PostQuitMessage(static_cast<int>(message.wParam));
        return m_picked;
    }

private:
    void Skip() { m_answered = true; }

    void Accept() {
        const LRESULT selected = SendMessageW(m_list, CB_GETCURSEL, 0, 0);
        if (selected == CB_ERR) {
            MessageBeep(MB_OK);
            SetFocus(m_list);
            return;
        }
        m_picked = static_cast<std::size_t>(selected);
        m_answered = true;
    }

    Form m_form;
    HWND m_list = nullptr;
    bool m_answered = false;
    std::optional<std::size_t> m_picked;
};

}  // namespace

std::optional<std::size_t> RunVendorForm(const VendorChoice& choice) {
    // Made before the scope, so that the scope ends before the form closes on every path, an exception's too, or
    // another application would come to the front.
    std::optional<VendorForm> form;
    const ModalScope modal(ModalScope::OwnerDisabledBy::Scope);
    return form.emplace(choice, modal.Owner()).Run();
}

}  // namespace plqb::windows
