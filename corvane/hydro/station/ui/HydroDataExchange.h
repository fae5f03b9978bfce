#pragma once
// The data exchange the hydro entry dialogs share.

#include "base/String.h"

#include <climits>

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

// The standard exchanges of numbers and lengths, with the standard messages
// ("Please enter an integer.") named by the field's label in the same way.
// An integer outside `minValue` to `maxValue` gets the range message.
void Int(CDataExchange* pDX, int id, int& value, const char* label, int minValue = INT_MIN,
         int maxValue = INT_MAX);
void Double(CDataExchange* pDX, int id, double& value, const char* label);
void TextMaxChars(CDataExchange* pDX, int id, CString& value, int maxChars, const char* label);
// Shows `message` named by `label` and fails the exchange on the control
// prepared last.
[[noreturn]] void FailLabelled(CDataExchange* pDX, const char* label, const CString& message);
} // namespace HydroDataExchange
