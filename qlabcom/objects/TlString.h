#pragma once
// One run of text in one font, the unit of a text object's lines: 16-bit
// character codes (a double-byte character is one code), its font, rotation
// and writing direction, and optionally an embedded object (a symbol picture
// or a nested text) that the run stands for. Measuring and drawing the run
// come with the font layer; the record is complete here.

#include "base/WordArray.h"
#include "objects/FontRecord.h"
#include "text/LabelFont.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDC;
class CTlObj;

class CTlString : public CWordArray
{
    DECLARE_SERIAL(CTlString)

public:
    static constexpr int kRecordVersion = 200;

    CTlString();
    explicit CTlString(const FontRecord& font);
    ~CTlString() override;

    void Serialize(CArchive& ar) override;
    // A whole copy of another run: its characters, font, settings and
    // layout, and a copy of the object it stands for.
    void Assign(const CTlString& other);

    // Inserts 8-bit text, one code per character (13 ends a paragraph; a
    // double-byte character of the font's code page is one code).
    void InsertText(int position, const CString& text);
    CString GetText() const;
    // 1 when the last character is a carriage return, 2 for the paragraph
    // end flag, else 0.
    int EndsParagraph() const;
    void SetRotation(int tenths);
    CTlObj* GetEmbeddedObject() const { return m_pEmbedded.get(); }
    void SetEmbeddedObject(std::unique_ptr<CTlObj> object);

    // The LOGFONT of the run: escapement from the rotation (clockwise on
    // the label, counter-clockwise for the font), the "@" face of a vertical
    // multi-byte run.
    LOGFONT BuildLogFont() const;
    void SetCharSize(int width, int size);
    // Takes a font; a text the run stands for takes it too, on every one
    // of its runs, and lays itself out again, so that a font chosen for a
    // selection reaches the text as it reaches the characters around it.
    void SetFont(const FontRecord& font);
    // Lays the run out: per-character advances, advance, ascent, line
    // height and overhangs, with effect margins and underline room.
    void Measure();
    // The margins an effect draws beyond the glyphs, turned with the run
    // (left, top, right, bottom).
    RECT GetEffectMargins(int unit) const;
    // The room the effect's margins and an underline add to the measured
    // run.
    void AddEffectRoom(const LabelFontMetrics& tm);
    // 2 for sara am (211) in a horizontal run of a Thai face with glyph
    // processing, 1 for a character shaped into the one before it (a mark),
    // else 0.
    int ContinuesCluster(int index) const;
    // A fixed-pitch face, not italic, that the run does not ask to measure
    // by its ink: each character's box is its cell, from its start to its
    // advance.
    bool BoxesByCells() const;
    bool IsSingleByteVertical() const;
    // The escapement of the line in tenths of a degree.
    int GetLineAngle() const;
    // Places the run's baseline start for an effective angle of the text
    // (0, 90, 180, 270) within `box`: x along the lines, y across them.
    void SetOrigin(int angle, const RECT& box, int x, int y);
    void MoveBy(int dx, int dy);
    // Replaces the per-character extra advances (justified and spread
    // lines) and the measured advances with them, without measuring again.
    void SetExtraAdvances(const std::vector<int>& extras);
    // Scales the font so that the run's ink width and line height fit the
    // box: three proportional passes, then (unless `proportionalOnly`)
    // single steps; neither the size nor lfWidth goes below 10.
    void FitToBox(int width, int height, bool proportionalOnly);
    // FitToBox without the proportional-only exit for a run that stands for
    // a text object: the text takes the run's font after every change and
    // lays itself out again as a fixed frame, its own text-control settings
    // given back at the end. With `maxSize` above 0 only the size is fitted,
    // never above `maxSize`, and lfWidth stays as it is.
    void FitToBoxWithObject(int width, int height, int maxSize);
    // Places a measured run so that the middle of its advance (with
    // `byGlyphBox`, of its first glyph's box) lies on its baseline at
    // (x, y), the line turned by the run's rotation: the centred placing of
    // single characters.
    void PlaceBaselineCentre(double x, double y, bool byGlyphBox = false);
    // Places a measured run at the reference point (x, y) as its text
    // alignment (m_nTextAlign) asks, the line turned by the run's rotation;
    // with `centreInk` a centred run is centred by its ink, not its
    // advance.
    void PlaceAligned(double x, double y, bool centreInk = false);
    // Draws the glyphs with the run's effect, then underline and strike-out.
    void Draw(CDC* dc, UINT flags) const;
    // Draws the first character alone from its outline with the effect's
    // outline rules, without underline or strike-out: a character of
    // decorative text, its run placed by PlaceBaselineCentre.
    void DrawCentredGlyph(CDC* dc, UINT flags) const;
    // Draws every character from its outline with the effect's outline
    // rules, the effect's unit `unit` label units turned into device units
    // (at least one), without underline or strike-out: text set along a
    // path.
    void DrawOutlines(CDC* dc, UINT flags, int unit) const;
    // Draws the effect-14615 frame around the run.
    void DrawFrameEffect(CDC* dc, UINT flags) const;

