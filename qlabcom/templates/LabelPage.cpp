/*
 * Reads and writes one label page's record through a CArchive. LabelPage::Serialize writes or
 * checks a header, then passes the same archive to the sheet, cuts, background and object list in
 * that fixed order, so reading must mirror writing step for step. LabelSheet::Serialize stores
 * version 1 and, on load, also accepts version 0.
 */
#include "templates/LabelPage.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

namespace
{
constexpr WORD kMagic = 0x544C;
constexpr WORD kSheetVersion = 1;
constexpr WORD kPageVersion = 1;
constexpr DWORD kUnitsPerInch = 720;
} // namespace

void LabelSheet::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        ar << kSheetVersion << kUnitsPerInch << kind << width << length;
        StoreRect(ar, margins);
        ar << flags << static_cast<DWORD>(paperColor) << static_cast<DWORD>(inkColor) << columns
           << mediaId << theme << DWORD{0} << DWORD{0} << DWORD{0} << modelCode << printerName;
        return;
    }
    const WORD version = LoadWord(ar);
    if (version > 1)
        ThrowBadIndex(ar);
    // The units-per-inch value is read and dropped; storing always writes 720.
    LoadDword(ar);
    kind = LoadWord(ar);
    width = LoadDword(ar);
    length = LoadDword(ar);
    margins = LoadRect(ar);
    flags = LoadWord(ar);
    paperColor = LoadDword(ar);
    inkColor = LoadDword(ar);
    if (version == 1)
    {
        columns = LoadWord(ar);
        mediaId = LoadDword(ar);
        theme = LoadDword(ar);
        LoadDword(ar);
        LoadDword(ar);
        LoadDword(ar);
    }
    else
    {
        columns = 1;
        mediaId = 0;
        LoadDword(ar);
    }
    modelCode = LoadDword(ar);
    ar >> printerName;
}

LabelPage::LabelPage(int number) : m_nNumber(number) {}

CString LabelPage::GetName() const
{
    CString name;
    name.Format("Sheet%d", m_nNumber);
    return name;
}

void LabelPage::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        ar << kMagic << kPageVersion << CString() << GetName();
    }
    else
    {
        if (LoadWord(ar) != kMagic || LoadWord(ar) != kPageVersion)
            ThrowBadIndex(ar);
        // The spare string and the stored name are dropped; GetName rebuilds the name from
        // m_nNumber.
        CString spare;
        CString name;
        ar >> spare >> name;
    }
    m_sheet.Serialize(ar);
    m_cuts.Serialize(ar);
    m_background.Serialize(ar);
    m_objects.Serialize(ar);
}
