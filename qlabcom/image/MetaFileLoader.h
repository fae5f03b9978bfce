#pragma once
// Reads a metafile file whole for the picture import: the picture is a
// copy of its bytes when they begin with the WORD 1 (a memory metafile's
// header), nothing otherwise. An empty or unreadable file is reported as
// message 6301, a copy that cannot be made as 6001; a picture read sets
// the progress to 100.

#include "base/String.h"
#include "base/WinTypes.h"

#include <vector>

class CMetaFileLoader
{
public:
    static constexpr int kMessageUnreadable = 6301;
    static constexpr int kMessageNoMemory = 6001;

    // True when a picture was read.
    bool Load(const CString& path);
    const std::vector<BYTE>& GetPicture() const { return m_picture; }
    // The message the last load reported (0: none).
    int GetMessage() const { return m_nMessage; }
    int GetProgress() const { return m_nProgress; }

private:
    std::vector<BYTE> m_picture;
    int m_nMessage = 0;
    int m_nProgress = 0;
};
