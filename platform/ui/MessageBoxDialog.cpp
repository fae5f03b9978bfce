#include "ui/MessageBoxDialog.h"

#include "ui/WxText.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/time.h>

#include <algorithm>

namespace
{

constexpr int kTextWrapWidth = 420;
constexpr int kMargin = 12;
// How long after it is shown the box counts a move as the window
// manager's placing.
constexpr long kPlacingTimeMs = 1000;

unsigned GetDisplayIndex(const wxWindow* window)
{
    const int index = wxDisplay::GetFromWindow(window);
    return index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index);
}

CMessageBoxDialog* g_active = nullptr;

struct ButtonInfo
{
    int windowsId;
    int wxId;
    const char* label;
};

constexpr ButtonInfo kButtons[] = {
    {IDOK, wxID_OK, "OK"},
    {IDCANCEL, wxID_CANCEL, "Cancel"},
    {IDABORT, wxID_ABORT, "&Abort"},
    {IDRETRY, wxID_RETRY, "&Retry"},
    {IDIGNORE, wxID_IGNORE, "&Ignore"},
    {IDYES, wxID_YES, "&Yes"},
    {IDNO, wxID_NO, "&No"},
};

const ButtonInfo* FindButton(int windowsId)
{
    for (const ButtonInfo& info : kButtons)
        if (info.windowsId == windowsId)
            return &info;
    return nullptr;
}

std::vector<int> ButtonSet(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

wxArtID IconOf(UINT type)
{
    switch (type & MB_ICONMASK)
    {
    case MB_ICONHAND:
        return wxART_ERROR;
    case MB_ICONQUESTION:
        return wxART_QUESTION;
    case MB_ICONEXCLAMATION:
        return wxART_WARNING;
    case MB_ICONASTERISK:
        return wxART_INFORMATION;
    default:
        return wxArtID();
    }
}

} // namespace

CMessageBoxDialog::CMessageBoxDialog(wxWindow* parent, const CString& text, const CString& caption,
                                     UINT type)
    : wxDialog(parent, wxID_ANY, ToWx(caption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID icon = IconOf(type);
    if (!icon.empty())
    {
        const wxBitmap bitmap = wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX);
        body->Add(new wxStaticBitmap(this, wxID_ANY, bitmap), 0, wxALIGN_TOP | wxRIGHT, kMargin);
    }
    // A label takes '&' for a mnemonic and would drop it from the message.
    auto* message = new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(ToWx(text)));
    message->Wrap(kTextWrapWidth);
    body->Add(message, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(body, 1, wxEXPAND | wxALL, kMargin);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddButtons(row, type);
    top->Add(row, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, kMargin);
    SetSizerAndFit(top);
    CentreOverOwner();

    Bind(wxEVT_BUTTON, &CMessageBoxDialog::OnButton, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMessageBoxDialog::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CMessageBoxDialog::OnCharHook, this);
    // A box shown while the main window is still being mapped and maximised
    // (a message at start-up) could end up under it, leaving a disabled
    // window and no visible question: it comes to the top once shown. The
    // window manager also places such a box by a window it has not placed
    // yet, in the screen's corner: in its first moments on the screen the
    // box goes back to the middle wherever the manager moves it.
    Bind(wxEVT_SHOW,
         [this](wxShowEvent& event)
         {
             event.Skip();
             if (!event.IsShown())
                 return;
             m_shownAt = wxGetLocalTimeMillis();
             CallAfter(
                 [this]
                 {
                     CentreOverOwner();
                     Raise();
                 });
         });
    // So too when the manager moves or sizes the box's window then.
    Bind(wxEVT_MOVE, &CMessageBoxDialog::OnPlaced, this);
    if (parent != nullptr)
    {
        parent->Bind(wxEVT_MOVE, &CMessageBoxDialog::OnPlaced, this);
        parent->Bind(wxEVT_SIZE, &CMessageBoxDialog::OnPlaced, this);
    }
}

