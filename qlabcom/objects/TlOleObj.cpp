/*
 * Puts an OLE client item on a label: m_pItem holds any CObject, and GetItem reaches it only when
 * it is an IOleClientItem. Serialize writes the base record, a zero word, the 8 bytes of m_extra
 * and the item. On loading it insists the item is a newly read object. Draw lets the item render
 * itself, or draws a placeholder, and on screen adds the tracker and the base frame. SetItem is
 * how both loading and Clone attach an item and give it its back pointer.
 */
#include "objects/TlOleObj.h"

#include "base/Archive.h"
#include "base/WaitCursor.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "objects/OleClientItem.h"
#include "objects/PicturePlaceholder.h"
#include "objects/RecordIo.h"

IMPLEMENT_SERIAL(CTlOleObj, CTlObj, 0)

CTlOleObj::CTlOleObj() = default;

CTlOleObj::~CTlOleObj() = default;

void CTlOleObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        // A zero word; loading reads this word back and discards it.
        ar << WORD{0};
        ar.Write(m_extra.data(), static_cast<UINT>(m_extra.size()));
        ar.WriteObject(m_pItem.get());
        return;
    }
    LoadWord(ar);
    // Checking first makes a short archive fail before the read; a read that still comes up short
    // throws endOfFile.
    ar.RequireAvailable(m_extra.size());
    if (ar.Read(m_extra.data(), static_cast<UINT>(m_extra.size())) != m_extra.size())
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    // The item must be a class this program knows and a new object.
    std::unique_ptr<CObject> item(ar.ReadObject(nullptr));
    // A reference means another part of the archive already owns the object, so the guard lets go
    // of it before the throw instead of deleting it.
    if (item && ar.LastReadWasReference())
    {
        item.release();
        ThrowBadIndex(ar);
    }
    SetItem(std::move(item));
}

void CTlOleObj::Draw(CDC* dc, UINT flags)
{
    const CRect rect = GetNormalRect();
    IOleClientItem* item = GetItem();
    if (item == nullptr || !item->Draw(dc, rect))
        DrawPicturePlaceholder(dc, rect);
    // Printing stops here: no tracker, and no frame or merge mark from the base Draw.
    if (dc->IsPrinting())
        return;
    DrawTracker(dc, rect, flags);
    CTlObj::Draw(dc, flags);
}

void CTlOleObj::DrawTracker(CDC* dc, const CRect& rect, UINT flags) const
{
    const IOleClientItem* item = GetItem();
    const bool selected = (flags & kSelectedFlag) != 0;
    const bool hatched = item != nullptr && item->IsActive();
    if (!selected && !hatched)
        return;
    // The tracker keeps its pixel size whatever the zoom.
    CRect device = rect;
    // Normalizing matters because a logical mapping can turn the rect upside down in device space.
    dc->LPtoDP(&device);
    device.NormalizeRect();
    // The saved state brings the mapping, the background mode and its
    // colour back afterwards.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    // The item shows between the hatch lines and the border's dots.
    dc->SetBkMode(TRANSPARENT);
    if (hatched)
    {
        // The null pen leaves only the hatch brush, and the transparent mode lets the item show
        // between the lines.
        CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
        CBrush* oldBrush = dc->SelectObject(&hatch);
        CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
        dc->Rectangle(&device);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
    if (selected)
    {
        const bool linked = item != nullptr && item->IsLinked();
        // A dotted border marks a linked item, and a solid one an embedded item.
        CPen border(linked ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&border);
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(&device);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    dc->RestoreDC(saved);
}

IOleClientItem* CTlOleObj::GetItem() const
{
    // A stored object of any other class gives null, so every caller treats it as no item.
    return dynamic_cast<IOleClientItem*>(m_pItem.get());
}

void CTlOleObj::SetItem(std::unique_ptr<CObject> item)
{
    m_pItem = std::move(item);
    if (IOleClientItem* ole = GetItem())
        ole->SetOwner(this);
}

std::function<bool()>& CTlOleObj::ControlKeyState()
{
    // One process-wide hook; while it is empty, GetExtraState treats Ctrl as up.
    static std::function<bool()> state;
    return state;
}

BOOL CTlOleObj::SetRect(const RECT& rect)
{
    // The rect is normalized before the base SetRect, so both the object and an active item get
    // positive extents. An item that is not active is not told of the change.
    CRect normal(rect);
    normal.NormalizeRect();
    if (!CTlObj::SetRect(normal))
        return FALSE;
    IOleClientItem* item = GetItem();
    if (item != nullptr && item->IsActive())
        item->SetItemRects(normal);
    return TRUE;
}

CTlObj* CTlOleObj::Clone() const
{
    const CWaitCursor wait;
    // The unique_ptr deletes the copy if cloning the item throws. On success the rect, the item,
    // CopyFrom and then m_extra are applied in that order.
    auto copy = std::make_unique<CTlOleObj>();
    copy->m_rect = m_rect;
    if (const IOleClientItem* item = GetItem())
        copy->SetItem(item->CreateClone());
    copy->CopyFrom(*this);
    copy->m_extra = m_extra;
    return copy.release();
}

int CTlOleObj::GetExtraState()
{
    IOleClientItem* item = GetItem();
    if (item == nullptr)
        return 0;
    const CWaitCursor wait;
    const std::function<bool()>& control = ControlKeyState();
    // The hook is tested for being set before it is called.
    item->DoVerb(control && control() ? IOleClientItem::kOpenVerb : IOleClientItem::kPrimaryVerb);
    return 1;
}

int CTlOleObj::OnGetExtraState()
{
    IOleClientItem* item = GetItem();
    return item != nullptr && item->ShowProperties() ? 1 : 0;
}

void CTlOleObj::Delete()
{
    // The item is released and dropped before the base Delete runs.
    if (IOleClientItem* item = GetItem())
        item->Release();
    m_pItem.reset();
    CTlObj::Delete();
}
