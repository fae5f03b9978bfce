#pragma once
// One layout page: its sheet, object list, background, undo history, cut
// positions, name ("Sheet%d") and number. The page owns its objects.

#include "base/String.h"
#include "objects/BkgrObj.h"
#include "objects/Cutline.h"
#include "objects/TlObjList.h"
#include "server/LayoutSheet.h"
#include "server/UndoHistory.h"

class CArchive;

class CLayoutPage
{
public:
    static constexpr WORD kMagic = 0x544C;
    static constexpr WORD kVersion = 1;

    explicit CLayoutPage(int number = 1);

    // Header, sheet, cut positions, background, objects.
    void Serialize(CArchive& ar);
    void SerializeHeader(CArchive& ar);
    CString GetName() const;
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }

    CLayoutSheet m_sheet;
    CTlObjList m_objects;
    CBkgrObj m_background;
    CUndoHistory m_undo;
    CCutline m_cuts;

private:
    int m_nNumber;
};
