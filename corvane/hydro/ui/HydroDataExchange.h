#pragma once
// The data exchange the hydro entry dialogs share.

#include "base/String.h"

class CDataExchange;

namespace HydroDataExchange
{
constexpr const char* kBlankFieldMessage = "The field cannot be blank.";

// A mandatory text of an edit or a combo box: trimmed when read and refused
// (with the exclamation icon) when it is then empty. The message names the
// field by its label ("Regulatory Agency: The field cannot be blank."), so
// the operator need not guess which of a dozen lists it means.
void TextNotBlank(CDataExchange* pDX, int id, CString& value, bool combo, const char* label);
CString BlankFieldMessage(const char* label);
} // namespace HydroDataExchange
