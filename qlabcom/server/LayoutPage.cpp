/*
 * Builds a numbered page whose background starts as the sheet's paper rectangle, and reads or
 * writes the page record: a header with magic, version, an empty spare string and the name, then
 * sheet, cuts, background and objects in that order.
 */
#include "server/LayoutPage.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

CLayoutPage::CLayoutPage(int number) : m_nNumber(number)
{
    // The background covers the label (the length runs along x).
    m_background.m_rect = m_sheet.GetPaperRect();
}

CString CLayoutPage::GetName() const
{
    CString name;
    name.Format("Sheet%d", m_nNumber);
    return name;
}

void CLayoutPage::SerializeHeader(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        ar << kMagic << kVersion << CString() << GetName();
        return;
    }
    // A wrong magic or version throws; the name read back is dropped, so the number stays the
    // caller's.
    if (LoadWord(ar) != kMagic || LoadWord(ar) != kVersion)
        ThrowBadIndex(ar);
    CString spare;
    CString name;
    ar >> spare >> name;
}

void CLayoutPage::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    m_sheet.Serialize(ar);
    m_cuts.Serialize(ar);
    m_background.Serialize(ar);
    m_objects.Serialize(ar);
}
