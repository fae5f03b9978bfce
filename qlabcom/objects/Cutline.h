#pragma once
// The cut positions of one layout page: positions the user placed and a cut
// interval, and from them the effective cuts that fall inside the printable
// range of the sheet and leave every piece at least as long as the printer
// can cut. The print job prints each piece as a page of its own. Lengths
// are in 1/720 inch along the feed, from the start of the label.

#include "base/DWordArray.h"
#include "base/Object.h"
#include "base/Rect.h"

#include <vector>

// What the cut line needs of its page's sheet and printer; the document
// gives it.
struct CutlineSheet
{
    // The sheet bits that turn cut marks off (0x08 and 0x10) and the one
    // that gives the sheet a minimum length (0x20).
    static constexpr DWORD kNoCuts = 0x08 | 0x10;
    static constexpr DWORD kMinimumLength = 0x20;

    bool valid = false;
    DWORD flags = 0;
    bool vertical = false;
    // The sheet prints its label as cut pieces.
    bool printsPieces = true;
    int pageLength = 0;
    int leadingMargin = 0;
    int trailingMargin = 0;
    int startOffset = 0;
    int endOffset = 0;
    int minimumLength = 0;
    // The printer's shortest feed, in its dots, and its resolution along
    // the feed.
    int minimumFeedDots = 0;
    int feedResolution = 720;
    CRect labelRect;
};

class ICutlineDocument
{
public:
    virtual ~ICutlineDocument() = default;
    // False when the document has no sheet settings to cut by.
    virtual bool GetCutlineSheet(CutlineSheet& sheet) = 0;
};

class CCutline : public CObject
{
    DECLARE_SERIAL(CCutline)

public:
    void Serialize(CArchive& ar) override;

    void SetDocument(ICutlineDocument* document) { m_pDocument = document; }
    ICutlineDocument* GetDocument() const { return m_pDocument; }
    void UpdateCuts();
    // The effective cuts; with `limit`, only the leading ones that leave a
    // last piece of at least the shortest length.
    int GetCutCount(bool limit) const;
    DWORD GetCutPosition(int index) const;
    // The piece between cut index - 1 and cut index of the label rectangle.
    CRect GetPieceRect(int index, bool limit) const;
    const std::vector<DWORD>& GetCuts() const { return m_cuts; }

    DWORD m_dwInterval = 0;
    CDWordArray m_userCuts;

private:
    bool ReadSheet(CutlineSheet& sheet) const;
    static int MinimumPiece(const CutlineSheet& sheet);

    std::vector<DWORD> m_cuts;
    ICutlineDocument* m_pDocument = nullptr;
};
