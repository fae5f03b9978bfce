#pragma once
// A label with a triangle and a line turned a quarter and a Japanese era
// date (Reiwa 3, March 4th) in a Shift-JIS face, written as a label file.

#include "gdi/GdiConstants.h"
#include "objects/DateTimeObj.h"
#include "objects/PolyObj.h"
#include "objects/TlPanel.h"
#include "server/TlDoc.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace turnedshapes
{
inline const CRect kDateBox(200, 1200, 2600, 1440);

inline FontRecord Gothic(int size)
{
    FontRecord font;
    std::strcpy(font.lf.lfFaceName, "IPAGothic");
    font.lf.lfCharSet = 128;
    font.lf.lfWeight = 400;
    font.SetSize(size);
    return font;
}

inline std::unique_ptr<CPolyObj> Poly(int type, std::initializer_list<POINT> points, COLORREF fill)
{
    auto poly = std::make_unique<CPolyObj>();
    poly->m_nPolyType = type;
    poly->m_logpen = {PS_SOLID, {12, 12}, RGB(0, 0, 0)};
    poly->m_logbrush = {BS_SOLID, fill, 0};
    for (const POINT& p : points)
        poly->AddPointAndRecalc(p);
    return poly;
}

// A right triangle with its right angle top left and a line across, each
// turned a quarter clockwise (the triangle's right angle goes top right,
// the line stands upright about x = 1600 from y = 100 to 900), and the
// date.
inline bool WriteLabel(const std::string& file)
{
    CTlPanel::ResetPanels();
    CTlDoc document;
    document.OnNewDocument();
    CLayoutPage& page = document.GetCurrentPage();
    page.m_sheet.m_nWidth = 2160;
    page.m_sheet.m_nLength = 2880;
    page.m_background.m_rect = page.m_sheet.GetPaperRect();

    auto triangle = Poly(0, {{300, 300}, {900, 300}, {300, 700}}, RGB(220, 0, 0));
    auto line = Poly(2, {{1200, 500}, {2000, 500}}, 0);
    if (!triangle->SetRotation(90) || !line->SetRotation(90))
        return false;
    page.m_objects.AddTail(triangle.release());
    page.m_objects.AddTail(line.release());

    auto date = std::make_unique<CDateTimeObj>();
    date->m_rect = kDateBox;
    date->m_font = Gothic(240);
    date->m_settings.formatId = 13005;
    date->m_settings.year = 2021;
    date->m_settings.month = 3;
    date->m_settings.day = 4;
    page.m_objects.AddTail(date.release());
    return document.OnSaveDocument(file.c_str()) != FALSE;
}
} // namespace turnedshapes
