/*
 * Builds the filter's property dialog from fixed dialog-unit placements and moves the four
 * settings between its controls and an IIPQDFilterSettings interface. OnConnect copies the
 * settings into the page's members, and OnActivate shows those members in the controls. Only
 * OnApplyChanges writes the controls back through the interface; it runs from Apply, or from OK
 * when the page is dirty. Control events mark the page dirty only between OnActivate and
 * OnDeactivate, so the page filling its own controls never enables Apply. ShowPage runs this whole
 * sequence around a modal run of the dialog.
 */
#include "crqdfilter/page/EZrgb24Properties.h"

#include "base/Win1252.h"
#include "crqdfilter/FilterIds.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace
{

// Positions in dialog units, as the page was laid out.
struct Placement
{
    int id;
    const char* text;
    int x, y, w, h;
};

// One radio group, in this order; the first entry starts it. The ids are the effect ids
// themselves, which lets CheckEffect and ReadControls find a button with FindWindow(effect).
constexpr Placement kEffectButtons[] = {
    {IDC_RED, "Red", 11, 22, 41, 14},          {IDC_GREEN, "Green", 11, 38, 41, 14},
    {IDC_BLUE, "Blue", 11, 54, 41, 14},        {IDC_DARKEN, "Darken", 11, 70, 41, 14},
    {IDC_XOR, "XOR", 11, 86, 41, 14},          {IDC_POSTERIZE, "Posterize", 57, 22, 44, 14},
    {IDC_BLUR, "Blur", 57, 38, 44, 14},        {IDC_GREY, "Grey", 57, 54, 44, 14},
    {IDC_EMBOSS, "Emboss", 57, 70, 44, 14},    {IDC_WHITEBALANCE, "White Balance", 57, 86, 59, 14},
    {IDC_NONE, "No Effects", 57, 104, 47, 10},
};

constexpr Placement kLabels[] = {
    {wxID_ANY, "Red", 132, 37, 25, 9},
    {wxID_ANY, "Green", 132, 55, 25, 9},
    {wxID_ANY, "Blue", 132, 75, 25, 9},
};

constexpr Placement kEdits[] = {
    {IDC_WBRED, "", 165, 34, 40, 13},
    {IDC_WBGREEN, "", 165, 53, 40, 13},
    {IDC_WBBLUE, "", 165, 73, 40, 13},
};

constexpr Placement kEffectGroup = {wxID_ANY, "Special Effect", 4, 10, 115, 125};
constexpr Placement kWhiteBalanceGroup = {wxID_ANY, "White Balance", 127, 10, 85, 124};

// The page's own size, and the frame's buttons below it.
constexpr int kPageWidth = 215;
constexpr int kPageHeight = 144;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kMargin = 6;

// The edit texts are read as far as GetWindowText with 256 characters would.
constexpr std::size_t kMaxEditText = 255;

// atoi's reading (leading blanks, sign, digits up to the first other
// character, 0 when there are none), held to the int range instead of
// overflowing.
int TextToInt(const wxTextCtrl* edit)
{
    // The text is converted to Win1252 and cut to 255 bytes before parsing, so any digits past the
    // 255th character are ignored.
    std::string text = Utf8ToWin1252(edit->GetValue().utf8_string());
    if (text.size() > kMaxEditText)
        text.resize(kMaxEditText);
    errno = 0;
    // strtol skips leading blanks, takes a sign and stops at the first non-digit: "  42xyz" gives
    // 42, while "abc" and "" give 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, "99999999999999" parses to its full value and is held at
    // INT_MAX here, and its negative at INT_MIN.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

CEZrgb24Properties::CEZrgb24Properties(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(kPropertyPageName))
{
    CreateControls();
}

void CEZrgb24Properties::CreateControls()
{
    // Placements are in dialog units and are converted to pixels, so the layout follows the
    // dialog's font.
    auto at = [this](const Placement& p) { return ConvertDialogToPixels(wxPoint(p.x, p.y)); };
    auto size = [this](const Placement& p) { return ConvertDialogToPixels(wxSize(p.w, p.h)); };

    new wxStaticBox(this, wxID_ANY, kEffectGroup.text, at(kEffectGroup), size(kEffectGroup));
    // Only the first button gets wxRB_GROUP, so all eleven form one group and checking one
    // unchecks the rest.
    bool first = true;
    for (const Placement& p : kEffectButtons)
    {
        auto* button =
            new wxRadioButton(this, p.id, p.text, at(p), size(p), first ? wxRB_GROUP : 0);
        button->Bind(wxEVT_RADIOBUTTON, &CEZrgb24Properties::OnControlChanged, this);
        first = false;
    }
    // It is created right after the group's last member and without wxRB_GROUP, so it joins the
    // same group; checking it unchecks every visible effect button.
    m_noEffectChecked = new wxRadioButton(this, wxID_ANY, wxEmptyString);
    m_noEffectChecked->Hide();

    new wxStaticBox(this, wxID_ANY, kWhiteBalanceGroup.text, at(kWhiteBalanceGroup),
                    size(kWhiteBalanceGroup));
    wxTextCtrl** edits[] = {&m_redEdit, &m_greenEdit, &m_blueEdit};
    // The edits are bound to wxEVT_TEXT, which SetValue also sends; OnControlChanged ignores these
    // events while m_initialised is false.
    for (int i = 0; i < 3; ++i)
    {
        new wxStaticText(this, wxID_ANY, kLabels[i].text, at(kLabels[i]), size(kLabels[i]));
        *edits[i] =
            new wxTextCtrl(this, kEdits[i].id, wxEmptyString, at(kEdits[i]), size(kEdits[i]));
        (*edits[i])->Bind(wxEVT_TEXT, &CEZrgb24Properties::OnControlChanged, this);
    }

    // The buttons sit right-aligned below the page. In dialog units the row is at y = 144 + 4 =
    // 148, with Apply at x = 215 - 6 - 50 = 159, Cancel at 105 and OK at 51.
    const int buttonsY = kPageHeight + kButtonGap;
    const int applyX = kPageWidth - kMargin - kButtonWidth;
    const int cancelX = applyX - kButtonGap - kButtonWidth;
    const int okX = cancelX - kButtonGap - kButtonWidth;
    const wxSize buttonSize = ConvertDialogToPixels(wxSize(kButtonWidth, kButtonHeight));
    auto* ok = new wxButton(this, wxID_OK, "OK", ConvertDialogToPixels(wxPoint(okX, buttonsY)),
                            buttonSize);
    new wxButton(this, wxID_CANCEL, "Cancel", ConvertDialogToPixels(wxPoint(cancelX, buttonsY)),
                 buttonSize);
    m_applyButton = new wxButton(this, wxID_APPLY, "&Apply",
                                 ConvertDialogToPixels(wxPoint(applyX, buttonsY)), buttonSize);
    // Apply stays off until a control change marks the page dirty.
    m_applyButton->Disable();
    ok->SetDefault();
    // Only OK and Apply are bound here; Cancel is left to wxDialog's own wxID_CANCEL handling and
    // writes nothing.
    ok->Bind(wxEVT_BUTTON, &CEZrgb24Properties::OnOk, this);
    m_applyButton->Bind(wxEVT_BUTTON, &CEZrgb24Properties::OnApply, this);

    // The client height adds the button row and a margin: 148 + 14 + 6 = 168 dialog units.
    SetClientSize(ConvertDialogToPixels(wxSize(kPageWidth, buttonsY + kButtonHeight + kMargin)));
}

HRESULT CEZrgb24Properties::OnConnect(IIPQDFilterSettings* settings)
{
    if (settings == nullptr)
        return E_POINTER;
    // The page keeps a plain pointer and OnDisconnect only clears it, so the caller keeps the
    // settings object alive until then.
    m_settings = settings;
    m_settings->GetFilterSettings(&m_effect, &m_red, &m_green, &m_blue);
    // Cleared so that no change marks the page dirty until OnActivate has filled the controls.
    m_initialised = false;
    return S_OK;
}

HRESULT CEZrgb24Properties::OnDisconnect()
{
    m_settings = nullptr;
    return S_OK;
}

HRESULT CEZrgb24Properties::OnActivate()
{
    m_redEdit->SetValue(wxString::Format("%d", m_red));
    m_greenEdit->SetValue(wxString::Format("%d", m_green));
    m_blueEdit->SetValue(wxString::Format("%d", m_blue));
    // m_initialised is set only after the controls are filled, because these SetValue calls send
    // wxEVT_TEXT, which would otherwise mark the page dirty.
    CheckEffect(m_effect);
    m_initialised = true;
    return S_OK;
}

HRESULT CEZrgb24Properties::OnDeactivate()
{
    // Cleared first so that later changes no longer mark the page. The controls are read into the
    // members but nothing is sent to the settings, which is why Cancel in ShowPage writes nothing.
    m_initialised = false;
    ReadControls();
    return S_OK;
}

HRESULT CEZrgb24Properties::OnApplyChanges()
{
    if (m_settings == nullptr)
        return E_POINTER;
    // The controls are read first, so the values written are the ones shown now rather than those
    // copied at OnConnect.
    ReadControls();
    m_settings->SetFilterSettings(m_effect, m_red, m_green, m_blue);
    SetDirty(false);
    return S_OK;
}

void CEZrgb24Properties::CheckEffect(int effect)
{
    // The ids IDC_EMBOSS to IDC_NONE (1002 to 1012 in the page tests) cover the eleven effect
    // buttons. Any other value, such as 4711, checks the hidden button, so no visible one is
    // checked.
    auto* button = effect >= IDC_EMBOSS && effect <= IDC_NONE
                       ? wxDynamicCast(FindWindow(effect), wxRadioButton)
                       : nullptr;
    (button != nullptr ? button : m_noEffectChecked)->SetValue(true);
}

void CEZrgb24Properties::ReadControls()
{
    m_red = TextToInt(m_redEdit);
    m_green = TextToInt(m_greenEdit);
    m_blue = TextToInt(m_blueEdit);
    // If no visible effect button is checked, m_effect keeps its value, so an unknown effect read
    // at OnConnect is written back unchanged.
    for (int id = IDC_EMBOSS; id <= IDC_NONE; ++id)
    {
        auto* button = wxDynamicCast(FindWindow(id), wxRadioButton);
        if (button != nullptr && button->GetValue())
        {
            m_effect = id;
            return;
        }
    }
}

void CEZrgb24Properties::SetDirty(bool dirty)
{
    m_dirty = dirty;
    m_applyButton->Enable(dirty);
}

void CEZrgb24Properties::OnControlChanged(wxCommandEvent& event)
{
    // Outside OnActivate..OnDeactivate, control changes, including the page's own SetValue calls,
    // leave the dirty state alone.
    if (m_initialised)
        SetDirty(true);
    event.Skip();
}

void CEZrgb24Properties::OnOk(wxCommandEvent& event)
{
    // An unchanged page writes nothing on OK.
    if (m_dirty)
        OnApplyChanges();
    event.Skip(); // closes the dialog
}

void CEZrgb24Properties::OnApply(wxCommandEvent&)
{
    // There is no Skip here: Apply writes the settings but leaves the dialog open.
    OnApplyChanges();
}

int CEZrgb24Properties::ShowPage(wxWindow* parent, IIPQDFilterSettings* settings)
{
    CEZrgb24Properties page(parent);
    if (FAILED(page.OnConnect(settings)))
        return wxID_NONE;
    page.OnActivate();
    const int answer = page.ShowModal();
    // The page deactivates and then disconnects, so after Cancel the controls are read but never
    // written.
    page.OnDeactivate();
    page.OnDisconnect();
    return answer;
}
