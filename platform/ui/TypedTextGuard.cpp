#include "ui/TypedTextGuard.h"

#include "base/AnsiCodePage.h"
#include "base/MessageBox.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <string>

namespace
{
// More characters than this are summed up, not listed.
constexpr std::size_t kNamedCharacters = 12;

std::u32string RefusedCharacters(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return AnsiCodePage::Unrepresentable(std::string_view(utf8.data(), utf8.length()));
}

// The message can only hold what the code page holds: the characters are
// named by their Unicode numbers.
CString MessageFor(const std::u32string& refused)
{
    CString names;
    for (std::size_t i = 0; i < refused.size() && i < kNamedCharacters; ++i)
    {
        if (i > 0)
            names += ", ";
        names.AppendFormat("U+%04X", static_cast<unsigned>(refused[i]));
    }
    if (refused.size() > kNamedCharacters)
        names.AppendFormat(" and %u more",
                           static_cast<unsigned>(refused.size() - kNamedCharacters));
    CString message;
    message.Format("These characters cannot be stored, so they were not taken: %s.\n\nThe program "
                   "keeps its texts in the Windows-%d character set, which does not hold them. "
                   "Please write the text with other characters.",
                   names.GetString(), AnsiCodePage::Get());
    return message;
}

// Takes the refused characters out of the field, keeping the cursor where
// it was among the characters that stay; the characters it took out, empty
// when there were none.
std::u32string Strip(wxTextEntry& entry)
{
    const wxString value = entry.GetValue();
    const std::u32string refused = RefusedCharacters(value);
    if (refused.empty())
        return refused;
    const long insertion = entry.GetInsertionPoint();
    wxString kept;
    long removedBefore = 0;
    long position = 0;
    for (const wxUniChar ch : value)
    {
        if (refused.find(static_cast<char32_t>(ch.GetValue())) != std::u32string::npos)
            removedBefore += position < insertion ? 1 : 0;
        else
            kept += ch;
        ++position;
    }
    entry.ChangeValue(kept);
    entry.SetInsertionPoint(std::max(0L, insertion - removedBefore));
    return refused;
}

class Filter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_TEXT)
            Check(event.GetEventObject());
        return Event_Skip;
    }

private:
    static void Check(wxObject* object)
    {
        auto* entry = dynamic_cast<wxTextEntry*>(object);
        auto* window = dynamic_cast<wxWindow*>(object);
        if (entry == nullptr || window == nullptr || wxTheApp == nullptr)
            return;
        if (RefusedCharacters(entry->GetValue()).empty())
            return;
        // The toolkit is still inside the change that brought them (a
        // multi-line field's buffer may not be changed there): the field is
        // put right once it has finished, before anything else happens.
        wxWeakRef<wxWindow> field(window);
        wxTheApp->CallAfter(
            [field]
            {
                auto* later = dynamic_cast<wxTextEntry*>(field.get());
                if (later == nullptr)
                    return;
                const std::u32string refused = Strip(*later);
                if (!refused.empty())
                    AfxMessageBox(MessageFor(refused), MB_ICONEXCLAMATION);
            });
    }
};
} // namespace

TypedTextGuard::TypedTextGuard() : m_filter(std::make_unique<Filter>())
{
    wxEvtHandler::AddFilter(m_filter.get());
}

TypedTextGuard::~TypedTextGuard()
{
    wxEvtHandler::RemoveFilter(m_filter.get());
}

CString TypedTextGuard::RefusalMessage(const wxString& text)
{
    const std::u32string refused = RefusedCharacters(text);
    return refused.empty() ? CString() : MessageFor(refused);
}

CString TypedTextGuard::RefusalMessage(const std::u32string& characters)
{
    return characters.empty() ? CString() : MessageFor(characters);
}

bool TypedTextGuard::RefusesText(const wxString& text)
{
    const CString message = RefusalMessage(text);
    if (message.IsEmpty())
        return false;
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    return true;
}
