/*
 * The indications are archived through the owning array, with trailer number 2.
 */
#include "signal/IndicationArray.h"

IMPLEMENT_SERIAL(CIndicationArray, CObArray, 2)

void CIndicationArray::Serialize(CArchive& ar)
{
    SerializeOwned(ar, 2);
}
