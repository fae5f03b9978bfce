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
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x12D; }
    CString GetText() const override { return m_strArtText; }
    void SetText(const CString& text, int) override;
    int GetHandleCount(int mode) const override;
    POINT GetHandlePoint(int handle, int mode) const override;
    BOOL MoveHandleTo(int handle, int x, int y) override;
    BOOL SetRect(const RECT& rect) override;
    BOOL MoveBy(int dx, int dy) override;
    BOOL SetRotation(int degrees) override;
    void Draw(CDC* dc, UINT flags) override;
    void DrawShape(CDC* dc, const RECT& rect) override;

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

private:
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

    std::vector<ArtChar> m_chars;
    double m_naturalLength = 0;
    bool m_bLaidOut = false;
};
