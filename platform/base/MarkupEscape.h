#pragma once
// One escaping for every piece of markup the program writes (the editor
// pages, the automation interface's description): a value from the user,
// the database or a caller must never become markup of its own.

#include "base/String.h"

// `text` with &, <, >, " and ' replaced by their character references:
// safe both as element text and inside a quoted attribute. Only ASCII
// characters change, so the result is right in Windows-1252 and, after
// ToUtf8, in UTF-8 alike.
CString EscapeMarkup(const CString& text);
