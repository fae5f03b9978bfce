#pragma once
// One line of text set along the outline of a shape (ellipse, rectangle,
// line, arch or wave), between a base shape and an optional top shape.

#include "base/WordArray.h"
#include "objects/FontObj.h"

#include <memory>
#include <vector>

class CTlObjList;
class CTlString;

class CArrangeObj : public CFontObj
{
    DECLARE_SERIAL(CArrangeObj)

public:
    static constexpr WORD kRecordVersion = 100;
    // The spec used when a descriptor names no arrangement for a field:
    // characters inside the shape, standing on its outline shrunk by one
    // character height.
    static constexpr const char* kDefaultSpec = ",0,0,100,0";

    CArrangeObj();
    ~CArrangeObj() override;

    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x13F; }
    CString GetText() const override;
    void SetText(const CString& text, int index = 0) override;
    BOOL MoveBy(int dx, int dy) override;
    BOOL SetRect(const RECT& rect) override;
    BOOL SetRotation(int degrees) override;
    void Draw(CDC* dc, UINT flags) override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    CTlObj* Clone() const override;
    void RestoreSavedFont() override;
    // Flag 8: the spacing.
    int GetTextSetting(int flag) const override { return flag == 8 ? m_nSpacing : 0; }
    // Code 512 with flag 8 sets the spacing.
    BOOL ApplyTextSetting(UINT code, int flag, int value) override;

    // The shape-editing mode (2) has handles on the shapes: the points of a
    // line or arch, the level handles of a wave, one corner of an ellipse or
    // rectangle; the base shape's first, then the top shape's. The view
    // marks the object it edits this way with state byte 2, so that a
    // dragged handle goes to the shape.
    int GetHandleCount(int mode) const override;
    POINT GetHandlePoint(int handle, int mode) const override;
    BOOL MoveHandleTo(int handle, int x, int y) override;
    // The outlines of the paths the text follows, placed in `rect` as they
    // lie in the object.
    void DrawShape(CDC* dc, const RECT& rect) override;
    // The base's tracking, with what the handle moves put back exactly.
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    // An object is hit where its base path's bounds are.
    BOOL Intersects(const RECT& rect) const override;
    // Handles as the view shows them, squares of 8 device pixels; in the
    // shape-editing mode yellow.
    void DrawHandles(CDC* dc, int mode) const override;
    // The bounding rectangle of the base path (for an ellipse only the arc
    // from start to end).
    CRect GetPathBounds() const;

    // Takes a font record. A text with double-byte characters keeps its
    // font unless the new one is a multi-byte one; the object's size stays.
    void SetFont(const FontRecord& font);
    // The masked font change, the glyph flag following the character set.
    BOOL ChangeFont(UINT code, int mask, const FontRecord& font) override;
    // The shapes belong to the same document.
    void SetDocument(ILabelDocument* doc) override;

    // Looks for "<Arrange>=" tags naming `index` in `text` and adds one
    // object per tag, made from `source` with the tag's spec, to `list`;
    // without any tag one object with the default spec. The answer is the
    // number of objects added.
    static int ScanArrangeTags(CTlObjList& list, int index, const CString& text,
                               const CTlObj* source);
    // A hollow ellipse without pen marks a field that is arranged text.
    static bool IsArrangeFieldObject(const CTlObj* object);

    // Takes place, rotation, text or shape from an art text, polygon or
    // rectangle.
    void InitFrom(const CTlObj* source);
    // Applies a comma-separated spec (mode, offset, width, spacing, start,
    // end, flag, text, face, italic, bold, size, effect, reverse).
    void ApplyArrangeSpec(const CString& spec);
    // Makes the default base and top shapes of the kind.
    void MakeDefaultShapes();

    // A frame in per cent of the object's rectangle onto the label, turned
    // with the object, and back.
    CRect FrameToRect(const CRect& frame) const;
    CRect RectToFrame(const CRect& rect) const;

    // One drawn cluster: its first character, character count, point on
    // the base path (baseline centre), escapement (tenths, counter-
    // clockwise) and height.
    struct Placed
    {
        int first = 0;
        int count = 1;
        double x = 0;
        double y = 0;
        int angle = 0;
        int height = 0;
    };
    // Lays the text out along the base path; the clusters as drawn.
    std::vector<Placed> LayOut();
    int GetBandHeight() const;

    std::unique_ptr<CTlObj> m_pBaseShape;
    CRect m_baseFrame;
    std::unique_ptr<CTlObj> m_pTopShape;
    CRect m_topFrame;
    int m_bReverse = 0;
    CWordArray m_text;
    FontRecord m_arrangeFont;
    int m_nKind = 0;
    int m_nWidth = 100;
    int m_nSpacing = 0;
    int m_nMode = 0;
    int m_nOffset = 0;
    int m_nStart = 0;
    int m_nEnd = 100;
    int m_nFlag = 1;
    int m_bResizeMark = 0;
    int m_bGuides = 0;
    int m_nWantedSpacing = 0;

private:
    // The shape and its own handle number for a shape-editing handle.
    bool HasDoubleByteText() const;
    // Double-byte text in a single-byte font: the object takes the stored
    // multi-byte font.
    void TakeMultiByteFontForText();
    CTlObj* ShapeOfHandle(int handle, int& own) const;
    int ShapeHandleCount() const;
    bool IsThai() const;
    // A point on a path and the direction of the text there (escapement in
    // tenths of a degree).
    struct PathPoint
    {
        double x = 0;
        double y = 0;
        int direction = 0;
    };
    // Kind 2 positions are degrees clockwise from the top; the others a
    // fraction of the outline's length.
    PathPoint PointOn(const CTlObj* shape, double position) const;
    std::vector<POINT> Outline(const CTlObj* shape) const;
    double PathLength(const CTlObj* shape) const;
    // The distance along the ellipse from the start, as degrees.
    double DegreesAt(double distance) const;
    std::vector<double> EllipseSteps() const;
    // The font of a character `height` high, its width from the band
    // height the layout measured with, so that advances stay as laid out.
    FontRecord RunFont(int height, int bandHeight) const;
    void PlaceShapes();

    std::unique_ptr<CTlString> MeasureText(int height) const;
};
