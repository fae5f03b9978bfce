#pragma once
// One picture file's import as a person sees it: a small progress window
// while a JPEG file loads, and a message box when a metafile cannot be read
// or memory runs out. The window is made by whoever shows windows (a label
// opened by hand installs the maker); the hidden server installs none and
// so shows no window, and its message boxes are answered unseen.

#include "image/DibBuffer.h"

#include <functional>
#include <memory>

// What the progress window offers the import.
class IImportProgress
{
public:
    virtual ~IImportProgress() = default;
    // The two text lines: what is happening, and the file's name.
    virtual void SetTexts(const CString& first, const CString& second) = 0;
    // 0..100; the window is repainted at once.
    virtual void SetProgress(int percent) = 0;
};

namespace importstrings
{
constexpr UINT kNoMemory = 6001;
constexpr UINT kCannotRead = 6301;
constexpr UINT kLoading = 6302;
// The text of `id`, one of the above.
CString Load(UINT id);
} // namespace importstrings

class CImageLoadStatus
{
public:
    using ProgressMaker = std::function<std::unique_ptr<IImportProgress>()>;
    // Installs the maker of progress windows (none: no window is shown) and
    // returns the one it replaced.
    static ProgressMaker SetProgressMaker(ProgressMaker maker);

    CImageLoadStatus(const CString& path, bool showMessages);

    // The picture of the file, or an empty buffer with a reason where one is
    // known. A JPEG file loads under a progress window when `progressWanted`.
    ImageBuffer Import(bool progressWanted, CString* error = nullptr);

    int GetCode() const { return m_nCode; }
    // Moves the progress window's bar; only a JPEG import has one.
    void OnProgress(int percent);
    // Shows the text of `id` with the exclamation icon when messages are wanted.
    void ReportError(UINT id);

private:
    ImageBuffer ImportByCode(CString* error);
    ImageBuffer ImportMetafile(CString* error);

    CString m_strPath;
    int m_nCode;
    bool m_bShowMessages;
    std::unique_ptr<IImportProgress> m_pProgress;
};
