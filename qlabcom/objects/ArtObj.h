#pragma once
// Decorative text: the characters of one short text laid out one by one in
// a band between two guide curves, each scaled to the band's height at its
// place and turned to follow the guide.

#include "objects/FontObj.h"
#include "objects/TlString.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

class CArtObj : public CFontObj
{
    DECLARE_SERIAL(CArtObj)

public:
    static constexpr DWORD kRecordVersion = 1;
    static constexpr int kMaxChars = 100;
    // The size the characters are measured at.
    static constexpr int kMeasureSize = 480;

    CArtObj();
    ~CArtObj() override;

    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x12D; }
    CString GetText() const override { return m_strArtText; }
    void SetText(const CString& text, int) override;
    int GetHandleCount(int mode) const override;
    POINT GetHandlePoint(int handle, int mode) const override;
    BOOL MoveHandleTo(int handle, int x, int y) override;
    // The base's tracking, with what the handle moves put back exactly.
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    // Stored normalised; the layout is made again.
    BOOL SetRect(const RECT& rect) override;
    // Stores the field and marks the binding changed.
    BOOL SetMergeField(int field) override;
    BOOL MoveBy(int dx, int dy) override;
    BOOL SetRotation(int degrees) override;
    // The base test, then the band's region must meet the rectangle.
    BOOL Intersects(const RECT& rect) const override;
    // A control handle is moved at once and its point returned; outer
    // handles of a bent or arched curve move together, a ring's or frame's
    // handle stays on the diagonal.
    POINT ConstrainHandlePoint(int handle, POINT point, int mode, const RECT& start) override;
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    // The font object's copy, then the text, its shape, handles and
    // switches; the copy lays itself out when first drawn.
    CTlObj* Clone() const override;
    BOOL ApplyPanel(UINT mask, int value = 0, CTlPanel* panel = nullptr) override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    void Draw(CDC* dc, UINT flags) override;
    void DrawShape(CDC* dc, const RECT& rect) override;
    // The guides (when shown) under the handles.
    void DrawHandles(CDC* dc, int mode) const override;
    // A font change lays the text out again.
    BOOL ChangeFont(UINT code, int mask, const FontRecord& font) override;
    // Reads an art text record of an older shape file: the tag, the common
    // record and the art settings; 0 (with GetImportError) when damaged.
    int ImportRecord(CFile* file, int version, const BYTE* header) override;
    const CString& GetImportError() const { return m_strImportError; }

    // The control handles' percentages a shape starts with.
    void SetShapeDefaults();

    // One laid-out character: its code (a double-byte character as lead x
    // 256 + trail), base point (the middle of its baseline, unturned), size
    // and angle in tenths of a degree (counter-clockwise), and the run that
    // draws it.
    struct ArtChar
    {
        WORD code = 0;
        int x = 0;
        int y = 0;
        int height = 0;
        int width = 0;
        int angle = 0;
        int measuredWidth = 0;
        int measuredHeight = 0;
        std::unique_ptr<CTlString> run;
    };

    // Measures and lays the characters out for the shape; false when the
    // guide or a character comes out too small (nothing is then drawn).
    bool LayOut();
    const std::vector<ArtChar>& GetChars() const { return m_chars; }
    // A control handle's point (handles from 9) in the unturned frame.
    CPoint ControlPoint(int handle) const;
    // The guides as polylines in the unturned frame of `rect`.
    std::vector<std::vector<POINT>> GetGuides(const RECT& rect) const;
    // The cells of the laid-out characters together (empty before a
    // layout): the drawing's natural extent for fitting to the frame.
    CRect GetCharacterBox() const;

    BYTE m_nArtShape = 0;
    int m_nOrientation = 0;
    int m_nSpacing = 0;
    int m_bReverse = 0;
    int m_bFitToPath = 0;
    int m_bFitToFrame = 0;
    int m_bShowGuides = 0;
    CString m_strArtText;
    std::array<int, 6> m_anControl{};
    int m_nLayoutDirty = 3;
    // Set through the font operations: the text keeps its own colour where
    // the greyed single-colour drawing would turn it grey.
    int m_bKeepTextColour = 0;

private:
    // The rectangle as the layout sees it, before the quarter turn.
    CRect UnturnedRect() const;
    // The ring's and frame's two control points in the unturned rectangle,
    // ordered corner to corner when the text is turned.
    struct CornerControls
    {
        CPoint p9;
        CPoint p10;
        CRect r;
        bool turned;
    };
    CornerControls GetCornerControls() const;
    // Brings stored handle percentages within the handles' bounds.
    void BoundControls();
    // A point of the unturned frame turned with the object about its centre.
    CPoint TurnedPoint(CPoint p) const;
    bool IsQuarterTurned() const { return m_nOrientation == 2 || m_nOrientation == 4; }
    // The letter spacing as the layout takes it (a stored value within
    // reason).
    int Spacing() const { return std::clamp(m_nSpacing, -100, 100); }
    // The length a character takes along the guide before scaling.
    int AlongSize(const ArtChar& c) const;
    void Measure();
    // Fits character i to the band height H with advance a; the result is
    // how far the place moves on (before the gap), or -1 on failure.
    int FitChar(ArtChar& c, double bandHeight, int advance) const;
    // The orientation step: exchanges the sizes of quarter-turned
    // characters and sets the angle from the rotation and orientation.
    void OrientChar(ArtChar& c, bool exchange) const;
    // Scale and gap shared by the layouts without fitting to the path.
    void SpreadOver(double scale, double& total, double& gap) const;
    bool LayOutBand();
    bool LayOutRing();
    bool LayOutFrame();
    bool LayOutSine(int kind);
    void BuildRuns(bool moveOnly);
    // Maps the viewport so that the characters' box fills the rectangle
    // (one factor on both axes, centred).
    void FitDrawingToFrame(CDC* dc) const;
    bool RefuseImport(const char* why);

    std::vector<ArtChar> m_chars;
    double m_naturalLength = 0;
    bool m_bLaidOut = false;
    CString m_strImportError;
};
