// Bytes read as a bitmap file: a clean refusal with a reason, or a picture
// that writes and reads back to the same bits.

#include "gdi/BmpFile.h"
#include "gdi/Dib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CString error;
    const auto dib = CBmpFile::Read(data, size, error);
    if (!dib)
    {
        if (error.IsEmpty())
            std::abort();
        return 0;
    }
    std::vector<BYTE> file;
    if (!CBmpFile::Write(*dib, file, error))
        std::abort();
    const auto back = CBmpFile::Read(file.data(), file.size(), error);
    if (!back || back->GetWidth() != dib->GetWidth() || back->GetHeight() != dib->GetHeight() ||
        back->GetBitCount() != dib->GetBitCount() || back->GetColors() != dib->GetColors() ||
        back->GetBitsSize() != dib->GetBitsSize() ||
        std::memcmp(back->GetBits(), dib->GetBits(), dib->GetBitsSize()) != 0)
        std::abort();
    return 0;
}
