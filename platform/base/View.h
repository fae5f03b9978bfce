#pragma once
// A view of a document without a window: window classes derive from their
// widget class and from CView, so that the document can tell them of changes
// (OnUpdate) and find them by run-time class, and tests can attach plain
// views. A view belongs to at most one document; attaching and detaching go
// through CDocument::AddView and RemoveView.

#include "base/Object.h"

class CDocument;

class CView : public CObject
{
    DECLARE_DYNAMIC(CView)

public:
    CView() = default;
    // Detaches the view from its document.
    ~CView() override;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    CDocument* GetDocument() const { return m_pDocument; }

    // The first update after the view was attached; the base updates it.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    // The document changed; `hint` and `hintObject` say what, as the caller
    // of UpdateAllViews chose.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {}

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
