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
#include <optional>
#include <utility>
#include <vector>

class CTextObj : public CFontObj
{
    DECLARE_SERIAL(CTextObj)

public:
    static constexpr WORD kRecordVersion = 210;
    // The most codes a text holds.
    static constexpr int kMaxCodes = 32768;

    CTextObj();
    ~CTextObj() override;

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x33F; }
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    CString GetTypeName() const override;
    // The whole text as the automation reads it (TextBetween).
    CString GetText() const override;
    // The text as a quoted field takes it: as GetText gives it, each
    // double quote written twice. FALSE for an empty text.
    BOOL ExportPlainText(CString& out) const;
    // The base copy, then the alignment, spacing, writing direction and
    // text-control fields of another text object.
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    CTlObj* Clone() const override;
    // A value from the text settings: with mask bit 0x200, `flags` 8, 0x10
    // or 0x20 says whether it is the character interval, the alignment or
    // the vertical alignment; mask bits 0x308 apply the current font,
    // colour and interval to the selection. Nothing without a value.
    BOOL ApplyPanelValues(UINT mask, UINT flags, const int* value);
    // The object's keys of a label's INI description: the text with its
    // first number range as a numbering placeholder, the font and the
    // layout settings.
    BOOL WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, IniExportContext& context) override;
    // The "Text" value of that description, quotes included.
    CString DescriptionText() const;
    CTlObjList* GetMembers() override { return &m_children; }
    // The runs' embedded objects take the colour too.
    COLORREF SetColor(int which, COLORREF color) override;
    // The children get the document too.
    void SetDocument(ILabelDocument* doc) override;
    // The child objects go into `list` directly after the text; a text
    // holding nothing but blanks and embedded pictures also gives copies
    // of the pictures (TRUE). The text object stays.
    BOOL Ungroup(CTlObjList& list) override;
    // What a table tells a text content it lets go when it is ungrouped:
    // whether the text's cell lay in the table's last column. Kept with
    // the loose text (not stored, not copied).
    void TellLastColumn(bool last) { m_bLastColumn = last; }
    bool WasInLastColumn() const { return m_bLastColumn; }
    // A text record of an older flat label file: the fixed block, then the
    // text, font and number-range chunks up to the end tag.
    int ImportRecord(CFile* file, int version, const BYTE* header) override;

    // Replaces the whole text: one run per paragraph in the object's font
    // (carriage return, line feed or both end a paragraph; control
    // characters become spaces). FALSE, and nothing changes, when the
    // object is locked.
    BOOL SetPlainText(const CString& text);
    // Replaces text line `line` (as GetLineText counts them) with `text`,
    // kept to one line: it is cut before its first line break. The line keeps the
    // font it starts with, the other lines stay as they are and number
    // ranges move with their characters. A wrapping text takes `text` as
    // its whole text. Either way the object is marked changed. FALSE, and
    // nothing changes, when the object is locked or has no such line.
    BOOL ReplaceLine(const CString& text, int line);
    // ReplaceLine; on a system whose ANSI code page is double-byte, text
    // with a lead byte of that page is written in the double-byte font when
    // the line's font is single-byte.
    void SetText(const CString& text, int line = 0) override;
    // The character set of the server's code page when that page is
    // double-byte (Shift-JIS under 932), else 0: in Windows-1252 bytes such
    // as 0xFC are letters ("ü"), never lead bytes, whatever faces are
    // installed.
    static BYTE AnsiDoubleByteCharSet();
    // The font double-byte text switches to: the face of the multi-byte
    // default in the current font's size and look.
    FontRecord DoubleByteFont() const;
    static bool IsDoubleByteCharSet(BYTE charSet);
    // Whether `c` begins a double-byte character in character set
    // `charSet`'s code page.
    static bool IsLeadByte(BYTE charSet, BYTE c);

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
        // The text metrics of the line's largest font: its ascent and
        // descent without effect room or line interval, and the internal
        // leading within them. Ascent plus descent less internal leading is
        // the character size the line shows.
        int fontAscent = 0;
        int fontDescent = 0;
        int internalLeading = 0;
    };

    // ---- What a run standing for this text asks of it.
    // Every run takes a copy of `font` and is measured again in full.
    void ApplyFontToAllRuns(const FontRecord& font);
    // Only for a text of exactly one run (else 0, nothing changes): with
    // `flag` 0 that run is measured again as if written along the line,
    // then `target` takes its advance, ascent, line height and overhangs
    // (1).
    int SingleRunMetrics(CTlString& target, int flag);

    // The full layout: measures the runs, wraps or fits them by the
    // text-control mode, and places the lines in the object's rectangle.
    void LayOut();
    // Lines and placement with the runs' sizes as they are (after reading);
    // a wrapped text breaks its lines again.
    void LayOutAsStored();
    // Flag 2 without 0x20 shows the selection inverted.
    void Draw(CDC* dc, UINT flags) override;
    // The handles of the frame grown by the handle's half-size.
    RECT GetHandleRect(int handle, SIZE half, int mode) const override;
    // A new frame: laid out in it, or, for fixed frames and a text whose
    // layout state asks for it, its characters scaled into it (by the
    // smaller of the two ratios where one ratio applies).
    BOOL SetRect(const RECT& rect) override;
    // Handles 1-8 move the frame's edges as for every object, then the text
    // is laid out or scaled as in SetRect; where one ratio applies, a side
    // handle along the lines scales by the ratio along them and every other
    // handle by the ratio across.
    BOOL MoveHandleTo(int handle, int x, int y) override;
    // Handles 1-8: the outline of the frame the drop would give.
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    // Mode 1 scales the characters by the ratio of the new rectangle's
    // length to the old one's (across the lines when wrapping, along them
    // otherwise), then steps them down until the text fits or a run
    // reaches size 10. Modes 3 and 4 fit a wrapping text by area: mode 3
    // scales the characters up or down, mode 4 only shrinks them. Other
    // modes, and a text that does not wrap in modes 3 and 4, take the
    // rectangle as it is.
    BOOL FitToRect(const RECT& rect, int mode, int anchorHandle = 0) override;
    // Turns the frame as every object does and lays the text out at the
    // new angle (with a quarter turn less for a vertical text in one font);
    // the child objects turn with it and keep their place from the text's
    // leading corner.
    BOOL SetRotation(int degrees) override;
    BOOL MoveBy(int dx, int dy) override;
    // ---- Handle cursors and what the text gives away.
    // The state byte of a text the view edits in place (handle mode 2).
    static constexpr BYTE kEditState = 2;
    // While edited in place handle 10, the text itself, shows a text cursor
    // across the lines' direction; handle 9 grips the whole frame. Other
    // handles as every object.
    HandleCursor GetHandleCursor(int handle) const override;
    // A text can always be given as text.
    BOOL RenderData(UINT format, int) override { return TRUE; }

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
    // Where a line breaks when the character after `codes` no longer
    // fits: the index of the last character it keeps. `codes` and `joins`
    // (whether a character is joined to the one before it) hold the
    // characters that fit, then the one that does not.
    static int LineBreakAfter(const std::vector<WORD>& codes, const std::vector<int>& joins);
    // The numbering step: every number range counts up (count > 0) or
    // down |count| times, digits and letters alike, the last character
    // first and each rolling over into the one before; a blank before the
    // first digit counts as 0 and a leading 1 counted down becomes a blank.
    // The text is laid out afterwards.
    void Notify(int count) override;

    // ---- The font operations as a text object answers them.
    // The character interval (flag 8) or the alignment (0x10), else 0.
    int GetTextSetting(int flag) const override;
    BOOL ApplyTextSetting(UINT code, int flag, int value) override
    {
        return ApplyPanelValues(code, static_cast<UINT>(flag), &value);
    }
    // The interval loaded with the object comes back, for every run.
    void ResetCharInterval() override;
    // Where the caret stands: the start of the character at the selection
    // anchor, on its line's baseline; the object's corner without runs.
    void GetBadgeAnchor(POINT* anchor) override;
    // The current font, or with a selection the font of its first run in
    // the size of the selection's line.
    using CFontObj::GetFont;
    void GetFont(FontRecord* font) override;
    // Every run's font resolved again and the text laid out; TRUE when a
    // font changed.
    BOOL RefreshFont() override;
    // When the object's own font resolves differently, the selection takes
    // it and the text is laid out (TRUE).
    BOOL ApplyRefreshedFont() override;
    // Line `line`'s loaded font becomes the current font and goes to the
    // selection.
    void ApplyDefaultFont(int line);
    // The laid-out line at a label point, across the lines; the last line
    // when the point lies beyond them.
    int LineFromPoint(POINT point) const;

    // The number of lines as the automation interface counts them.
    int GetLineCount() const;
    // Line `line` as selecting it takes it: the whole text when wrapping,
    // else the paragraph without its end; read as GetText reads.
    CString GetLineText(int line) const;

    // Mode number 0-7 of the five text-control fields, and back.
    int GetTextControlMode() const;
    void SetTextControlMode(int mode);

    // The whole-object presets: a fixed frame keeps the characters' size
    // (fit kind 3, nothing else set); a free text wraps and fits its frame.
    void SetFixedFrame();
    void SetFreeSize();
    // From fit kinds 1-3 only (FALSE otherwise): the characters fit the
    // frame, nothing flows around other objects and the height scale is
    // whole again.
    BOOL SwitchToAutoSize();

    const std::vector<std::unique_ptr<CTlString>>& GetRuns() const { return m_runs; }

    // ---- Editing: the caret, the selection and what is done to them.
    // Inserts one code (13 ends a paragraph) or, with `embedded`, a run
    // standing for that object, at the caret, after deleting the selection.
    // A prompt gives way to the first character. FALSE for a locked or full
    // object.
    // In a Thai font a mark is refused where it cannot stand (FALSE), and a
    // vowel mark typed after its tone mark goes before it.
    BOOL InsertChar(WORD code, std::unique_ptr<CTlObj> embedded = nullptr);
    // Deletes the selection, or without one `count` characters after the
    // caret (before it when negative); forward deletion takes the marks
    // joined to the last character along. FALSE when nothing was deleted.
    BOOL DeleteChars(int count);
    // Gives the selected runs the current font (mask 0x100) or its text
    // colour (8), and every run the character interval (0x200); the
    // selection is first cut into whole runs of one character width. A
    // text in one font gives a font (with its colour) to every run.
    void ApplyAttributes(UINT mask, int arg = -1);
    // Joins neighbouring runs of one font within a paragraph.
    void MergeRuns();
    // Removes the number range equal to the selection, or adds the
    // selection as one.
    BOOL ToggleNumberRange();
    // Selects paragraph `line` (the whole text when wrapping) without its
    // paragraph end; the font there becomes the current font.
    void SelectLine(int line) override;
    // The masked font change as a text performs it: the current font takes
    // the change, then the selection takes the current font and the text
    // is laid out again.
    BOOL ChangeFont(UINT code, int mask, const FontRecord& font) override;
    // A field given a font of another size: the current font and the run
    // at the selection's anchor take `font`, and the anchor's line record
    // its metrics and size.
    void AdjustToFont(const FontRecord& font);
    void SetSelection(int anchor, int end);
    // The caret one whole character on (direction > 0) or back, marks
    // joined to a character moving with it; `extend` keeps the anchor.
    void MoveCaret(int direction, bool extend = false);
    // The caret to the start or end of its laid-out line.
    void MoveCaretToLineEdge(bool toEnd, bool extend = false);
    // The caret index nearest to a label point: the laid-out line across
    // the lines, then the nearest character boundary along it.
    int CaretFromPoint(POINT point) const;
    // The code at character index `index`; 0 outside the text.
    WORD GetCode(int index) const;
    // Font comparison of run merging and typing.
    static bool FontsDiffer(const FontRecord& a, const FontRecord& b);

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
    // Set while the object is edited in place.
    int m_bEditing = 0;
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
    // The character interval as loaded.
    int m_nIntervalCopy = 0;
    // The font of each paragraph's first run as loaded.
    std::vector<FontRecord> m_lineFonts;

