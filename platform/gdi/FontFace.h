#pragma once
// A font as this layer draws it: the Windows face name of a LOGFONT turned
// into a fontconfig family list (the faces the program names resolve to
// metric-compatible ones: Arial and MS Sans Serif to Liberation Sans, Times
// New Roman to Liberation Serif, Courier New and Courier to Liberation
// Mono), its weight and slant, and its metrics relative to the em, measured
// once through Pango. Sizes follow the Windows height rule: a negative
// height is the character height (the em), a positive one the cell height
// (ascent plus descent).

#include "gdi/GdiTypes.h"

#include <pango/pango.h>

#include <memory>
#include <string>

class CFontFace
{
public:
    // The face for a LOGFONT's name, weight, italic flag and pitch and
    // family; faces are shared and cached.
    static std::shared_ptr<const CFontFace> Resolve(const LOGFONT& font);

    // The fontconfig family list for a Windows face name and pitch and
    // family byte ("Arial" -> "Arial,Liberation Sans,sans-serif").
    static std::string FamilyList(const char* faceName, BYTE pitchAndFamily);

    const std::string& GetFamily() const { return m_family; }
    PangoWeight GetWeight() const { return m_weight; }
    PangoStyle GetStyle() const { return m_style; }

    // Em-relative metrics.
    double GetAscent() const { return m_ascent; }
    double GetDescent() const { return m_descent; }
    double GetLineGap() const { return m_lineGap; }
    double GetAverageCharWidth() const { return m_averageCharWidth; }
    double GetMaxCharWidth() const { return m_maxCharWidth; }

    // The em in device pixels for a LOGFONT height already turned into
    // device pixels (sign kept); 0 asks for the default size.
    double EmForHeight(double deviceHeight) const;

    // A new description at `em` device pixels (the caller frees it).
    PangoFontDescription* NewDescription(double em) const;

    CFontFace(std::string family, PangoWeight weight, PangoStyle style);

private:
    void Measure();

    std::string m_family;
    PangoWeight m_weight;
    PangoStyle m_style;
    double m_ascent = 0.905;
    double m_descent = 0.212;
    double m_lineGap = 0.033;
    double m_averageCharWidth = 0.44;
    double m_maxCharWidth = 1.0;
};
