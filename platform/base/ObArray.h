#pragma once
// An array of object pointers. It owns nothing: whoever fills it deletes
// the objects. Stored as the count and each object as a tagged object
// (class tag on first use, back-reference for an object already written).

#include "base/Array.h"

class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)

public:
    void Serialize(CArchive& ar) override;
};
