/*
 * Adapts the document's current page to the preview source interface: paper rectangle, drawing and
 * object list.
 */
#include "windows/DocPreviewSource.h"

#include "server/TlDoc.h"

CRect CDocPreviewSource::GetPageRect()
{
    return m_document.GetCurrentPage().m_sheet.GetPaperRect();
}

void CDocPreviewSource::DrawPage(CDC* dc)
{
    m_document.DrawObjects(dc, nullptr, 0);
}

CTlObjList& CDocPreviewSource::GetObjects()
{
    return m_document.GetCurrentPage().m_objects;
}