    // The run's ink measured afresh, relative to its start on the baseline
    // before any rotation (x along the line, y down): each character's box
    // grown by the effect margins, and 8 more on the right.
    RECT GetExtent();
    // One character's box on the same terms, grown by 4 on either side. A
    // character's box is its glyphs' ink, or its cell (BoxesByCells).
    RECT GetCharBox(int index) const;
    // A character other than a space (either kind) or a carriage return.
    bool HasVisibleText() const;
    // The full-width space of the double-byte code page (its string
    // resource 14022). It is also the stand-in for characters the font
    // cannot show: a run of nothing but stand-ins and spaces shows nothing.
    static constexpr WORD kDoubleByteSpace = 0x8140;
    static constexpr WORD kReplacementChar = kDoubleByteSpace;
    // A space of either width: justified lines share their spare width
    // among these, and numbering counts them as blanks.
    static bool IsSpace(WORD code) { return code == 32 || code == kDoubleByteSpace; }
    // The flattening tolerance of glyph outlines in 1/64 device units,
    // from the profile ("Font", "FontPixelUnit", 64), held to 1 ... 64.
    static int FontPixelUnit();
    static int ClampPixelUnit(int value);
    // Monochrome output (flag 0x20) on a device whose viewport is not
    // square widens a set width by the viewport's aspect.
    static void AdjustWidthForAspect(const CDC* dc, UINT flags, LOGFONT& font);
    void ClearAspectCorrection() { m_nAspectCorrection = 0; }
    // Monochrome output with an aspect correction, or direct printing
    // (flag 0x200) of any face but the plain and inverted ones without a
    // correction, draws the glyphs as outlines rather than as text.
    bool NeedsOutlines(UINT flags) const;
    // The scale the aspect correction gives the glyphs along x and y on
    // this device (1 on both when it does not apply).
    void AspectScale(const CDC* dc, UINT flags, double& sx, double& sy) const;

    FontRecord m_font;
    int m_nTextAlign = 24;
    int m_nRotation = 0;
    int m_bVertical = 0;
    COLORREF m_crBack = RGB(255, 255, 255);
    int m_bParagraphEnd = 0;
    int m_nSpacing = 0;
    // Non-zero: a fixed-pitch face is measured by its ink like any other.
    int m_bNoFixedPitchAdjust = 0;
    int m_nAspectCorrection = 0;
    // Set by a text object loaded from a record older than its spacing rule.
    int m_bLegacySpacing = 0;

    // Layout, in label units.
    int m_x = 0;
    int m_y = 0;
    int m_nAdvance = 0;
    int m_nLineHeight = 0;
    int m_nAscent = 0;
    int m_nLeftOverhang = 0;
    int m_nRightOverhang = 0;
    int m_nEffectUnit = 1;
    int m_nNaturalAveWidth = 0;
    int m_nPlacementOffset = 0;
    // The run ends a line the wrapping layout broke (1), or a free segment
    // of a line that flows around obstacles (2).
    int m_bWrapEnd = 0;
    // Room left free above the line this run begins (bands skipped for
    // obstacles).
    int m_nLineSkip = 0;
    // When set, a vertical run keeps upright Latin forms.
    const void* m_pUpright = nullptr;
    // The text metrics of the run's font at the last measurement.
    LabelFontMetrics m_textMetrics;
    std::vector<int> m_charAdvances;
    std::vector<int> m_extraAdvances;

private:
    // Character i's box relative to its start on the baseline.
    GlyphBox CharBox(size_t i) const;
    // The width the glyphs' ink takes; a blank run's advance stands for it.
    int InkWidth() const;
    // Three proportional passes, then (unless `proportionalOnly`) single
    // steps, neither value going below 10; with `maxSize` above 0 only the
    // size moves, never above it. `afterChange` runs after each change.
    void Fit(int width, int height, bool proportionalOnly, int maxSize,
             const std::function<void()>& afterChange);
    struct Placed
    {
        std::vector<ShapedGlyph> glyphs;
    };
    // The glyph origin of character i, in label units.
    void CharOrigin(size_t i, double pen, double& x, double& y) const;
    // Calls `append` with the glyphs of each of the first `characters`
    // characters and its origin moved by (dx, dy); nothing without a font.
    void ForEachCharGlyphs(
        double dx, double dy,
        const std::function<void(const std::vector<ShapedGlyph>&, double, double)>& append,
        size_t characters = SIZE_MAX) const;
    void AppendGlyphs(cairo_t* cr, double dx = 0, double dy = 0) const;
    // AppendGlyphs with each character's outline flattened on its own, so
    // that a long run is never cut short by the polygon buffer.
    void AppendFlattenedGlyphs(cairo_t* cr, double dx = 0, double dy = 0,
                               size_t characters = SIZE_MAX) const;
    // How DrawFace draws: the first `characters` characters, as outlines
    // or as the renderer the effect picks, with or without underline and
    // strike-out; `size` is the effect's unit and `step` the label units
    // one of its units takes.
    struct FaceStyle
    {
        size_t characters = SIZE_MAX;
        bool outlines = false;
        bool lines = true;
        int size = 6;
        double step = 1;
    };
    void DrawFace(CDC* dc, UINT flags, const FaceStyle& style) const;
    void DrawLines(cairo_t* cr, COLORREF color) const;
    // Draws the glyphs (`paint`) through stripes 6 device units thick every
    // 18, across the baseline's axis.
    void DrawStripes(CDC* dc, cairo_t* cr, const std::function<void()>& paint) const;
    // Scales the user space by (sx, sy) along the device's axes about the
    // point (x, y).
    static void ScaleAboutOrigin(cairo_t* cr, double x, double y, double sx, double sy);
    // Draws the glyphs as the target's text (the text renderer).
    void ShowGlyphs(cairo_t* cr, bool antialias) const;

    std::unique_ptr<CTlObj> m_pEmbedded;
    std::shared_ptr<CLabelFont> m_pLabelFont;
    std::vector<Placed> m_placed;
    std::vector<int> m_clusterJoin;
    std::u32string m_unicode;
};