private:
    bool m_bLastColumn = false;
    // No children, no characters and no prompt.
    bool IsEmpty() const { return m_children.IsEmpty() && m_nCharCount == 0 && !m_bPrompt; }
    // The characters [first, end) as the automation reads them: nothing
    // while the prompt shows; a double-byte code as its two bytes, a
    // paragraph end as carriage return and line feed, an embedded object
    // (code 0) as its own text, and a lone lead byte of the run's code
    // page left out.
    CString TextBetween(int first, int end) const;
    // The character range selecting line `line` takes: [0, count) when
    // wrapping, else the paragraph's first index to its end (its 13 left
    // out); none for no text or no such line.
    std::optional<std::pair<int, int>> LineRange(int line) const;
    // Code 13: 0 without a selection or when it overlaps a number range
    // partly, 2 when it is one, else 1.
    int SelectionRangeState() const;
    // Code 32: 2 for a selection of one embedded date/time object, 1 when
    // it holds no embedded object, else 0.
    int SelectionEmbeddedState() const;
    // Both presets and the switch to automatic size start fitting from the
    // font size when no base size is set, and join runs of one font.
    void TakeBaseSizeAndMerge();
    // The run language check of typing: whether a Thai mark may stand
    // where `code` would be inserted.
    bool MayType(WORD code) const;
    static bool HasLeadByte(const CString& text, BYTE charSet);
    void LoadVersionedFields(CArchive& ar, int& mode);
    // The current font becomes the font of the character before the caret
    // (the first character's at the start).
    void TakeCaretFont();
    void MeasureRuns();
    // Line metrics of a proportional text: a run set to its face's average
    // width is taken in the face's own width.
    void ClearAverageWidths();
    void BuildLines();
    // Places the lines; `grow` lets the modes that grow their frame do so.
    void Place(bool grow = true);
    void FitToFrame();
    // Which of the two ratios a fixed frame scales its text by when one
    // ratio applies to both directions.
    enum class ScaleRule
    {
        Smaller,
        Along,
        Across
    };
    // Whether a new frame scales the characters instead of laying them out.
    bool ScalesIntoFrame() const;
    BOOL Resize(const RECT& rect, ScaleRule rule);
    void ScaleIntoArea(ScaleRule rule);
    // The frame a drop of handle `handle` at (x, y) gives, tried on a copy.
    CRect DroppedRect(int handle, int x, int y) const;
    // Resizing inside a table or group: the characters scale by the
    // smaller of the two ratios, then step down until they fit.
    void ScaleInsideOwner();
    void DrawSelection(CDC* dc) const;
    // Whether character `index` is a mark joined to the one before it.
    bool JoinsBefore(int index) const;
    void PlaceCaret(int caret, bool extend);
    BOOL FitToRectByRatio(const CRect& wanted);
    // The code at character index `index` across the runs; null outside.
    WORD* CodeAt(int index);
    // The codes `text` sets: paragraphs when wrapping, else one line.
    std::vector<WORD> LineCodes(const CString& text) const;
    // Number ranges after `removed` codes at `at` gave way to `inserted`.
    void MoveRanges(int at, int removed, int inserted);
    void Wrap();
    void RejoinWrappedRuns();
    // Whether a run's glyphs depend on the characters around them.
    static bool ShapesAcrossCharacters(const CTlString& run);
    // The text rectangle's lengths along and across the lines.
    int AlongLength(const RECT& r) const;
    int AcrossLength(const RECT& r) const;
    bool TextExceedsArea() const;
    // Shares a line's spare length among its gaps (spread) or its spaces
    // (justified).
    void SpreadLine(const LineRecord& line, int spare);
    // Cuts run `run` before its code `at`; a wrapping break marks the head
    // as ending its line.
    void SplitRun(size_t run, int at, bool wrapEnd = true);
    // Makes a run start at character `index`: the answer is that run (the
    // run count at the end of the text).
    size_t SplitAt(int index);
    // The run holding character `index` and the position in it; the run
    // count and 0 beyond the text.
    std::pair<size_t, int> FindRun(int index) const;
    int RunStart(size_t run) const;
    // An empty run in the current font with the layout settings of
    // `model`, or the object's when there is none.
    std::unique_ptr<CTlString> NewRun(const CTlString* model) const;
    // The rectangles, relative to the object's top-left corner and grown
    // by 10, that wrapped lines flow around: the child objects', then
    // those of the pictures and groups after the text in its document.
    void RebuildObstacles();
    // Where a child picture anchored to the text (a non-zero image option
    // word) goes: into a corner of the text's rectangle by the rotation;
    // any other child keeps its rectangle.
    CRect AnchoredPictureRect(const CTlObj& child) const;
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
