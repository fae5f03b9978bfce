/*
 * Writes each cell's content to the INI export as a section of its own. The section is named after
 * the content's kind, with a per-kind counter kept in the shared context, so numbering continues
 * across tables.
 */
#include "objects/TableObj.h"

BOOL CTableObj::WriteIni(BOOL enabled, LPCSTR file, LPCSTR, IniExportContext& context)
{
    BOOL ok = TRUE;
    for (const auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        // An empty content has nothing to describe.
        if (content == nullptr || content->QueryState(16, 1) != 0)
            continue;
        CString section;
        // Kind 0 is skipped, kind 4 gets an empty section name, and any unlisted kind reuses the
        // previous section's name.
        switch (content->QueryState(30, context.pageValue))
        {
        case 0:
            continue;
        case 1:
            section.Format("Text%d", ++context.text);
            break;
        case 2:
            section.Format("Image%d", ++context.image);
            break;
        case 1024:
            section.Format("Barcode%d", ++context.barcode);
            break;
        case 1026:
            section.Format("2DBarcode%d", ++context.barcode2D);
            break;
        case 4:
            break;
        default:
            section = context.previous;
            break;
        }
        context.previous = section;
        // A failing content makes the result FALSE, but the remaining contents are still written.
        if (!content->WriteIni(enabled, file, section.GetString(), context))
            ok = FALSE;
    }
    return ok;
}
