#pragma once
// An array of bytes; stored as its count and the bytes.

#include "base/Array.h"

class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
};
