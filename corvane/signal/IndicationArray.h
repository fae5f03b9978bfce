#pragma once
// The indications of one trace, in the order the analysis found them.

#include "signal/Indication.h"
#include "signal/OwningObArray.h"

class CIndicationArray : public COwningObArray<CIndication>
{
    DECLARE_SERIAL(CIndicationArray)

public:
    void Serialize(CArchive& ar) override;
    void RemoveAllIndications() { RemoveAllOwned(); }
    void Copy(const CIndicationArray& source) { CopyOwned(source); }
};
