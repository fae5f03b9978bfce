/*
 * While an instance lives, Answer is the message-box handler, and whatever SetMessageBoxHandler
 * returned is put back by the destructor. Each box is logged on one line, kept for TakeRaised, and
 * given the default answer for its type.
 */
#include "server/HiddenMessageBoxes.h"

CHiddenMessageBoxes::CHiddenMessageBoxes(std::function<void(const CString&)> log)
    : m_log(std::move(log))
{
    m_previous = SetMessageBoxHandler([this](const CString& text, const CString& caption, UINT type)
                                      { return Answer(text, caption, type); });
}

CHiddenMessageBoxes::~CHiddenMessageBoxes()
{
    SetMessageBoxHandler(std::move(m_previous));
}

std::vector<CString> CHiddenMessageBoxes::TakeRaised()
{
    std::vector<CString> raised;
    raised.swap(m_raised);
    return raised;
}

int CHiddenMessageBoxes::Answer(const CString& text, const CString& caption, UINT type)
{
    CString line = text;
    // Line breaks become spaces so that one box makes one log line, while the text kept in
    // m_raised keeps its breaks.
    line.Replace("\r\n", " ");
    line.Replace('\n', ' ');
    if (m_log)
        m_log(caption.IsEmpty() ? line : caption + ": " + line);
    m_raised.push_back(text);
    return DefaultMessageBoxAnswer(type);
}
