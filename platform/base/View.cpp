/*
 * Detaching in the destructor keeps a destroyed view off its document's list.
 */
#include "base/View.h"

#include "base/Document.h"

IMPLEMENT_DYNAMIC(CView, CObject)

CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}
