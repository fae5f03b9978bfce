#include "server/TlItem.h"

#include "base/MessageBox.h"

void CTlItem::SetItemRects(const CRect& rect)
{
    // An item shown in place would be moved with its object; here it has
    // no window, so the position is only the object's.
    (void)rect;
}

bool CTlItem::DoVerb(int verb)
{
    // No program for the item can be started here: the item stays as it is
    // and the user learns why nothing opened.
    (void)verb;
    AfxMessageBox("The embedded item cannot be opened or edited here: the program it was made "
                  "with is not available to the label server. The label shows and prints the "
                  "picture the item keeps of itself.",
                  MB_OK | MB_ICONINFORMATION);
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
    clone->m_presentation = m_presentation;
    clone->m_bLinked = m_bLinked;
    return clone;
}

void CTlItem::Release()
{
    m_nItemState = kEmpty;
}
