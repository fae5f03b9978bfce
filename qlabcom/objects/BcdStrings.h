#pragma once
// The barcodes' texts by resource number: the protocols' names, the type
// name and the error boxes' texts. Registered with the shared panel.

#include "base/String.h"

namespace bcdstrings
{
constexpr UINT kCheckDigitError = 9500;
constexpr UINT kTypeName = 9501;
constexpr UINT kBarcodeError = 9502;
constexpr UINT kOcrFace = 9516;

void Register();
// The resource number of a protocol's name; 0 for none.
UINT ProtocolNameId(int protocol);
CString Load(UINT id);
} // namespace bcdstrings
