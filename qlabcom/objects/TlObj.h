#pragma once
// The base of every object a label page holds. It keeps what all objects
// share (rectangle, kind, pen, brush, colours, raster operation, arrows,
// rotation, lock and anchor, name and merge-field binding), writes and reads
// that common part of every object's record, and defines the one interface
// through which pages, groups and tables handle objects of any class.

#include "base/Object.h"
#include "base/Rect.h"
#include "base/String.h"
#include "com/Variant.h"
#include "gdi/GdiTypes.h"
#include "objects/TlPanel.h"

#include <vector>

class CDC;
class CFile;
class CTlObj;
class CTlObjList;

// What a label document offers the objects while they are read: the size of
// its merge-field list, so that a stored binding can be checked.
class ILabelMergeFields
{
public:
    virtual ~ILabelMergeFields() = default;
    virtual int GetMergeFieldCount() const = 0;
    // The caption of field `field` (0-based): its name, or its data in the
    // current record.
    virtual CString GetMergeFieldText(int field, BOOL names) const = 0;
};

// The document that owns an object, as the object sees it: objects are
// built below the document, so they reach it only through this.
class ILabelDocument : public ILabelMergeFields
{
public:
    // Hints a view is told with an object that changed.
    static constexpr int kHintObject = 1; // redraw what the object covers
    // The object's layout changed and its rectangle may have moved with
    // it (a table laid out again): the view redraws all of it.
    static constexpr int kHintLayout = 7;

    // The object's look changed: the document's views redraw it as the
    // hint says.
    virtual void UpdateObjectViews(CTlObj* object, int hint = kHintObject) = 0;
    // Marks the document changed (or not), so that closing it asks to
    // save; a document that is never saved has nothing to mark.
    virtual void SetModifiedFlag(bool modified = true) {}
    // The objects after `object` in the document's list that holds it (a
    // page's, or the members of the group it belongs to), first to last;
    // none when no list of the document holds it.
    virtual std::vector<CTlObj*> GetObjectsAfter(const CTlObj* object) { return {}; }
};

// The pointer shapes a handle asks for; the window maps them to its own.
enum class HandleCursor
{
    Program, // the program's own cursor (any other handle)
    SizeNwse,
    SizeNs,
    SizeNesw,
    SizeWe,
    IBeam,         // the system's text cursor, for lines running across
    IBeamVertical, // the program's text cursor for lines running down
    Move,          // the program's cursor for gripping a whole text frame
    Crop,          // the program's cursor for cropping a picture
};

class ILabelView;

// What one INI description of a label carries from object to object: the
// page value every object is asked with (the export's option bits ride in
// it) and the running section numbers, one counter for every kind of
// section, so that a table's contents number on from the sections already
// written.
struct IniExportContext
{
    int pageValue = 0;
    int text = 0;
    int image = 0;
    int barcode = 0;
    int barcode2D = 0;
    CString previous;
};

class CTlObj : public CObject
{
    DECLARE_SERIAL(CTlObj)

public:
    CTlObj();
    explicit CTlObj(const RECT& rect);
    ~CTlObj() override = default;
    CTlObj(const CTlObj&) = delete;
    CTlObj& operator=(const CTlObj&) = delete;

    void Serialize(CArchive& ar) override;

