// Arbitrary bytes as the text of a firmware file, through the HEX reader.
// Whatever it takes must be an image it can take again: the image written
// back as data records reads to the same bytes, and what it says about data
// beyond the programmed pages holds.

#include "base/MessageBox.h"
#include "instruments/IntelHexFile.h"
#include "instruments/testing/BootLoaderFixtures.h"

#include <cstdint>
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

// The image as HEX text again; no record may reach the image's last byte.
std::string WriteBack(std::span<const BYTE> image)
{
    return HexText(image.empty() ? image : image.first(image.size() - 1), "\n");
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
    // No record can reach the image's last byte.
    if (image.back() != 0)
        std::abort();
    if (!loaded)
        return 0;

    CIntelHexFile again;
    if (!again.LoadText(CString(WriteBack(image))) ||
        !std::equal(image.begin(), image.end(), again.GetImage().begin()))
        std::abort();
    return 0;
}
