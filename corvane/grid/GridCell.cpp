/*
 * Holds one grid cell's properties, each paired with a bit in m_mask that says whether it is set;
 * a getter returns the field only while its bit is set and otherwise a default (a system colour, 0
 * or null). Text and number share the value bit GCP_VALUE, and a number cell's text is formatted
 * anew on every GetText. CopyInfoFrom replaces the mask with the source's and AddInfoFrom ORs it
 * in; both copy through CopyProperties only the fields whose bits the source has set.
 */
#include "grid/GridCell.h"

#include "gdi/GdiConstants.h"
#include "gdi/SysColors.h"
#include "grid/GridNumberFormat.h"

#include "base/OleDateTime.h"

#include <cmath>
#include <cstdio>

CGridCell::CGridCell()
{
    ClearInfo();
}

// Cleared first because CopyInfoFrom copies only the fields the source has set; the rest keep the
// defaults.
CGridCell::CGridCell(const CGridCell& other) : CObject()
{
    ClearInfo();
    CopyInfoFrom(&other);
}

// Nothing is cleared here: fields whose bits the source lacks keep this cell's old values, hidden
// by the getters once the mask is replaced.
CGridCell& CGridCell::operator=(const CGridCell& other)
{
    if (this != &other)
        CopyInfoFrom(&other);
    return *this;
}

void CGridCell::ClearInfo()
{
    // GCP_VALUE is left out, so a fresh cell has no text and GetText returns null.
    m_mask = GCP_DATATYPE | GCP_TEXTCOLOR | GCP_BACKCOLOR | GCP_HTEXTCOLOR | GCP_HBACKCOLOR |
             GCP_ALIGNMENT;
    m_text.Empty();
    m_maskText.Empty();
    m_label.Empty();
    m_number = 0.0;
    m_dataType = GDT_TEXT;
    // Its bit is clear, so GetItemData returns null whatever this field holds; the same goes for
    // the -1 cell types below, which read back as 0.
    m_itemData = reinterpret_cast<void*>(-1);
    m_readOnly = 0;
    m_decimals = 0;
    m_styleObject = nullptr;
    m_linkedCell = nullptr;
    m_textColor = GetSysColor(COLOR_WINDOWTEXT);
    m_backColor = GetSysColor(COLOR_WINDOW);
    m_hTextColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_hBackColor = GetSysColor(COLOR_HIGHLIGHT);
    m_alignment = GALIGN_LEFT;
    m_border = 0;
    m_borderPen = nullptr;
    m_font = nullptr;
    m_bitmap = nullptr;
    m_cellType = -1;
    m_cellTypeEx = -1;
    m_joinOrigin = 0;
    m_joinColumn = -1;
    m_joinRow = -1;
}

// Null or empty text clears the value bit, so GetText then returns null; the data-type bit stays
// as it was.
int CGridCell::SetText(const char* text)
{
    m_text = text ? text : "";
    m_dataType = GDT_TEXT;
    if (m_text.IsEmpty())
        m_mask &= ~GCP_VALUE;
    else
        m_mask |= GCP_VALUE | GCP_DATATYPE;
    return 0;
}

// The text is dropped; GetText builds it from the number when asked.
int CGridCell::SetNumber(double number)
{
    m_text.Empty();
    m_number = number;
    m_dataType = GDT_NUMBER;
    m_mask |= GCP_VALUE | GCP_DATATYPE;
    return 0;
}

// Each setter stores its value and marks its bit, and always returns 0.
#define GRID_SETTER(name, type, field, bit)                                                        \
    int CGridCell::name(type value)                                                                \
    {                                                                                              \
        field = value;                                                                             \
        m_mask |= bit;                                                                             \
        return 0;                                                                                  \
    }

GRID_SETTER(SetItemData, void*, m_itemData, GCP_ITEMDATA)
GRID_SETTER(SetCellType, int, m_cellType, GCP_CELLTYPE)
GRID_SETTER(SetCellTypeEx, int, m_cellTypeEx, GCP_CELLTYPEEX)
GRID_SETTER(SetTextColor, COLORREF, m_textColor, GCP_TEXTCOLOR)
GRID_SETTER(SetBackColor, COLORREF, m_backColor, GCP_BACKCOLOR)
GRID_SETTER(SetHighlightTextColor, COLORREF, m_hTextColor, GCP_HTEXTCOLOR)
GRID_SETTER(SetHighlightBackColor, COLORREF, m_hBackColor, GCP_HBACKCOLOR)
GRID_SETTER(SetAlignment, int, m_alignment, GCP_ALIGNMENT)
GRID_SETTER(SetBorder, int, m_border, GCP_BORDER)
GRID_SETTER(SetBorderPen, CPen*, m_borderPen, GCP_BORDERPEN)
GRID_SETTER(SetFont, CFont*, m_font, GCP_FONT)
GRID_SETTER(SetBitmap, CBitmap*, m_bitmap, GCP_BITMAP)
GRID_SETTER(SetStyleObject, CGridStyleObject*, m_styleObject, GCP_STYLEOBJECT)
GRID_SETTER(SetLinkedCell, CGridCell*, m_linkedCell, GCP_LINKEDCELL)
GRID_SETTER(SetReadOnly, int, m_readOnly, GCP_READONLY)
GRID_SETTER(SetNumberDecimals, int, m_decimals, GCP_DECIMALS)
#undef GRID_SETTER

