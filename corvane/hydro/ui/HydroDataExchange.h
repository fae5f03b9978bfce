#pragma once
// The data exchange the hydro entry dialogs share.

#include "base/String.h"

class CDataExchange;

namespace HydroDataExchange
{
constexpr const char* kBlankFieldMessage = "The field cannot be blank.";

// A mandatory text of an edit or a combo box: trimmed when read and refused
// (with the exclamation icon) when it is then empty.
void TextNotBlank(CDataExchange* pDX, int id, CString& value, bool combo);
} // namespace HydroDataExchange
