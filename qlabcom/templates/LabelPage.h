#pragma once
// One page of a label as the label file holds it: the sheet (paper, margins,
// colours and the attached printer's name), the cut positions, the
// background and the objects. The label document with its printer lookups
// builds on this record.

#include "base/String.h"
#include "objects/BkgrObj.h"
#include "objects/Cutline.h"
#include "objects/TlObjList.h"

struct LabelSheet
{
    WORD kind = 2;
    DWORD width = 680;   // across the feed, 1/720 inch
    DWORD length = 1984; // along the feed
    RECT margins{0, 0, 0, 0};
    WORD flags = 0x0002; // continuous length
    COLORREF paperColor = 0xFFFFFF;
    COLORREF inkColor = 0;
    WORD columns = 1;
    DWORD mediaId = 0;
    DWORD theme = 0;
    DWORD modelCode = 0;
    CString printerName;

    void Serialize(CArchive& ar);
};

class LabelPage
{
public:
    explicit LabelPage(int number = 1);

    CString GetName() const;
    // The page record: header, sheet, cuts, background, objects.
    void Serialize(CArchive& ar);

    int m_nNumber;
    LabelSheet m_sheet;
    CCutline m_cuts;
    CBkgrObj m_background;
    CTlObjList m_objects;
};