int CGridCell::SetMask(const char* mask)
{
    m_maskText = mask ? mask : "";
    m_mask |= GCP_MASK;
    return 0;
}

int CGridCell::SetLabelText(const char* text)
{
    m_label = text ? text : "";
    m_mask |= GCP_LABEL;
    return 0;
}

// The bit alone carries this setting; no field holds it.
int CGridCell::SetPlainNumber(bool plain)
{
    if (plain)
        m_mask |= GCP_PLAINNUMBER;
    else
        m_mask &= ~GCP_PLAINNUMBER;
    return 0;
}

int CGridCell::SetJoinInfo(int origin, int columnOffset, int rowOffset)
{
    m_joinOrigin = origin;
    m_joinColumn = columnOffset;
    m_joinRow = rowOffset;
    m_mask |= GCP_JOIN;
    return 0;
}

// Replaces the whole mask without touching fields: a newly set bit exposes whatever its field
// holds, such as -1 for the cell type after ClearInfo.
int CGridCell::SetPropertyMask(std::uint32_t mask)
{
    m_mask = mask;
    return 0;
}

// The block is shared with every cell that later copies it through CopyProperties.
int CGridCell::SetDataBlock(std::shared_ptr<std::vector<BYTE>> block)
{
    m_dataBlock = std::move(block);
    m_mask |= GCP_DATABLOCK;
    return 0;
}

int CGridCell::GetDataType() const
{
    return (m_mask & GCP_DATATYPE) ? m_dataType : GDT_TEXT;
}
void* CGridCell::GetItemData() const
{
    return (m_mask & GCP_ITEMDATA) ? m_itemData : nullptr;
}
int CGridCell::GetCellType() const
{
    return (m_mask & GCP_CELLTYPE) ? m_cellType : 0;
}
int CGridCell::GetCellTypeEx() const
{
    return (m_mask & GCP_CELLTYPEEX) ? m_cellTypeEx : 0;
}
COLORREF CGridCell::GetTextColor() const
{
    return (m_mask & GCP_TEXTCOLOR) ? m_textColor : GetSysColor(COLOR_WINDOWTEXT);
}
COLORREF CGridCell::GetBackColor() const
{
    return (m_mask & GCP_BACKCOLOR) ? m_backColor : GetSysColor(COLOR_WINDOW);
}
COLORREF CGridCell::GetHighlightTextColor() const
{
    return (m_mask & GCP_HTEXTCOLOR) ? m_hTextColor : GetSysColor(COLOR_HIGHLIGHTTEXT);
}
COLORREF CGridCell::GetHighlightBackColor() const
{
    return (m_mask & GCP_HBACKCOLOR) ? m_hBackColor : GetSysColor(COLOR_HIGHLIGHT);
}
int CGridCell::GetAlignment() const
{
    return (m_mask & GCP_ALIGNMENT) ? m_alignment : 0;
}
int CGridCell::GetBorder() const
{
    return (m_mask & GCP_BORDER) ? m_border : 0;
}
CPen* CGridCell::GetBorderPen() const
{
    return (m_mask & GCP_BORDERPEN) ? m_borderPen : nullptr;
}
CFont* CGridCell::GetFont() const
{
    return (m_mask & GCP_FONT) ? m_font : nullptr;
}
CBitmap* CGridCell::GetBitmap() const
{
    return (m_mask & GCP_BITMAP) ? m_bitmap : nullptr;
}
int CGridCell::GetReadOnly() const
{
    return (m_mask & GCP_READONLY) ? m_readOnly : 0;
}
int CGridCell::GetNumberDecimals() const
{
    return (m_mask & GCP_DECIMALS) ? m_decimals : 0;
}
const char* CGridCell::GetMask() const
{
    return (m_mask & GCP_MASK) ? m_maskText.GetString() : nullptr;
}
const char* CGridCell::GetLabelText() const
{
    return (m_mask & GCP_LABEL) ? m_label.GetString() : nullptr;
}
CGridCell* CGridCell::GetLinkedCell() const
{
    return (m_mask & GCP_LINKEDCELL) ? m_linkedCell : nullptr;
}
CGridStyleObject* CGridCell::GetStyleObject() const
{
    return (m_mask & GCP_STYLEOBJECT) ? m_styleObject : nullptr;
}

