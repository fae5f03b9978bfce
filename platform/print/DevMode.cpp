#include "print/DevMode.h"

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
