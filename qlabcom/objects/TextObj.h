#pragma once
// Formatted multi-line text: a list of text runs, each in one font, with the
// alignment, text-control mode, spacing and number ranges of the object. Its
// lines are the texts the automation interface reads and replaces. It lays
// its runs out in lines, fits or wraps them by its text-control mode and
// draws them glyph by glyph.

#include "objects/FontObj.h"
#include "objects/TlObjList.h"
#include "objects/TlString.h"

#include <memory>
#include <utility>
#include <vector>

class CTextObj : public CFontObj
{
    DECLARE_SERIAL(CTextObj)

public:
    static constexpr WORD kRecordVersion = 210;

    CTextObj();
    ~CTextObj() override;

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x33F; }
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    CString GetText() const override;
    // The object's keys of a label's INI description: the text with its
    // first number range as a numbering placeholder, the font and the
    // layout settings.
    BOOL WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, int pageValue) override;
    // The "Text" value of that description, quotes included.
    CString DescriptionText() const;
    CTlObjList* GetMembers() override { return &m_children; }
    // A text record of an older flat label file: the fixed block, then the
    // text, font and number-range chunks up to the end tag.
    int ImportRecord(CFile* file, int version, const BYTE* header) override;

    // Replaces the whole text: one run per paragraph in the object's font
    // (carriage return, line feed or both end a paragraph; control
    // characters become spaces). FALSE, and nothing changes, when the
    // object is locked.
    BOOL SetPlainText(const CString& text);
    // Replaces text line `line` (as GetLineText counts them) with `text`,
    // kept to one line: line ends in it become blanks. The line keeps the
    // font it starts with, the other lines stay as they are and number
    // ranges move with their characters. A wrapping text takes `text` as
    // its whole text. Either way the object is marked changed. FALSE, and
    // nothing changes, when the object is locked or has no such line.
    BOOL ReplaceLine(const CString& text, int line);
    void SetText(const CString& text, int line = 0) override;

    // One laid-out line.
    struct LineRecord
    {
        int ascent = 0;
        int descent = 0;
        int width = 0;
        int size = 0;
        int firstRun = 0;
        int runCount = 0;
        int skip = 0; // room left free above the line
    };

    // The full layout: measures the runs, wraps or fits them by the
    // text-control mode, and places the lines in the object's rectangle.
    void LayOut();
    // Lines and placement with the runs' sizes as they are (after reading).
    void LayOutAsStored();
    void Draw(CDC* dc, UINT flags) override;
    BOOL SetRect(const RECT& rect) override;
    // Mode 1 scales the characters by the ratio of the new rectangle's
    // length to the old one's (across the lines when wrapping, along them
    // otherwise), then steps them down until the text fits or a run
    // reaches size 10. Modes 3 and 4 fit a wrapping text by area: mode 3
    // scales the characters up or down, mode 4 only shrinks them. Other
    // modes, and a text that does not wrap in modes 3 and 4, take the
    // rectangle as it is.
    BOOL FitToRect(const RECT& rect, int mode, int anchorHandle = 0) override;
    // Turns the frame as every object does and lays the text out at the
    // new angle (with a quarter turn less for a vertical text in one font).
    BOOL SetRotation(int degrees) override;
    BOOL MoveBy(int dx, int dy) override;
    // The object's rectangle less the room its pen takes.
    CRect GetTextArea() const;
    // The effective angle of the lines: rotation, plus 90 for vertical
    // writing.
    int GetEffectiveAngle() const;
    const std::vector<LineRecord>& GetLines() const { return m_lines; }
    const CRect& GetTextBounds() const { return m_textBounds; }
    const std::vector<CRect>& GetObstacles() const { return m_obstacles; }

    // The may-not-begin and may-not-end lists of line breaking.
    static bool MayNotBegin(WORD code);
    static bool MayNotEnd(WORD code);
    // The numbering step: every number range counts up (count > 0) or
    // down |count| times, digits and letters alike, the last character
    // first and each rolling over into the one before; a blank before the
    // first digit counts as 0 and a leading 1 counted down becomes a blank.
    // The text is laid out afterwards.
    void Notify(int count) override;
    // A bound text takes its field as plain text, whatever its lines.
    void FillFromMergeField(const ILabelMergeFields& fields, BOOL names) override;

    // The number of lines as the automation interface counts them.
    int GetLineCount() const;
    CString GetLineText(int line) const;

    // Mode number 0-7 of the five text-control fields, and back.
    int GetTextControlMode() const;
    void SetTextControlMode(int mode);

    const std::vector<std::unique_ptr<CTlString>>& GetRuns() const { return m_runs; }

    int m_bVertical = 0;
    int m_bOneFont = 0;
    int m_nBaseSize = 0;
    int m_nReserved = 0;
    int m_nAlignment = 0;
    int m_nVerticalAlignment = 0;
    int m_nCaret = 0;
    int m_nCharCount = 0;
    int m_nSelAnchor = 0;
    int m_nSelEnd = 0;
    std::vector<std::pair<int, int>> m_ranges;
    WORD m_nRecordVersion = kRecordVersion;
    int m_nFitKind = 3;
    int m_bFit = 0;
    int m_bWrap = 0;
    int m_bProportional = 1;
    int m_bClip = 0;
    int m_bFlowAround = 0;
    int m_nHeightScale = 10000;
    int m_bLegacySpacing = 0;
    int m_bPrompt = 0;
    int m_nLayoutState = 1;
    int m_nCharInterval = 0;
    int m_nLineInterval = 0;

private:
    void LoadVersionedFields(CArchive& ar, int& mode);
    void MeasureRuns();
    void BuildLines();
    // Places the lines; `grow` lets the modes that grow their frame do so.
    void Place(bool grow = true);
    void FitToFrame();
    BOOL FitToRectByRatio(const CRect& wanted);
    // The code at character index `index` across the runs; null outside.
    WORD* CodeAt(int index);
    // Appends the codes of `text` as one line to `run`, at most `room`;
    // the answer is how many.
    int AppendLineCodes(CTlString& run, const CString& text, int room) const;
    // Number ranges after `removed` codes at `at` gave way to `inserted`.
    void MoveRanges(int at, int removed, int inserted);
    void Wrap();
    // The text rectangle's lengths along and across the lines.
    int AlongLength(const RECT& r) const;
    int AcrossLength(const RECT& r) const;
    bool TextExceedsArea() const;
    // Shares a line's spare length among its gaps (spread) or its spaces
    // (justified).
    void SpreadLine(const LineRecord& line, int spare);
    void SplitRun(size_t run, int at);
    // The child objects' rectangles, relative to the object's top-left
    // corner and grown by 10, that wrapped lines flow around.
    void RebuildObstacles();
    // The free stretches [start, end) along a line band across the lines
    // from `top`, `height` high, within `available`.
    std::vector<std::pair<int, int>> FreeSegments(int top, int height, int available) const;
    // Wrapping with the lines cut into free segments around the obstacles.
    void WrapAroundObstacles();

    std::vector<LineRecord> m_lines;
    CRect m_textBounds;
    std::vector<CRect> m_obstacles;

    std::vector<std::unique_ptr<CTlString>> m_runs;
    CTlObjList m_children;
};
