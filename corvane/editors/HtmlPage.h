#pragma once
// The few things the editor pages ask of the page they are shown in: replace
// what an element holds, and read what the user typed into an input. The
// window layer implements it on a web view; tests implement it on a map.

#include "base/String.h"

class HtmlPage
{
public:
    virtual ~HtmlPage() = default;
    // Replaces the inner markup of the element `id`; false when the page has
    // no such element.
    virtual bool SetInnerHtml(const CString& id, const CString& markup) = 0;
    // The current value of the input `id` (what is typed in it now); false
    // when the page has no such element.
    virtual bool GetValue(const CString& id, CString& value) = 0;
};

// A click on one of the page's buttons as the page reports it: the button's
// id, its "Value" attribute, and whether it stands inside a FORM (such a
// click submits the form, and the page loads again).
struct HtmlClick
{
    CString m_strID;
    CString m_strValue;
    bool m_bInForm = false;
};
