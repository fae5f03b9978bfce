#include "print/DevMode.h"

#include <algorithm>
#include <cstring>

namespace
{

struct Paper
{
    short code;
    short width;  // tenths of a millimetre
    short length; // tenths of a millimetre
    const char* media;
    const char* shortName;
};

constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794, "na_letter_8.5x11in", "Letter"},
    {DMPAPER_LEGAL, 2159, 3556, "na_legal_8.5x14in", "Legal"},
    {DMPAPER_A4, 2100, 2970, "iso_a4_210x297mm", "A4"},
};

} // namespace

bool CDevMode::SetPaper(short paperSize)
{
    for (const Paper& paper : kPapers)
        if (paper.code == paperSize)
        {
            dmPaperSize = paper.code;
            dmPaperWidth = paper.width;
            dmPaperLength = paper.length;
            return true;
        }
    return false;
}

bool CDevMode::SetPaperByMediaName(const CString& media)
{
    for (const Paper& paper : kPapers)
        if (media.CompareNoCase(paper.media) == 0 || media.CompareNoCase(paper.shortName) == 0)
            return SetPaper(paper.code);
    return false;
}

CString CDevMode::GetMediaName() const
{
    for (const Paper& paper : kPapers)
        if (paper.code == dmPaperSize)
            return paper.media;
    // A paper of the printer's own (a label printer's tape or die-cut
    // label) goes by its size: named as Letter, a driver would place the
    // label on a letter sheet.
    if (dmPaperWidth > 0 && dmPaperLength > 0)
    {
        CString custom;
        custom.Format("Custom.%gx%gmm", dmPaperWidth / 10.0, dmPaperLength / 10.0);
        return custom;
    }
    return kPapers[0].media;
}

double CDevMode::GetPageWidthMm() const
{
    return (IsLandscape() ? dmPaperLength : dmPaperWidth) / 10.0;
}

double CDevMode::GetPageHeightMm() const
{
    return (IsLandscape() ? dmPaperWidth : dmPaperLength) / 10.0;
}

void CDevMode::SetMargins(int left, int top, int right, int bottom)
{
    m_nMargins[0] = left;
    m_nMargins[1] = top;
    m_nMargins[2] = right;
    m_nMargins[3] = bottom;
}

void CDevMode::GetPageMarginsMm(double margins[4]) const
{
    // Turned a quarter to the left: the sheet's top edge is the page's
    // left, its right edge the page's top, and so on round.
    static constexpr int kPortrait[4] = {0, 1, 2, 3};
    static constexpr int kLandscape[4] = {1, 2, 3, 0};
    const int* order = IsLandscape() ? kLandscape : kPortrait;
    for (int i = 0; i < 4; ++i)
        margins[i] = std::max(0, m_nMargins[order[i]]) / 100.0;
}

CDeviceCaps CDevMode::GetPageCaps() const
{
    double margins[4];
    GetPageMarginsMm(margins);
    return CDeviceCaps::Page(GetPageWidthMm(), GetPageHeightMm(), dmYResolution, margins[0],
                             margins[1], margins[2], margins[3]);
}