// Returns 1 and leaves the outputs untouched when no join is set; null outputs are skipped.
int CGridCell::GetJoinInfo(int* origin, int* columnOffset, int* rowOffset) const
{
    if (!(m_mask & GCP_JOIN))
        return 1;
    if (origin)
        *origin = m_joinOrigin;
    if (columnOffset)
        *columnOffset = m_joinColumn;
    if (rowOffset)
        *rowOffset = m_joinRow;
    return 0;
}

CString CGridCell::FormatNumber() const
{
    char buffer[400];
    // With decimals set the number is printed fixed, a negative count taken as 0: 2 decimals turn
    // 3.14159 into "3.14".
    bool fixed = (m_mask & GCP_DECIMALS) != 0;
    if (fixed)
        std::snprintf(buffer, sizeof buffer, "%1.*lf", m_decimals < 0 ? 0 : m_decimals, m_number);
    else
        std::snprintf(buffer, sizeof buffer, "%lf", m_number);
    CString text(buffer);
    // Without decimals, "%lf" gives six places and the zeros are trimmed from both ends: 2.5 gives
    // "2.500000" then "2.5", 0.5 gives ".5", 10.0 gives "10." and then "10" below, and 0.0 ends as
    // "." and then "", which the next step makes "0".
    if (!fixed)
    {
        text.TrimLeft('0');
        text.TrimRight('0');
    }
    if (text.GetLength() > 0 && text[text.GetLength() - 1] == '.')
        text = text.Left(text.GetLength() - 1);
    if (text.IsEmpty())
        text = "0";
    // A plain number skips the grouping of FormatNumberText.
    if (m_mask & GCP_PLAINNUMBER)
        return text;
    int digits = fixed ? m_decimals : 0;
    // Unfixed digits are counted after the dot: ".5" has its dot at 0 in a length of 2, so 1
    // digit.
    if (!fixed)
    {
        int dot = text.Find('.');
        digits = dot < 0 ? 0 : text.GetLength() - dot - 1;
    }
    return FormatNumberText(text, digits, GridNumberFormat::User());
}

// Not const because a number cell rewrites m_text on each call; the pointer is into m_text and is
// only good until the cell's text next changes.
const char* CGridCell::GetText()
{
    if (!(m_mask & GCP_VALUE))
        return nullptr;
    if (GetDataType() == GDT_NUMBER)
        m_text = FormatNumber();
    return m_text.GetString();
}

