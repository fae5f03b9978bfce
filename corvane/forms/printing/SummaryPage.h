#pragma once
// The summary block at the head of every printed graph page: the shop
// header with the logo and the instrument's serial number (top left), the
// inspection as plain text (bottom left), and the result statement with
// the probe and the comment (right).
//
// The logo and the header offsets were laid out for a 300 dpi printer;
// they are scaled by the page's resolution so that the header looks the
// same on any printer.

#include "base/Rect.h"
#include "base/String.h"

#include <vector>

class CCorvaneDoc;
class CDC;

class CSummaryPage
{
public:
    // The resolution the header's pixel sizes were laid out for.
    static constexpr int kHeaderLayoutDpi = 300;
    static constexpr int kLogoWidth = 467;
    static constexpr int kLogoHeight = 145;
    static constexpr int kSerialBandLeft = 516;
    static constexpr int kFirstLineTop = 185;

    // Result statement texts (string table ids).
    static constexpr UINT IDS_RESULT_PASS = 61447;
    static constexpr UINT IDS_RESULT_FAIL = 61448;
    static constexpr UINT IDS_RESULT_FAIL_ACTION = 61449;
    static constexpr UINT IDS_RESULT_NOT_DETERMINED = 61450;
    // The statements of a cylinder the hydro station rejected or condemned.
    static constexpr const char* kRejectedStatement =
        "REJECTED - This cylinder was rejected at its inspection. It must not be filled or "
        "returned to service until corrective action has been performed and it has passed a new "
        "inspection.";
    static constexpr const char* kCondemnedStatement =
        "CONDEMNED - This cylinder was condemned at its inspection. It must be removed from "
        "service and must not be filled.";

    explicit CSummaryPage(CCorvaneDoc* document = nullptr) : m_pDocument(document) {}
    void SetDocument(CCorvaneDoc* document) { m_pDocument = document; }

    void DrawSummaryPage(CDC& dc, int left, int top, int right, int bottom);
    void DrawShopHeader(CDC& dc, CRect rect);
    void DrawTextReport(CDC& dc, CRect rect);
    void DrawResultStatement(CDC& dc, CRect rect);

    // The texts the panes draw.
    static CString BuildTextReport(const CCorvaneDoc& doc, const CString& title);
    static CString BuildResultStatement(const CCorvaneDoc& doc);
    // The shop lines under the logo, in order (bold first).
    static std::vector<CString> BuildShopLines(CCorvaneDoc& doc);

    // Registers the statement texts in the program's string table (once).
    static void RegisterStrings();

private:
    // The statement of a cylinder entered at the hydro station, by the
    // station's result codes.
    static CString HydroStationStatement(const CCorvaneDoc& doc);
    static void Shrink(CDC& dc, CRect& rect);
    static int ScaleHeader(CDC& dc, int pixels);

    CCorvaneDoc* m_pDocument;
};
