#pragma once
// The settings of one print job that the program's code keeps in a device
// mode: which printer, orientation, copies, paper and resolution, and the
// driver's private bytes (the label printers keep their own record there).
// A job gets a copy; changing it (the forms force landscape) never changes
// the printer's defaults or a later job.

#include "base/String.h"
#include "base/WinTypes.h"
#include "gdi/DeviceCaps.h"

#include <vector>

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A4 = 9;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;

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
    // The resolution across (dots per inch) when the job chose one of the
    // printer's several, with dmYResolution along; 0 leaves it to the
    // printer.
    short dmPrintQuality = 0;
    // Colour or monochrome printing (DMCOLOR_); 0 leaves it to the
    // printer's own default.
    short dmColor = 0;
    // The driver's option value, 0 when it sets none; a label printer's
    // driver sets 2 to offer its printer's second list of media.
    short dmOptions = 0;
    std::vector<BYTE> m_driverExtra;
    // What the printer cannot print at the sheet's edges, hundredths of a
    // millimetre (CUPS' unit), as the sheet is fed: left, top, right,
    // bottom. 0 for a job that may draw to the edges.
    int m_nMargins[4] = {0, 0, 0, 0};
    // Where a printer names no printable area, a quarter inch at every
    // edge: what nearly every office printer can print inside.
    static constexpr int kDefaultMargin = 635;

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

    void SetMargins(int left, int top, int right, int bottom);
    // The margins of the page as printed, millimetres: left, top, right,
    // bottom. A landscape page is the sheet turned a quarter to the left
    // (its top edge at the page's left).
    void GetPageMarginsMm(double margins[4]) const;
    // The page as a print job draws on it: the device's pixels cover the
    // printable area, whose top left is the drawing's origin, as a
    // printer's device context has it.
    CDeviceCaps GetPageCaps() const;
};
