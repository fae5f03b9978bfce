/*
 * Keeps the embedded item's record, names its storage and makes the owning label object follow the
 * size the item's server reports. The last extent the object took is kept as two little-endian
 * 32-bit values in the first eight bytes of the object's `m_extra`. A change notification leads to
 * `UpdateExtent`, which compares that stored extent with the server's, resizes the object, stores
 * the new extent and calls the modified callback. In-place moves and sizing arrive through
 * `OnChangeItemPosition` instead, which takes the rectangle as given.
 */
#include "server/TlItem.h"

#include "base/Archive.h"
#include "objects/TlOleObj.h"

#include <algorithm>
#include <cstring>

namespace
{
// 0.01 mm to 1/720 inch.
constexpr int kUnitsPerInch = 720;
constexpr int kHundredthsMmPerInch = 2540;

LONG ReadLe32(const BYTE* bytes)
{
    // Each byte is widened to DWORD before shifting, so the top byte shifted by 24 cannot overflow
    // a signed int.
    return static_cast<LONG>(static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
                             static_cast<DWORD>(bytes[2]) << 16 |
                             static_cast<DWORD>(bytes[3]) << 24);
}

void WriteLe32(BYTE* bytes, LONG value)
{
    // Going through DWORD makes negative values shift as plain bits, lowest byte first.
    const auto word = static_cast<DWORD>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(word >> (8 * i));
}
} // namespace

IMPLEMENT_SERIAL(CTlItem, CObject, 0)

CTlItem::CTlItem(CTlOleObj* owner) : m_pOwner(owner) {}

void CTlItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_dwItemNumber << m_wDrawAspect << m_wItemType;
        return;
    }
    // Loading reads the same three fields in the same order that storing writes them.
    ar >> m_dwItemNumber >> m_wDrawAspect >> m_wItemType;
}

CString CTlItem::StorageName(DWORD number)
{
    CString name;
    name.Format("Embedding %lu", static_cast<unsigned long>(number));
    return name;
}

// The label object keeps the item's last extent in its two stored words.
CSize CTlItem::GetStoredExtent(const CTlOleObj& object)
{
    // Needs `m_extra` to hold at least eight bytes.
    return CSize(ReadLe32(object.m_extra.data()), ReadLe32(object.m_extra.data() + 4));
}

void CTlItem::SetStoredExtent(CTlOleObj& object, const CSize& extent)
{
    WriteLe32(object.m_extra.data(), extent.cx);
    WriteLe32(object.m_extra.data() + 4, extent.cy);
}

void CTlItem::OnChange(int notification)
{
    if (m_pOwner == nullptr)
        return;
    if (notification == kChanged)
        UpdateExtent();
    else if (notification == kClosed || notification == kRenamed)
        m_pOwner->m_bChanged = 1;
}

bool CTlItem::UpdateExtent()
{
    // An unknown or non-positive server extent leaves the object as it is.
    if (m_pOwner == nullptr || m_serverExtent.cx <= 0 || m_serverExtent.cy <= 0)
        return false;
    const CSize old = GetStoredExtent(*m_pOwner);
    if (old == m_serverExtent)
        return false;
    CRect rect = m_pOwner->GetNormalRect();
    const bool hadExtent = old.cx > 0 && old.cy > 0;
    if (hadExtent)
    {
        // Sized in place, the item's rectangle is already the new one.
        if (m_nItemState == kActive || m_nItemState == kActiveInPlace)
        {
            SetStoredExtent(*m_pOwner, m_serverExtent);
            return false;
        }
        // The rectangle scales by the new-to-old extent ratio: a width of 1000 units with cx going
        // from 2000 to 3000 becomes 1500.
        rect.right = rect.left + MulDiv(rect.Width(), m_serverExtent.cx, old.cx);
        rect.bottom = rect.top + MulDiv(rect.Height(), m_serverExtent.cy, old.cy);
    }
    else
    {
        // The first extent is converted directly: 5080 (50.8 mm) becomes 1440 units.
        CSize size(MulDiv(m_serverExtent.cx, kUnitsPerInch, kHundredthsMmPerInch),
                   MulDiv(m_serverExtent.cy, kUnitsPerInch, kHundredthsMmPerInch));
        // Too large for the place it was given: fitted into it, proportions
        // kept.
        if (rect.Width() > 0 && rect.Height() > 0 && rect.Width() < size.cx &&
            rect.Height() < size.cy)
        {
            // The two aspect ratios are compared by cross-multiplying in 64 bits. For a 100 x 100
            // place and a 400 x 200 size, 20000 <= 40000, so the width governs and the result is
            // 100 x 50.
            const long long acrossByWidth = static_cast<long long>(rect.Width()) * size.cy;
            const long long acrossByHeight = static_cast<long long>(rect.Height()) * size.cx;
            if (acrossByWidth <= acrossByHeight)
                size = CSize(rect.Width(), MulDiv(rect.Width(), size.cy, size.cx));
            else
                size = CSize(MulDiv(rect.Height(), size.cx, size.cy), rect.Height());
        }
        rect.right = rect.left + size.cx;
        rect.bottom = rect.top + size.cy;
    }
    // Stored even when `SetRect` reports no change, so the next comparison matches and does not
    // resize again.
    SetStoredExtent(*m_pOwner, m_serverExtent);
    const bool changed = m_pOwner->SetRect(rect) != FALSE;
    m_pOwner->m_bChanged = 1;
    if (changed && m_onModified)
        m_onModified();
    return changed;
}

bool CTlItem::OnChangeItemPosition(const CRect& labelRect)
{
    if (m_pOwner == nullptr)
        return false;
    CRect rect = labelRect;
    rect.NormalizeRect();
    if (rect == m_pOwner->GetNormalRect())
        return false;
    m_pOwner->SetRect(rect);
    // The stored extent moves with the new rectangle only when the server's extent is known.
    if (m_serverExtent.cx > 0 && m_serverExtent.cy > 0)
        SetStoredExtent(*m_pOwner, m_serverExtent);
    if (m_onModified)
        m_onModified();
    return true;
}
