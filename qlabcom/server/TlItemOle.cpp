#include "server/TlItem.h"

void CTlItem::SetItemRects(const CRect& rect)
{
    // An item shown in place would be moved with its object; here it has
    // no window, so the position is only the object's.
    (void)rect;
}

bool CTlItem::DoVerb(int verb)
{
    (void)verb;
    return false;
}

std::unique_ptr<CObject> CTlItem::CreateClone() const
{
    // The clone is the item whole: its record names the same storage until
    // the label is written, when the document gives it a number and a copy
    // of the storage of its own.
    auto clone = std::make_unique<CTlItem>();
    clone->m_dwItemNumber = m_dwItemNumber;
    clone->m_wDrawAspect = m_wDrawAspect;
    clone->m_wItemType = m_wItemType;
    clone->m_nItemState = m_nItemState == kEmpty ? kEmpty : kLoaded;
    clone->m_serverExtent = m_serverExtent;
    clone->m_onModified = m_onModified;
    return clone;
}

void CTlItem::Release()
{
    m_nItemState = kEmpty;
}
