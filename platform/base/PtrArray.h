#pragma once
// An array of untyped pointers. It owns nothing and has no stored form:
// serialising it throws.

#include "base/Array.h"

class CPtrArray : public CArray<void*, void*>
{
};
