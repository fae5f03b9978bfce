#pragma once
// The settings of one print job that the program's code keeps in a device
// mode: which printer, orientation, copies, paper and resolution, and the
// driver's private bytes (the label printers keep their own record there).
// A job gets a copy; changing it (the forms force landscape) never changes
// the printer's defaults or a later job.

#include "base/String.h"
#include "base/WinTypes.h"

#include <vector>

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A4 = 9;

class CDevMode
{
public:
    static constexpr int kDefaultResolution = 600;

    // The printer's name (a CUPS destination, or the file printer).
    CString m_strDeviceName;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmCopies = 1;
    short dmPaperSize = DMPAPER_LETTER;
    // The sheet in portrait, tenths of a millimetre.
    short dmPaperWidth = 2159;
    short dmPaperLength = 2794;
    // Device pixels per inch the pages are laid out at.
    short dmYResolution = kDefaultResolution;
    // The driver's option value, 0 when it sets none; a label printer's
    // driver sets 2 to offer its printer's second list of media.
    short dmOptions = 0;
    std::vector<BYTE> m_driverExtra;

    // The paper size and its portrait dimensions by a known paper code;
    // false (nothing changed) for an unknown one.
    bool SetPaper(short paperSize);
    // The paper by a CUPS/IPP media name ("na_letter_8.5x11in",
    // "iso_a4_210x297mm", "Letter", "A4"); false for an unknown one.
    bool SetPaperByMediaName(const CString& media);
    // The media name CUPS knows the paper by.
    CString GetMediaName() const;

    // The page as printed (orientation applied), millimetres.
    double GetPageWidthMm() const;
    double GetPageHeightMm() const;
    bool IsLandscape() const { return dmOrientation == DMORIENT_LANDSCAPE; }
};
