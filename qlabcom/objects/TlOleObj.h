#pragma once
// An embedded or linked OLE item on the label. The item itself (its class
// and its storage) belongs to the label document; this object stores it
// through the archive's object writer.

#include "objects/TlObj.h"

#include <array>
#include <functional>
#include <memory>

class IOleClientItem;

class CTlOleObj : public CTlObj
{
    DECLARE_SERIAL(CTlOleObj)

public:
    CTlOleObj();
    ~CTlOleObj() override;

    void Serialize(CArchive& ar) override;
    // The item draws itself into the rectangle, or a placeholder stands
    // for it when it has nothing to show. On screen the tracker goes round
    // it: a solid border for an embedded item and a dotted one for a
    // linked item while selected (draw flag 4), hatched inside while the
    // item is open or active. A printer gets the item alone.
    void Draw(CDC* dc, UINT flags) override;
    static constexpr UINT kSelectedFlag = 4;
    // FALSE when unchanged; else stored, and an active item is told where
    // it now lies.
    BOOL SetRect(const RECT& rect) override;
    // A new object at the same place with a clone of the item, under the
    // wait cursor; when the clone fails nothing new is left and the error
    // goes on to the caller.
    CTlObj* Clone() const override;
    // Activates the item under the wait cursor: opened in its own window
    // while the Ctrl key is down, else its primary verb; 1.
    int GetExtraState() override;
    // The item's properties; 1 when they were closed with OK.
    int OnGetExtraState() override;
    // Releases and deletes the item, then the object.
    void Delete() override;

    // The item as the label object uses it; null when there is none or it
    // is not an OLE client item.
    IOleClientItem* GetItem() const;
    // Sets the item and its back pointer to this object.
    void SetItem(std::unique_ptr<CObject> item);
    // Whether the Ctrl key is down, asked of the window layer (none: up).
    static std::function<bool()>& ControlKeyState();

    std::unique_ptr<CObject> m_pItem;

private:
    // The tracker round the item in device pixels.
    void DrawTracker(CDC* dc, const CRect& rect, UINT flags) const;

public:
    std::array<BYTE, 8> m_extra{};
};