int CGridCell::GetTextLength()
{
    const char* text = GetText();
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

int CGridCell::GetTextCopy(CString& text)
{
    const char* value = GetText();
    if (!value)
        return 1;
    text = value;
    return 0;
}

int CGridCell::GetLabelTextCopy(CString& text) const
{
    if (!(m_mask & GCP_LABEL))
        return 1;
    text = m_label;
    return 0;
}

// Number, date and currency cells return the stored number; a text cell parses its text with the
// user's number format, and a cell without a value gives 0.
double CGridCell::GetNumber() const
{
    if (!(m_mask & GCP_VALUE))
        return 0.0;
    int type = GetDataType();
    if (type == GDT_NUMBER || type == GDT_DATETIME || type == GDT_CURRENCY)
        return m_number;
    return ParseNumberText(m_text, GridNumberFormat::User());
}

int CGridCell::GetNumberAsInt(int* value) const
{
    if (!(m_mask & GCP_VALUE))
        return 1;
    *value = static_cast<int>(GetNumber());
    return 0;
}

int CGridCell::GetNumberAsDouble(double* value) const
{
    if (!(m_mask & GCP_VALUE))
        return 1;
    *value = GetNumber();
    return 0;
}

int CGridCell::SetDataType(int type)
{
    // Setting the type it already has changes nothing, not even a value.
    if ((m_mask & GCP_DATATYPE) && m_dataType == type)
        return 0;
    if (m_mask & GCP_VALUE)
    {
        // To a number the text is parsed through GetNumber and then dropped.
        if (type == GDT_NUMBER)
        {
            m_number = GetNumber();
            m_text.Empty();
        }
        else if (type == GDT_DATETIME)
        {
            COleDateTime date;
            // When the text does not parse as a date the old number stays.
            if (date.ParseDateTime(m_text))
                m_number = date.m_dt;
        }
        else if (type == GDT_CURRENCY)
        {
            // From a number the text gets two decimals and the number is kept; from text the
            // number is rounded to four places, so 12.345678 becomes 123456.78, rounds to 123457
            // and ends as 12.3457, while the text stays as it was.
            if (GetDataType() == GDT_NUMBER)
            {
                m_text.Format("%.2f", m_number);
            }
            else
            {
                // The amount keeps its cents: a currency amount has four
                // fixed decimals, never only its whole units.
                double amount = ParseNumberText(m_text, GridNumberFormat::User());
                m_number = std::round(amount * 10000.0) / 10000.0;
            }
        }
    }
    // The type is set even when the cell has no value to convert.
    m_dataType = type;
    m_mask |= GCP_DATATYPE;
    return 0;
}

// Only this cell's reference goes; other cells sharing the block keep it.
void CGridCell::FreeDataBlock()
{
    m_mask &= ~GCP_DATABLOCK;
    m_dataBlock.reset();
}

void CGridCell::FreeContents()
{
    m_owned.reset();
    FreeDataBlock();
}

void CGridCell::CopyProperties(const CGridCell& source, std::uint32_t bits)
{
    // The owned contents are shared with the source whatever the bits say.
    m_owned = source.m_owned;
    // One bit covers both text and number, so both are taken together.
    if (bits & GCP_VALUE)
    {
        m_text = source.m_text;
        m_number = source.m_number;
    }
    if (bits & GCP_MASK)
        m_maskText = source.m_maskText;
    if (bits & GCP_LABEL)
        m_label = source.m_label;
    if (bits & GCP_DATATYPE)
        m_dataType = source.m_dataType;
    if (bits & GCP_ITEMDATA)
        m_itemData = source.m_itemData;
    if (bits & GCP_CELLTYPE)
        m_cellType = source.m_cellType;
    if (bits & GCP_CELLTYPEEX)
        m_cellTypeEx = source.m_cellTypeEx;
    if (bits & GCP_TEXTCOLOR)
        m_textColor = source.m_textColor;
    if (bits & GCP_BACKCOLOR)
        m_backColor = source.m_backColor;
    if (bits & GCP_HTEXTCOLOR)
        m_hTextColor = source.m_hTextColor;
    if (bits & GCP_HBACKCOLOR)
        m_hBackColor = source.m_hBackColor;
    if (bits & GCP_BORDER)
        m_border = source.m_border;
    // Pen, font, bitmap, style object and linked cell are copied as pointers, so both cells point
    // at the same objects.
    if (bits & GCP_BORDERPEN)
        m_borderPen = source.m_borderPen;
    if (bits & GCP_FONT)
        m_font = source.m_font;
    if (bits & GCP_BITMAP)
        m_bitmap = source.m_bitmap;
    if (bits & GCP_ALIGNMENT)
        m_alignment = source.m_alignment;
    // Without the bit, the target also drops its own block when the source has none; as both
    // callers pass the source's mask, a source without a block always clears the target's.
    if (bits & GCP_DATABLOCK)
        m_dataBlock = source.m_dataBlock;
    else if (!(source.m_mask & GCP_DATABLOCK))
        m_dataBlock.reset();
    if (bits & GCP_JOIN)
    {
        m_joinOrigin = source.m_joinOrigin;
        m_joinColumn = source.m_joinColumn;
        m_joinRow = source.m_joinRow;
    }
    if (bits & GCP_STYLEOBJECT)
        m_styleObject = source.m_styleObject;
    if (bits & GCP_LINKEDCELL)
        m_linkedCell = source.m_linkedCell;
    if (bits & GCP_READONLY)
        m_readOnly = source.m_readOnly;
    if (bits & GCP_DECIMALS)
        m_decimals = source.m_decimals;
}

void CGridCell::CopyInfoTo(CGridCell* target) const
{
    target->CopyInfoFrom(this);
}

void CGridCell::CopyInfoFrom(const CGridCell* source)
{
    if (source == this)
        return;
    // The target ends with exactly the source's set properties; fields for bits the source lacks
    // keep old values that the getters no longer return.
    m_mask = source->m_mask;
    CopyProperties(*source, source->m_mask);
}

void CGridCell::AddInfoTo(CGridCell* target) const
{
    target->AddInfoFrom(this);
}

void CGridCell::AddInfoFrom(const CGridCell* source)
{
    if (source == this)
        return;
    // The target keeps the properties it had and takes the source's over them: a target with a
    // font and a source with a text colour end with both.
    m_mask |= source->m_mask;
    CopyProperties(*source, source->m_mask);
}
