/*
 * Checks EscapeMarkup against pairs of input and expected output. The five markup characters
 * become entities, an existing entity has its ampersand escaped again, and empty or plain text
 * comes back unchanged.
 */
#include "base/MarkupEscape.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

TEST(MarkupEscape, EscapesEveryCharacterThatCouldEndTextOrAnAttribute)
{
    const std::pair<CString, const char*> cases[] = {
        {"plain", "plain"},
        {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
        {"A & B", "A &amp; B"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"O'Brien", "O&#39;Brien"},
        {"&amp;", "&amp;amp;"},
        {"", ""},
        // Windows-1252 letters pass unchanged ("Müller").
        {CString("M\xFCller"), "M\xFCller"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeMarkup(text), escaped) << text.GetString();
}

} // namespace
