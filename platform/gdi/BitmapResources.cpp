/*
 * Registered image-file bytes live in a mutex-guarded map keyed by resource number. Registering
 * again under the same number replaces the earlier bytes.
 */
#include "gdi/BitmapResources.h"

#include "gdi/Dib.h"
#include "gdi/ImageFile.h"

#include <map>
#include <mutex>
#include <vector>

namespace
{

struct Resources
{
    std::mutex mutex;
    std::map<UINT, std::vector<BYTE>> images;
};

Resources& Images()
{
    static Resources* resources = new Resources;
    return *resources;
}

} // namespace

void AfxRegisterBitmap(UINT resourceId, const BYTE* data, std::size_t size)
{
    if (data == nullptr)
        return;
    Resources& resources = Images();
    std::lock_guard lock(resources.mutex);
    resources.images[resourceId].assign(data, data + size);
}

std::unique_ptr<CDib> AfxLoadBitmapResource(UINT resourceId)
{
    std::vector<BYTE> bytes;
    {
        Resources& resources = Images();
        std::lock_guard lock(resources.mutex);
        const auto found = resources.images.find(resourceId);
        if (found == resources.images.end())
            return nullptr;
        // A copy is taken, so decoding runs outside the lock.
        bytes = found->second;
    }
    CString error;
    return CImageFile::LoadBytes(bytes.data(), bytes.size(), error);
}
