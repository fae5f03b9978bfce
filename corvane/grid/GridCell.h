/*
 * Declares the record a grid cell's properties are read into and written from. A 32-bit mask, with
 * bits from the first enum, marks which fields carry a value, and IsPropertySet and
 * GetPropertyMask read it. The data block and the owned object are held through shared_ptr, so
 * copies of a record share them. Pen, font, bitmap, style object and linked cell are plain
 * pointers that the defaulted destructor never deletes, so whoever sets them must keep them alive
 * while the record can reach them. CGridCellType reads the record through its getters when it
 * draws and measures a cell.
 */
#pragma once
// CGridCell: the property record every cell travels in. Each property is
// guarded by one bit of the property mask, so records can be layered: a
// property a record does not set comes from the record beneath.

#include "base/Object.h"
#include "base/String.h"
#include "base/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBitmap;
class CFont;
class CPen;
class CGridCell;

// Property bits of the mask.
enum : std::uint32_t
{
    GCP_VALUE = 0x1,
    GCP_MASK = 0x2,
    GCP_LABEL = 0x4,
    GCP_DATATYPE = 0x8,
    GCP_ITEMDATA = 0x10,
    GCP_CELLTYPE = 0x20,
    GCP_CELLTYPEEX = 0x40,
    GCP_TEXTCOLOR = 0x80,
    GCP_BACKCOLOR = 0x100,
    GCP_HTEXTCOLOR = 0x200,
    GCP_HBACKCOLOR = 0x400,
    GCP_BORDER = 0x800,
    GCP_BORDERPEN = 0x1000,
    GCP_FONT = 0x2000,
    GCP_BITMAP = 0x4000,
    GCP_ALIGNMENT = 0x8000,
    GCP_DATABLOCK = 0x10000,
    GCP_JOIN = 0x20000,
    GCP_STYLEOBJECT = 0x200000,
    GCP_LINKEDCELL = 0x800000,
    GCP_READONLY = 0x1000000,
    GCP_DECIMALS = 0x2000000,
    GCP_PLAINNUMBER = 0x4000000,
};

// Data types.
enum
{
    // GDT_TEXT is the default held in m_dataType.
    GDT_TEXT = 1,
    GDT_NUMBER = 2,
    GDT_NUMERIC = 3,
    GDT_DATETIME = 4,
    GDT_CURRENCY = 5,
};

// Alignment bits.
enum
{
    // Horizontal bits sit in the low nibble and vertical bits at 0x10 and up. There is no top bit:
    // CGridCellType::DrawText treats a value without GALIGN_BOTTOM or GALIGN_VCENTER as
    // top-aligned, and checks CENTER before RIGHT before falling back to left.
    GALIGN_LEFT = 1,
    GALIGN_RIGHT = 2,
    GALIGN_CENTER = 4,
    GALIGN_BOTTOM = 0x10,
    GALIGN_VCENTER = 0x20,
};

// An object that adjusts a cell's properties when the grid composes it.
class CGridStyleObject
{
public:
    virtual ~CGridStyleObject() = default;
    // The record keeps only a plain pointer to a style object (see m_styleObject), so the object's
    // lifetime is managed outside the cell.
    virtual void AdjustCell(CGridCell* cell) = 0;
};

class CGridCell : public CObject
{
public:
    CGridCell();
    // Defaulted, so the pen, font, bitmap, style object and linked cell pointers are left alone;
    // only the shared_ptr members drop their share.
    ~CGridCell() override = default;
    CGridCell(const CGridCell& other);
    CGridCell& operator=(const CGridCell& other);

    void ClearInfo();

