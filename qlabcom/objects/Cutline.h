#pragma once
// The cut positions of one layout page: positions the user placed and a cut
// interval. Working out the effective cuts needs the page's sheet and comes
// with the label document; the record is complete here.

#include "base/DWordArray.h"
#include "base/Object.h"

class CCutline : public CObject
{
    DECLARE_SERIAL(CCutline)

public:
    void Serialize(CArchive& ar) override;

    DWORD m_dwInterval = 0;
    CDWordArray m_userCuts;
};