    virtual BOOL Create(const RECT& rect);
    // Handles as 8 x 8 device-pixel squares (modes 1 and 2 only): the first
    // eight in the context's pen and brush, further ones in yellow (all of
    // them in the context's brush in mode 2).
    virtual void DrawHandles(CDC* dc, int mode) const;
    virtual POINT GetHandlePoint(int handle, int mode) const;
    virtual int GetHandleCount(int mode) const { return 8; }
    virtual HandleCursor GetHandleCursor(int handle) const;
    // The handle point inflated by the view's handle half-size.
    virtual RECT GetHandleRect(int handle, SIZE handleHalf, int mode) const;
    // Handle number (modes 1 and 2), 1 for the body, 0 for a miss.
    virtual int HitTest(POINT point, SIZE handleHalf, int mode) const;
    virtual BOOL Intersects(const RECT& rect) const;
    virtual BOOL MoveHandleTo(int handle, int x, int y);
    // Feedback while a handle is dragged: the shape as it would be with the
    // handle at (x, y), drawn with the context's pen and raster operation
    // (the caller draws it a second time to take it away); `out` gets that
    // rectangle. The handle is moved through the object's own handle move
    // for the moment of drawing and moved back; the rectangle and the
    // changed flag come back as they were.
    virtual void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out);
    // Not const: an object may move a handle of its own while constraining
    // it (the art text's control handles).
    virtual POINT ConstrainHandlePoint(int handle, POINT point, int mode, const RECT& start);
    virtual void SetStateByte(BYTE state) { m_bState = state; }
    virtual CString GetTypeName() const;
    virtual CTlPanel* GetPanel() const { return CTlPanel::GetBasePanel(); }
    virtual UINT SupportsAttributes(UINT mask) const { return mask & 0x7F; }
    virtual BOOL CopyAttributes(const CTlObj* from, UINT mask);
    virtual BOOL ApplyPanel(UINT mask, int value = 0, CTlPanel* panel = nullptr);
    virtual void StoreToPanel(UINT mask, int which = 0, CTlPanel* panel = nullptr) const;
    virtual void SetDocument(ILabelDocument* doc) { m_pDoc = doc; }
    // A new object of the same class with a full copy.
    virtual CTlObj* Clone() const;
    // The base drawing every object ends with: the dotted frame (flag 1)
    // and the merge-field mark (flag 8 without 0x20).
    virtual void Draw(CDC* dc, UINT flags);
    // The shape's outline with the context's pen and brush (tracking and
    // masked drawing).
    virtual void DrawShape(CDC* dc, const RECT& rect);
    virtual BOOL MoveBy(int dx, int dy);
    // The rectangle with the edges that handle 1-8 owns moved to (x, y).
    RECT MovedHandleRect(int handle, int x, int y) const;
    // Tracking on a copy of the rectangle alone, for objects whose handle
    // move would rework what they hold (a group's members, a table's
    // columns).
    void TrackRectangle(CDC* dc, int handle, int x, int y, RECT* out);
    // Mode 1: the largest rectangle of the object's proportions inside
    // `rect`, placed at `rect`'s handle `anchorHandle` (its top-left corner
    // when 0); other modes take `rect` as it is. Then SetRect.
    virtual BOOL FitToRect(const RECT& rect, int mode, int anchorHandle = 0);
    virtual BOOL SetRect(const RECT& rect);
    virtual BOOL SetRotation(int degrees);
    // The object's own action when it is opened (an embedded item
    // activates itself): the answer of OnGetExtraState, 0 for objects
    // without one.
    virtual int GetExtraState() { return OnGetExtraState(); }
    virtual int OnGetExtraState() { return 0; }
    // Destroys the object (one holding outside resources lets them go
    // first).
    virtual void Delete() { delete this; }
    // Hands members out into `list`, the list that holds this object;
    // FALSE when the object has none to give.
    virtual BOOL Ungroup(CTlObjList& list) { return FALSE; }
    // Redraws the object: in `view`, what its rectangle covers and a pixel
    // or five around it; without a view, in all the owning document's views.
    virtual void Invalidate(ILabelView* view = nullptr);
    virtual int QueryState(int code, int arg = 0, void* out = nullptr);
    virtual CString GetText() const { return CString(); }
    virtual void SetText(const CString& text, int index = 0) { m_bChanged = 1; }
    virtual CString GetDescription(int what) const;
    // Replaces the object's data from a file (or, for objects whose data is
    // replaceable, marks it changed when no file is given).
    virtual BOOL ReplaceData(CFile* file, int kind, const BYTE* data);
    // Whether the object can give its content in clipboard format
    // `format`; the base has nothing to give.
    virtual BOOL RenderData(UINT format, int) { return FALSE; }
    // Binds the object to merge field `field` (1 + its position, 0 unbinds).
    virtual BOOL SetMergeField(int field);
    // A bound object takes its field's name or current data as its text.
    virtual void FillFromMergeField(const ILabelMergeFields& fields, BOOL names);
    // The numbering step by `count`; nothing for objects without numbers.
    virtual void Notify(int count) {}
    // Forgets the value attached at run time (groups and tables: their
    // members' too). Stored data stays as it is.
    virtual void ClearValue() { m_varValue = COleVariant(); }
    // Writes the common keys of the INI description; FALSE when any fails.
    virtual BOOL WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, IniExportContext& context);
    virtual COLORREF GetColor(int which) const;
    virtual COLORREF SetColor(int which, COLORREF color);
    // Objects with members (groups, tables) hand their list out.
    virtual CTlObjList* GetMembers() { return nullptr; }
    // Reads this object from a record of an older flat label file; `header`
    // is the page record (flatimport::kPageRecordSize bytes). The answer is
    // the number of bytes consumed, 0 when the record cannot be read.
    virtual int ImportRecord(CFile* file, int version, const BYTE* header) { return 0; }

    // Copies the common part of another object (attributes through
    // CopyAttributes(-1), then the other fields).
    void CopyFrom(const CTlObj& other);
    // The initial values; the attribute group only when asked.
    void Reset(BOOL withAttributes);
    CTlObj* GetTopOwner() const;
    bool HasPatternBrush() const { return m_logbrush.lbStyle == 3; }
    bool HasMultiPattern() const { return m_logbrush.lbStyle == 3 && m_logbrush.lbHatch > 1; }
    bool HasDibBrush() const { return m_logbrush.lbStyle == 5 || m_logbrush.lbStyle == 6; }
    bool IsLocked() const { return (m_nFlags & 1) != 0; }
    bool IsBound() const { return m_nMergeField > 0; }
    CRect GetNormalRect() const;

    // The rectangle shrunk on its far sides by one device pixel for a pen
    // wider than a pixel, when the "AdjustDraw" level asks for it.
    static CRect AdjustForPen(CDC* dc, const RECT& rect);
    // Masked drawing of single-colour output for objects drawn with
    // operation 9 or 8; true when it applied (the shape is then drawn).
    bool DrawMasked(CDC* dc, UINT flags, const RECT& rect);

    // Reads the common 24-byte part of an older shape record into `record`
    // and takes the rectangle, rotation and colours from it; 24, or 0 when
    // the record cannot be read.
    int ReadImportRecord(CFile* file, int version, const BYTE* header, BYTE* record);
    // The start every record with a body of its own has: past its chunk
    // header, then the common part as ReadImportRecord reads it.
    bool ReadImportStart(CFile* file, int version, const BYTE* header, BYTE* record);

    // Turns a point, or `rect`, about `centre` by `degrees` clockwise as
    // seen on the label (multiples of 90 exactly).
    static POINT TurnPoint(POINT point, POINT centre, int degrees);
    static RECT TurnRect(const RECT& rect, POINT centre, int degrees);
    // The corner of `r` where the first line of a text turned by `angle`
    // (0, 90, 180, 270) starts, and points in the frame of the lines from
    // there (x along the lines, y across them) and back. Tables lay out
    // their grid in the same frame.
    static CPoint LeadingCorner(const CRect& r, int angle);
    static CPoint ToLineFrame(CPoint p, CPoint lead, int angle);
    static CPoint FromLineFrame(CPoint uv, CPoint lead, int angle);
    static RECT Normalized(const RECT& rect);

    CRect m_rect;
    WORD m_nKind = 0;
    // 1 + the position of the bound field in the document's merge-field
    // list; 0 when unbound. The merge model resolves it to its field.
    int m_nMergeField = 0;
    CTlObj* m_pOwner = nullptr;
    ILabelDocument* m_pDoc = nullptr;
    int m_nRotation = 0;
    BYTE m_bState = 0;
    int m_nFlags = 2;
    CString m_strName;
    BYTE m_nAnchor = 1;
    DWORD m_dwExtra = 0;
    LOGPEN m_logpen{6, {5, 5}, 0};
    LOGBRUSH m_logbrush{1, 0, 0};
    COLORREF m_crBack = 0xFFFFFF;
    int m_nROP = 13;
    BYTE m_nArrowBegin = 0;
    BYTE m_nArrowEnd = 0;
    BYTE m_bChanged = 0;
    // A value attached to the object while the program runs; never stored.
    COleVariant m_varValue;

protected:
    // The binding as the record holds it: 0 when unbound or when the
    // document being written has no such field.
    int StoredMergeField(const CArchive& ar) const;
    // Every field of the common part as the other object holds it.
    void CopyBaseFields(const CTlObj& other);
    // Invalidates `label` (label units) in `view` as the view form of
    // Invalidate does the object's rectangle.
    void InvalidateInView(ILabelView& view, const CRect& label);
    // Draws handles 1..count of `mode` as squares, those above `plain` in
    // yellow.
    void DrawHandleSquares(CDC* dc, int mode, int plain) const;
    // Takes the masked groups from `source` where this object supports
    // them, else the groups' defaults.
    void TakeGroups(UINT mask, const LOGPEN& pen, const LOGBRUSH& brush, COLORREF back, int rop,
                    BYTE arrowBegin, BYTE arrowEnd);
};
