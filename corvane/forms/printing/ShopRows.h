#pragma once
// The shop's rows that the PSI form's SHOP INFO and the VIP form's STORE
// INFORMATION print alike.

#include "base/String.h"

class CCorvaneDoc;
class CFormRows;

// "Name" and "Phone" as a row of their own.
void ShopNameRow(CFormRows& rows, const CCorvaneDoc& doc);
// The address, with its second line after a comma when there is one.
CString ShopAddress(const CCorvaneDoc& doc);
// "Store Code" and "E-Mail Address" as a row of their own.
void ShopCodeRow(CFormRows& rows, const CCorvaneDoc& doc);
