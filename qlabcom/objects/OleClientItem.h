#pragma once
// What an embedded-object label object asks of the document's OLE client
// item that it owns: the item's class lives with the document and
// implements this beside being a CObject.

#include "base/Rect.h"

#include <memory>

class CDC;
class CObject;
class CTlOleObj;

class IOleClientItem
{
public:
    // The verbs the label object uses.
    static constexpr int kPrimaryVerb = 0;
    static constexpr int kOpenVerb = -2;

    virtual ~IOleClientItem() = default;
    // The label object the item belongs to (its back pointer).
    virtual void SetOwner(CTlOleObj* owner) = 0;
    // Open, active or active in place: its server shows it.
    virtual bool IsActive() const = 0;
    // Linked to a file of its own, rather than embedded in the label.
    virtual bool IsLinked() const = 0;
    // Draws what the item shows of itself into `rect` (label units); false,
    // with nothing drawn, when it has nothing it can show.
    virtual bool Draw(CDC* dc, const CRect& rect) = 0;
    // Tells an active item where it now lies (label units).
    virtual void SetItemRects(const CRect& rect) = 0;
    virtual bool DoVerb(int verb) = 0;
    // The properties dialog at 100 % by 100 %; true when closed with OK.
    virtual bool ShowProperties() = 0;
    // A new item of the same document holding a copy of this one's object;
    // throws when the copy cannot be made.
    virtual std::unique_ptr<CObject> CreateClone() const = 0;
    // Releases the item from its server before it is deleted.
    virtual void Release() = 0;
};
