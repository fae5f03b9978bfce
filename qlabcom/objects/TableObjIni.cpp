#include "objects/TableObj.h"

BOOL CTableObj::WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, int pageValue)
{
    IniSectionCounters counters;
    return WriteContentsIni(enabled, file, pageValue, counters);
}

BOOL CTableObj::WriteContentsIni(BOOL enabled, LPCSTR file, int pageValue,
                                 IniSectionCounters& counters)
{
    BOOL ok = TRUE;
    for (const auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        // An empty content has nothing to describe.
        if (content == nullptr || content->QueryState(16, 1) != 0)
            continue;
        CString section;
        switch (content->QueryState(30, pageValue))
        {
        case 0:
            continue;
        case 1:
            section.Format("Text%d", ++counters.text);
            break;
        case 2:
            section.Format("Image%d", ++counters.image);
            break;
        case 1024:
            section.Format("Barcode%d", ++counters.barcode);
            break;
        case 1026:
            section.Format("2DBarcode%d", ++counters.barcode2D);
            break;
        case 4:
            break;
        default:
            section = counters.previous;
            break;
        }
        counters.previous = section;
        if (!content->WriteIni(enabled, file, section.GetString(), pageValue))
            ok = FALSE;
    }
    return ok;
}
