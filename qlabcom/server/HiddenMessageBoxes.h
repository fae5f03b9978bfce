#pragma once
// The message-box handler of a label server that runs hidden for a client:
// nobody would see a modal box, and the client's call would wait for ever.
// Each box is answered at once with its default button, its text goes to
// the log, and it is kept so that the call that raised it can report the
// failure to the client. Installed for its lifetime.

#include "base/MessageBox.h"

#include <functional>
#include <vector>

class CHiddenMessageBoxes
{
public:
    explicit CHiddenMessageBoxes(std::function<void(const CString&)> log);
    ~CHiddenMessageBoxes();
    CHiddenMessageBoxes(const CHiddenMessageBoxes&) = delete;
    CHiddenMessageBoxes& operator=(const CHiddenMessageBoxes&) = delete;

    // The texts of the boxes raised since the last call, which forgets them.
    std::vector<CString> TakeRaised();

private:
    int Answer(const CString& text, const CString& caption, UINT type);

    std::function<void(const CString&)> m_log;
    std::vector<CString> m_raised;
    MessageBoxHandler m_previous;
};
