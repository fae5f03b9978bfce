/*
 * Load clears the previous picture, message and progress first, so every result describes only the
 * latest call. The copy into m_picture is guarded against running out of memory.
 */
#include "image/MetaFileLoader.h"

#include "image/FileHelpers.h"

#include <new>

bool CMetaFileLoader::Load(const CString& path)
{
    m_picture.clear();
    m_nMessage = 0;
    m_nProgress = 0;
    const std::optional<std::vector<BYTE>> bytes = filehelpers::ReadWholeFile(path);
    if (!bytes || bytes->empty())
    {
        m_nMessage = kMessageUnreadable;
        return false;
    }
    // Not a memory metafile: no picture, and nothing to say.
    if (bytes->size() < 2 || (*bytes)[0] != 1 || (*bytes)[1] != 0)
        return false;
    try
    {
        m_picture = *bytes;
    }
    catch (const std::bad_alloc&)
    {
        m_nMessage = kMessageNoMemory;
        return false;
    }
    m_nProgress = 100;
    return true;
}
