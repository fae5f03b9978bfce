#pragma once
// An array of 32-bit values; stored as its count and the values.

#include "base/Array.h"

class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
};
