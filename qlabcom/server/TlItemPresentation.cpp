// The picture an embedded item shows without its program: the cached
// presentation its storage keeps.

#include "server/TlItem.h"

#include "image/Bytes.h"
#include "image/OlePresentation.h"
#include "image/PictureDraw.h"
#include "server/CompoundFile.h"

#include <algorithm>
#include <utility>

namespace
{
// The item's own stream, whose flags tell a linked item from an embedded
// one: a version word, then the flags, bit 0 set for a link.
constexpr const char* kOleStream = "\001Ole";
constexpr DWORD kLinkedFlag = 1;

bool IsLinkedStorage(const StorageNode& storage)
{
    for (const StorageNode& child : storage.children)
        if (!child.isStorage && child.name == kOleStream && child.bytes.size() >= 8)
            return (imagebytes::Le32(child.bytes.data() + 4) & kLinkedFlag) != 0;
    return false;
}

// The presentation streams by their numbers, the lowest first.
std::vector<const StorageNode*> PresentationStreams(const StorageNode& storage)
{
    std::vector<std::pair<int, const StorageNode*>> numbered;
    for (const StorageNode& child : storage.children)
    {
        const int number = olepresentation::StreamNumber(child.name);
        if (!child.isStorage && number >= 0)
            numbered.emplace_back(number, &child);
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const StorageNode*> streams;
    for (const auto& entry : numbered)
        streams.push_back(entry.second);
    return streams;
}
} // namespace

bool CTlItem::LoadPresentation(const StorageNode* storage, CString& reason)
{
    m_presentation.clear();
    m_bLinked = false;
    if (storage == nullptr)
    {
        reason = "the label holds no storage for it";
        return false;
    }
    m_bLinked = IsLinkedStorage(*storage);
    const std::vector<const StorageNode*> streams = PresentationStreams(*storage);
    if (streams.empty())
    {
        reason = "it keeps no picture of itself";
        return false;
    }
    // The picture of the aspect the item is drawn in; failing that, any
    // other it keeps.
    ImageBuffer fallback;
    CString firstReason;
    for (const StorageNode* stream : streams)
    {
        olepresentation::Presentation presentation;
        CString why;
        if (!olepresentation::Read(stream->bytes, presentation, why))
        {
            if (firstReason.IsEmpty())
                firstReason = why;
            continue;
        }
        if (presentation.aspect == m_wDrawAspect)
        {
            m_presentation = std::move(presentation.picture);
            return true;
        }
        if (fallback.empty())
            fallback = std::move(presentation.picture);
    }
    m_presentation = std::move(fallback);
    if (m_presentation.empty())
        reason = firstReason;
    return !m_presentation.empty();
}

void CTlItem::LoadPresentations(const std::vector<CTlItem*>& items,
                                const std::vector<StorageNode>& storages,
                                const std::function<void(const CString&)>& log)
{
    for (CTlItem* item : items)
    {
        const CString name = item->GetStorageName();
        const auto found = std::find_if(storages.begin(), storages.end(),
                                        [&](const StorageNode& node) { return node.name == name; });
        CString reason;
        if (!item->LoadPresentation(found == storages.end() ? nullptr : &*found, reason) && log)
            log("The embedded item \"" + name + "\" is shown as an empty box: " + reason + ".");
    }
}

bool CTlItem::Draw(CDC* dc, const CRect& rect)
{
    return !m_presentation.empty() && picturedraw::DrawPicture(dc, rect, m_presentation);
}
