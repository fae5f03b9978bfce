#include "hydro/station/HydroSaveModified.h"

#include "document/CorvaneDoc.h"

bool HydroSaveModified::Ask(const Hook& hook, CCorvaneDoc& document)
{
    if (!document.IsModified())
        return true;
    return hook ? hook() : document.SaveModified() != FALSE;
}
