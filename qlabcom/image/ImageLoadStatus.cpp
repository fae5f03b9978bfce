/*
 * Loads one picture file for a CImageLoadStatus. Import shows a progress window only for a JPEG
 * code, when the caller asks for one and a maker is installed. ImportByCode then sends metafile
 * codes to ImportMetafile and every other code to pictureimport::ImportFile. The window lives only
 * for the length of that import, and OnProgress feeds it meanwhile. Errors reach the caller's
 * string and, when messages are wanted, a message box.
 */
#include "image/ImageLoadStatus.h"

#include "image/PictureImport.h"

#include "base/MessageBox.h"
#include "base/StringTable.h"

#include <filesystem>
#include <new>

namespace importstrings
{
CString Load(UINT id)
{
    // A function-local static, so the strings are registered once, the first time any text is
    // loaded, before LoadString looks them up.
    static const bool registered = []
    {
        AfxRegisterStrings({
            {kNoMemory, "There is not enough memory to load the picture."},
            {kCannotRead, "The picture file cannot be read."},
            {kLoading, "Loading the picture..."},
        });
        return true;
    }();
    (void)registered;
    CString text;
    text.LoadString(id);
    return text;
}
} // namespace importstrings

namespace
{
CImageLoadStatus::ProgressMaker& Maker()
{
    // One maker is shared by every import. An empty function means no progress window is ever
    // made.
    static CImageLoadStatus::ProgressMaker maker;
    return maker;
}

bool IsJpegCode(int code)
{
    return code == pictureimport::kJpg || code == pictureimport::kJpeg;
}
} // namespace

CImageLoadStatus::ProgressMaker CImageLoadStatus::SetProgressMaker(ProgressMaker maker)
{
    // The old maker is moved out before the new one goes in, so the caller gets it back and can
    // restore it later.
    ProgressMaker previous = std::move(Maker());
    Maker() = std::move(maker);
    return previous;
}

CImageLoadStatus::CImageLoadStatus(const CString& path, bool showMessages)
    : m_strPath(path), m_nCode(pictureimport::FormatFromExtension(path)),
      m_bShowMessages(showMessages)
{
}

ImageBuffer CImageLoadStatus::Import(bool progressWanted, CString* error)
{
    if (!IsJpegCode(m_nCode) || !progressWanted || !Maker())
        return ImportByCode(error);
    // The maker may hand back no window; every later use checks m_pProgress first.
    m_pProgress = Maker()();
    if (m_pProgress)
    {
        const std::string name = std::filesystem::path(m_strPath.GetString()).filename().string();
        m_pProgress->SetTexts(importstrings::Load(importstrings::kLoading), name.c_str());
        m_pProgress->SetProgress(0);
    }
    ImageBuffer picture = ImportByCode(error);
    // The window is dropped as soon as the import returns, whether or not a picture came back.
    m_pProgress.reset();
    return picture;
}

void CImageLoadStatus::OnProgress(int percent)
{
    // Percentages are clamped: 120 shows as 100 and -5 as 0. Without a window this does nothing.
    if (m_pProgress && IsJpegCode(m_nCode))
        m_pProgress->SetProgress(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

void CImageLoadStatus::ReportError(UINT id)
{
    if (m_bShowMessages)
        AfxMessageBox(importstrings::Load(id), MB_OK | MB_ICONEXCLAMATION);
}

ImageBuffer CImageLoadStatus::ImportByCode(CString* error)
{
    if (m_nCode == pictureimport::kWmf || m_nCode == pictureimport::kEmf)
        return ImportMetafile(error);
    ImageBuffer picture = pictureimport::ImportFile(m_strPath, error);
    // Only a successful import fills the bar; a failed one leaves it where it stopped.
    if (!picture.empty())
        OnProgress(100);
    return picture;
}

ImageBuffer CImageLoadStatus::ImportMetafile(CString* error)
{
    try
    {
        ImageBuffer bytes;
        if (!pictureimport::ReadWholeFile(m_strPath, bytes, error) || bytes.empty())
        {
            // A reason already set by ReadWholeFile is kept; the generic text only fills an empty
            // one.
            if (error != nullptr && error->IsEmpty())
                *error = importstrings::Load(importstrings::kCannotRead);
            ReportError(importstrings::kCannotRead);
            return {};
        }
        // Data without the metafile's key is no picture, and no message.
        return pictureimport::ImportBytes(bytes, m_nCode, error);
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory replaces any reason set before.
        if (error != nullptr)
            *error = importstrings::Load(importstrings::kNoMemory);
        ReportError(importstrings::kNoMemory);
        return {};
    }
}
