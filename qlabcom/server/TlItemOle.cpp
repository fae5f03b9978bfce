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
    auto clone = std::make_unique<CTlItem>();
    clone->m_nItemState = m_nItemState == kEmpty ? kEmpty : kLoaded;
    clone->m_serverExtent = m_serverExtent;
    clone->m_onModified = m_onModified;
    return clone;
}

void CTlItem::Release()
{
    m_nItemState = kEmpty;
}
