#pragma once
// An array of strings; stored as its count and the strings.

#include "base/Array.h"

class CStringArray : public CArray<CString, const CString&>
{
    DECLARE_SERIAL(CStringArray)
};
