#pragma once
// The data exchange the hydro entry dialogs share. A refused value shows its
// message as it stands (with the exclamation icon) and fails the exchange on
// its control, which keeps the focus and so tells the operator which field
// it is.

#include "base/String.h"

#include <climits>

class CDataExchange;

namespace HydroDataExchange
{
constexpr const char* kBlankFieldMessage = "The field cannot be blank.";

// A mandatory text of an edit or a combo box: trimmed when read and refused
// when it is then empty.
void TextNotBlank(CDataExchange* pDX, int id, CString& value, bool combo);

// The standard exchanges of numbers and lengths, with the standard messages
// ("Please enter an integer."). An integer outside `minValue` to `maxValue`
// gets the range message.
void Int(CDataExchange* pDX, int id, int& value, int minValue = INT_MIN, int maxValue = INT_MAX);
void Double(CDataExchange* pDX, int id, double& value);
void TextMaxChars(CDataExchange* pDX, int id, CString& value, int maxChars);
// Shows `message` and fails the exchange on the control prepared last.
[[noreturn]] void Fail(CDataExchange* pDX, const CString& message);
} // namespace HydroDataExchange