    int SetText(const char* text);
    int SetNumber(double number);
    int SetMask(const char* mask);
    int SetLabelText(const char* text);
    int SetDataType(int type);
    int SetItemData(void* data);
    int SetCellType(int index);
    int SetCellTypeEx(int style);
    int SetTextColor(COLORREF color);
    int SetBackColor(COLORREF color);
    int SetHighlightTextColor(COLORREF color);
    int SetHighlightBackColor(COLORREF color);
    int SetAlignment(int alignment);
    int SetBorder(int border);
    int SetBorderPen(CPen* pen);
    int SetFont(CFont* font);
    int SetBitmap(CBitmap* bitmap);
    int SetJoinInfo(int origin, int columnOffset, int rowOffset);
    int SetStyleObject(CGridStyleObject* object);
    int SetLinkedCell(CGridCell* cell);
    int SetReadOnly(int readOnly);
    int SetNumberDecimals(int decimals);
    int SetPlainNumber(bool plain);
    int SetPropertyMask(std::uint32_t mask);
    // The cell shares the block (it is released with the last cell that has it).
    int SetDataBlock(std::shared_ptr<std::vector<BYTE>> block);
    // Moving in replaces any earlier owned object, and this record's share of it is released.
    void SetOwnedObject(std::shared_ptr<CObject> object) { m_owned = std::move(object); }

    int GetDataType() const;
    void* GetItemData() const;
    int GetCellType() const;
    int GetCellTypeEx() const;
    COLORREF GetTextColor() const;
    COLORREF GetBackColor() const;
    COLORREF GetHighlightTextColor() const;
    COLORREF GetHighlightBackColor() const;
    int GetAlignment() const;
    int GetBorder() const;
    CPen* GetBorderPen() const;
    CFont* GetFont() const;
    CBitmap* GetBitmap() const;
    int GetReadOnly() const;
    int GetNumberDecimals() const;
    const char* GetMask() const;
    const char* GetLabelText() const;
    CGridCell* GetLinkedCell() const;
    CGridStyleObject* GetStyleObject() const;
    // Returns a reference to the record's own shared_ptr, so reading it costs no reference-count
    // change while the record is alive.
    const std::shared_ptr<std::vector<BYTE>>& GetDataBlock() const { return m_dataBlock; }
    const std::shared_ptr<CObject>& GetOwnedObject() const { return m_owned; }
    // 1 when the cell has no join information.
    int GetJoinInfo(int* origin, int* columnOffset, int* rowOffset) const;
    // True when any of the given bits is set, not all of them: with only GCP_FONT set,
    // IsPropertySet(GCP_FONT | GCP_BITMAP) returns 1.
    int IsPropertySet(std::uint32_t bits) const { return (m_mask & bits) != 0; }
    std::uint32_t GetPropertyMask() const { return m_mask; }

    // The text (numbers formatted), null without a value.
    const char* GetText();
    int GetTextLength();
    int GetTextCopy(CString& text);
    int GetLabelTextCopy(CString& text) const;
    double GetNumber() const;
    int GetNumberAsInt(int* value) const;
    int GetNumberAsDouble(double* value) const;

    void FreeDataBlock();
    void FreeContents();

    void CopyInfoTo(CGridCell* target) const;
    void CopyInfoFrom(const CGridCell* source);
    void AddInfoTo(CGridCell* target) const;
    void AddInfoFrom(const CGridCell* source);

private:
    void CopyProperties(const CGridCell& source, std::uint32_t bits);
    CString FormatNumber() const;

    // Starts at 0, so a new record claims no property, and CanOverlap, for one, sees alignment as
    // unset even though m_alignment holds GALIGN_LEFT.
    std::uint32_t m_mask = 0;
    CString m_text;
    double m_number = 0.0;
    CString m_maskText;
    CString m_label;
    int m_dataType = GDT_TEXT;
    void* m_itemData = nullptr;
    // -1 defaults for the type index and its style value.
    int m_cellType = -1;
    int m_cellTypeEx = -1;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    COLORREF m_hTextColor = 0;
    COLORREF m_hBackColor = 0;
    int m_alignment = GALIGN_LEFT;
    int m_border = 0;
    CPen* m_borderPen = nullptr;
    CFont* m_font = nullptr;
    CBitmap* m_bitmap = nullptr;
    // Shared with every copy of the record; the bytes are freed when the last holder lets go.
    std::shared_ptr<std::vector<BYTE>> m_dataBlock;
    int m_joinOrigin = 0;
    // Join offsets default to -1 with origin 0; CGridCellType::DrawScaled only uses the offsets
    // when the origin flag is nonzero.
    int m_joinColumn = -1;
    int m_joinRow = -1;
    CGridStyleObject* m_styleObject = nullptr;
    CGridCell* m_linkedCell = nullptr;
    int m_readOnly = 0;
    int m_decimals = 0;
    std::shared_ptr<CObject> m_owned;
};
