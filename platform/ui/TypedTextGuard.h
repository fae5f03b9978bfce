#pragma once
// Text typed into the program's fields becomes its 8-bit text (CString, the
// ANSI code page) when a window takes it, where a character the code page
// lacks would turn into '?' without a word: a customer typed as 東京ガス商会
// would be stored, listed and printed as "??????". The guard watches every
// text field of every window (edits and combo boxes, whatever dialog or
// pane holds them) and refuses such characters as they are typed or pasted:
// they are taken out of the field again as soon as the toolkit has finished
// putting them in, and a message names them.
// What a field shows is so always what is stored. The record editors' web
// pages, whose fields are no windows of ours, read their values through
// RefusesText, which tells the same.
//
// The program installs one guard for its whole run; a window test installs
// its own for as long as it lives.

#include "base/String.h"

#include <memory>
#include <string>

class wxEventFilter;
class wxString;

class TypedTextGuard
{
public:
    TypedTextGuard();
    ~TypedTextGuard();
    TypedTextGuard(const TypedTextGuard&) = delete;
    TypedTextGuard& operator=(const TypedTextGuard&) = delete;

    // The message naming the characters of `text` that the code page
    // cannot hold; empty when it holds them all.
    static CString RefusalMessage(const wxString& text);
    // The same message for characters already found (a text that came in
    // by another road than a field); empty when there are none.
    static CString RefusalMessage(const std::u32string& characters);
    // Shows RefusalMessage and answers true when `text` holds characters
    // the code page cannot hold; false, showing nothing, otherwise.
    static bool RefusesText(const wxString& text);

private:
    std::unique_ptr<wxEventFilter> m_filter;
};