CMessageBoxDialog::~CMessageBoxDialog()
{
    if (wxWindow* parent = GetParent())
    {
        parent->Unbind(wxEVT_MOVE, &CMessageBoxDialog::OnPlaced, this);
        parent->Unbind(wxEVT_SIZE, &CMessageBoxDialog::OnPlaced, this);
    }
}

void CMessageBoxDialog::OnPlaced(wxEvent& event)
{
    event.Skip();
    if (m_shownAt != 0 && wxGetLocalTimeMillis() - m_shownAt < kPlacingTimeMs)
        CallAfter([this] { CentreOverOwner(); });
}

void CMessageBoxDialog::CentreOverOwner()
{
    const wxWindow* owner = GetParent();
    const wxRect display = wxDisplay(GetDisplayIndex(owner ? owner : this)).GetClientArea();
    wxRect around = display;
    if (owner != nullptr && owner->IsShown() && !owner->GetScreenRect().IsEmpty() &&
        owner->GetScreenRect().Intersects(display))
        around = owner->GetScreenRect();
    const wxSize size = GetSize();
    // Wholly on the display, even over a window that is not.
    const wxPoint place(std::clamp(around.x + (around.width - size.x) / 2, display.x,
                                   std::max(display.x, display.GetRight() + 1 - size.x)),
                        std::clamp(around.y + (around.height - size.y) / 2, display.y,
                                   std::max(display.y, display.GetBottom() + 1 - size.y)));
    // Moving to where it stands would bring another move, and another.
    if (GetPosition() != place)
        Move(place);
}

void CMessageBoxDialog::AddButtons(wxSizer* row, UINT type)
{
    m_buttonIds = ButtonSet(type);
    const size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    m_defaultId = m_buttonIds[defaultIndex < m_buttonIds.size() ? defaultIndex : 0];
    for (int id : m_buttonIds)
    {
        const ButtonInfo* info = FindButton(id);
        auto* button = new wxButton(this, info->wxId, info->label);
        row->Add(button, 0, wxLEFT | wxRIGHT, kMargin / 2);
        if (id == m_defaultId)
        {
            button->SetDefault();
            button->SetFocus();
        }
        if (id == IDCANCEL)
            m_escapeAnswer = IDCANCEL;
    }
    if (m_buttonIds.size() == 1)
        m_escapeAnswer = IDOK;
    // Escape is handled here, not by wx's search for a Cancel button.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
}

int CMessageBoxDialog::DoModal()
{
    m_previousActive = g_active;
    g_active = this;
    const int result = ShowModal();
    g_active = m_previousActive;
    return FromWxId(result);
}

void CMessageBoxDialog::Answer(int windowsId)
{
    if (IsModal())
        EndModal(ToWxId(windowsId));
    else
        SetReturnCode(ToWxId(windowsId));
}

CMessageBoxDialog* CMessageBoxDialog::GetActive()
{
    return g_active;
}

int CMessageBoxDialog::ToWxId(int windowsId)
{
    const ButtonInfo* info = FindButton(windowsId);
    return info ? info->wxId : wxID_CANCEL;
}

int CMessageBoxDialog::FromWxId(int wxId)
{
    for (const ButtonInfo& info : kButtons)
        if (info.wxId == wxId)
            return info.windowsId;
    return IDCANCEL;
}

void CMessageBoxDialog::OnButton(wxCommandEvent& event)
{
    const int windowsId = FromWxId(event.GetId());
    for (int id : m_buttonIds)
        if (id == windowsId)
        {
            Answer(windowsId);
            return;
        }
    event.Skip();
}

void CMessageBoxDialog::OnClose(wxCloseEvent& event)
{
    if (m_escapeAnswer != 0)
        Answer(m_escapeAnswer);
    else if (event.CanVeto())
        event.Veto();
}

void CMessageBoxDialog::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE)
    {
        event.Skip();
        return;
    }
    if (m_escapeAnswer != 0)
        Answer(m_escapeAnswer);
}
