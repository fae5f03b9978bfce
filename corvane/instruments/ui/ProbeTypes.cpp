/*
 * Registers the not-selected entry, then each listed type's name under its string number.
 */
#include "instruments/ui/ProbeTypes.h"

#include "base/StringTable.h"

void ProbeTypes::RegisterNames()
{
    AfxRegisterStrings({{kNotSelected, kNotSelectedName}});
    for (const CProbeTypeName& type : kList)
        AfxRegisterStrings({{static_cast<UINT>(type.m_nStringId), type.m_pszName}});
}
