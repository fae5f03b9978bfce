#pragma once
// The document's item for an object embedded on the label by an OLE label
// object. There is no embedding service here: the item's record and its
// "Embedding <number>" storage are kept as read and written back unchanged,
// and the item shows the picture of itself its storage keeps (its cached
// presentation); its program cannot be started. What the item does with
// its server's notifications (taking the extent, invalidating, placing in
// place) is kept so that the label object follows its item's size.

#include "base/Object.h"
#include "base/Rect.h"
#include "base/Size.h"
#include "image/DibBuffer.h"
#include "objects/OleClientItem.h"

#include <functional>
#include <vector>

class CTlOleObj;
struct StorageNode;

class CTlItem : public CObject, public IOleClientItem
{
    DECLARE_SERIAL(CTlItem)

public:
    enum Notification : int
    {
        kChanged = 0,
        kClosed = 4,
        kRenamed = 5,
    };
    enum ItemState : int
    {
        kEmpty = 0,
        kLoaded = 1,
        kOpen = 2,
        kActive = 3,
        kActiveInPlace = 4,
    };

    explicit CTlItem(CTlOleObj* owner = nullptr);

    // The item's record: its number (which names its storage), its drawing
    // aspect and its kind, as read.
    void Serialize(CArchive& ar) override;
    DWORD GetItemNumber() const { return m_dwItemNumber; }
    void SetItemNumber(DWORD number) { m_dwItemNumber = number; }
    // "Embedding <number>", the storage that holds the item's own data.
    CString GetStorageName() const { return StorageName(m_dwItemNumber); }
    static CString StorageName(DWORD number);

    void SetOwner(CTlOleObj* owner) override { m_pOwner = owner; }
    CTlOleObj* GetOwner() const { return m_pOwner; }
    void SetItemState(int state) { m_nItemState = state; }
    int GetItemState() const { return m_nItemState; }
    // The server's extent in 0.01 mm (what the embedded object reports).
    void SetServerExtent(const CSize& extent) { m_serverExtent = extent; }
    // Called when the document changes through the item.
    void SetOnModified(std::function<void()> modified) { m_onModified = std::move(modified); }

    // The server's notification: a change takes the extent again, a close
    // or rename invalidates the label object.
    void OnChange(int notification);
    // Compares the server's extent with the one the label object last
    // stored and resizes the object; true when the object's rectangle
    // changed.
    bool UpdateExtent();
    // The item moved or was sized in place; `labelRect` in label units.
    bool OnChangeItemPosition(const CRect& labelRect);

    // Takes the picture the item shows from its storage: the presentation
    // of the item's drawing aspect, else any it can show, the lowest
    // numbered first; and whether it is linked. False, with the reason,
    // when the storage is missing or keeps no picture that can be shown;
    // the item then has none.
    bool LoadPresentation(const StorageNode* storage, CString& reason);
    // Each item takes its picture from the storage its number names;
    // `log` hears why an item has none.
    static void LoadPresentations(const std::vector<CTlItem*>& items,
                                  const std::vector<StorageNode>& storages,
                                  const std::function<void(const CString&)>& log);
    const ImageBuffer& GetPresentation() const { return m_presentation; }
    void SetPresentation(ImageBuffer picture) { m_presentation = std::move(picture); }
    void SetLinked(bool linked) { m_bLinked = linked; }

    // What the label object asks of its item. Without an embedding
    // service no verb runs (the user is told so) and there are no
    // properties to show; a clone is a new item in the same state and
    // extent with the same picture.
    bool IsActive() const override { return m_nItemState >= kOpen; }
    bool IsLinked() const override { return m_bLinked; }
    bool Draw(CDC* dc, const CRect& rect) override;
    void SetItemRects(const CRect& rect) override;
    bool DoVerb(int verb) override;
    bool ShowProperties() override { return false; }
    std::unique_ptr<CObject> CreateClone() const override;
    void Release() override;

    // The extent stored in the label object (0.01 mm; 0 x 0 when none).
    static CSize GetStoredExtent(const CTlOleObj& object);
    static void SetStoredExtent(CTlOleObj& object, const CSize& extent);

private:
    DWORD m_dwItemNumber = 1;
    WORD m_wDrawAspect = 1;
    WORD m_wItemType = 1;
    CTlOleObj* m_pOwner;
    int m_nItemState = kLoaded;
    CSize m_serverExtent{0, 0};
    std::function<void()> m_onModified;
    ImageBuffer m_presentation;
    bool m_bLinked = false;
};
