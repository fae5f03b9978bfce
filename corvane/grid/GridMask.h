#pragma once
// CGridMask: the mask language of the masked edit. "09#L?Aa&C" are
// placeholders, "\" makes the next character a literal, anything else is a
// literal. Typing puts a literal that stands at the caret in first, and
// tests the character against its placeholder.

#include "base/String.h"

#include <functional>

class CGridMask
{
public:
    // An empty mask turns masking off.
    void SetMask(const char* mask);
    bool IsOn() const { return m_on; }
    // The text limit: the mask's length with its backslashes.
    int GetLimit() const { return m_limit; }
    int GetLength() const { return m_placeholders.GetLength(); }
    bool IsLiteral(int position) const;
    char Literal(int position) const;
    // Whether `ch` fits the placeholder at `position` (a literal accepts all).
    bool Fits(int position, char ch) const;

    // Typing `ch` with the selection [selStart, selEnd): the selection goes
    // first, then a literal at the caret is typed, then `ch` if it fits and
    // `accept` (when given) takes it, possibly changed; neither goes into a
    // text that has reached the limit. Answers whether a character went in;
    // text and caret are updated either way.
    bool Type(CString& text, int& selStart, int& selEnd, char ch,
              const std::function<bool(char&)>& accept = {}) const;
    // The text walked through the mask: literals emitted, characters that do
    // not fit their placeholder dropped; stops when the text runs out.
    CString Conform(const CString& text) const;

    static bool IsPlaceholder(char ch);

private:
    bool m_on = false;
    int m_limit = 0;
    // One position per mask character: the placeholder (8 at literals) and
    // the literal (8 at placeholders).
    CString m_placeholders;
    CString m_literals;
};
