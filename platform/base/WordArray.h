#pragma once
// An array of 16-bit values; stored as its count and the values.

#include "base/Array.h"

class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
};
