// Arbitrary bytes as the text of a firmware file, through the HEX reader.
// Whatever it takes must be an image it can take again: the image written
// back as data records reads to the same bytes, and what it says about data
// beyond the programmed pages holds.

#include "base/MessageBox.h"
#include "instruments/IntelHexFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// The reader reports through message boxes; here they only cost time.
const bool g_quiet = []
{
    SetMessageBoxHandler([](const CString&, const CString&, UINT) { return IDOK; });
    return true;
}();

std::string WriteBack(std::span<const BYTE> image)
{
    std::string text;
    char field[16];
    // Records of 16 bytes; no record may reach the image's last byte.
    for (std::size_t at = 0; at + 1 < image.size(); at += 16)
    {
        const std::size_t count = std::min<std::size_t>(16, image.size() - 1 - at);
        unsigned sum = static_cast<unsigned>(count + (at >> 8) + (at & 0xFF));
        std::snprintf(field, sizeof(field), ":%02X%04X00", static_cast<unsigned>(count),
                      static_cast<unsigned>(at));
        text += field;
        for (std::size_t i = 0; i < count; ++i)
        {
            std::snprintf(field, sizeof(field), "%02X", image[at + i]);
            text += field;
            sum += image[at + i];
        }
        std::snprintf(field, sizeof(field), "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += field;
    }
    return text + ":00000001FF\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CIntelHexFile file;
    const bool loaded = file.LoadText(text);
    if (loaded && !file.IsEndOfFile())
        std::abort();
    const std::span<const BYTE> image = file.GetImage();
    if (image.size() != CIntelHexFile::kImageCapacity)
        std::abort();
    if (file.HasDataBeyondPages() &&
        (file.GetFirstAddressBeyondPages() < CIntelHexFile::kProgrammedBytes ||
         file.GetFirstAddressBeyondPages() >= CIntelHexFile::kImageCapacity - 1))
        std::abort();
    // No record can reach the image's last byte.
    if (image.back() != 0)
        std::abort();
    if (!loaded)
        return 0;

    CIntelHexFile again;
    if (!again.LoadText(CString(WriteBack(image))) ||
        !std::equal(image.begin(), image.end(), again.GetImage().begin()))
        std::abort();
    const bool beyond = std::any_of(image.begin() + CIntelHexFile::kProgrammedBytes, image.end(),
                                    [](BYTE b) { return b != 0; });
    if (beyond && !file.HasDataBeyondPages())
        std::abort();
    return 0;
}
