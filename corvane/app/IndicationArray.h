#pragma once
// The indications of one trace, in the order the analysis found them.

#include "app/Indication.h"
#include "app/OwningObArray.h"

class CIndicationArray : public COwningObArray<CIndication>
{
    DECLARE_SERIAL(CIndicationArray)

public:
    void Serialize(CArchive& ar) override;
    void RemoveAllIndications() { RemoveAllOwned(); }
    void Copy(const CIndicationArray& source) { CopyOwned(source); }
};
