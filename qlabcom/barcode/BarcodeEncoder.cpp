#include "barcode/BarcodeEncoder.h"

#include "barcode/BarcodeBlock.h"
#include "barcode/LinearSymbol.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

int Bcd_GetVersion()
{
    return kBcdVersion;
}

int Bcd_CheckProtocol(int protocol)
{
    return linear::IsProtocol(protocol) ? 1 : 0;
}

int Bcd_GetProtocolLimit(int protocol, int* minimum, int* maximum)
{
    int low = 0;
    int high = 0;
    const bool known = linear::GetLimits(protocol, low, high);
    if (minimum)
        *minimum = low;
    if (maximum)
        *maximum = high;
    return known ? 1 : 0;
}

int Bcd_CheckData(int protocol, const char* data, char* output, int, int)
{
    if (data == nullptr)
        return 0;
    std::string normalised;
    if (!linear::CheckData(protocol, data, normalised))
        return 0;
    if (output)
        std::memcpy(output, normalised.c_str(), normalised.size() + 1);
    return 1;
}

int Bcd_CheckDataLength(int protocol, int length)
{
    int low = 0;
    int high = 0;
    return linear::GetLimits(protocol, low, high) && length >= low && length <= high ? 1 : 0;
}

int Bcd_GetControlParam()
{
    return 0;
}

namespace
{
// One encoding as the block receives it: the request and what it wrote.
struct Encoding
{
    uint16_t protocol = 0; // with the second-pass bit
    uint16_t widthCode = 0;
    uint16_t checkDigit = 0;
    uint16_t ratio = 0;
    std::string data;
    std::vector<uint8_t> pattern; // packed modules, as in the block
    uint16_t modules = 0;
    std::string text;
};

// The encodings this thread made last. Drawing a barcode asks for the
// symbol its object encoded a moment before (the object measures every
// width code, then draws one of them), and each label of a run does so
// again: the repeat is copied, not encoded anew.
constexpr size_t kRecentEncodings = 4;
thread_local std::vector<Encoding> t_recentEncodings;

bool SameRequest(const Encoding& e, uint16_t protocol, uint16_t widthCode, uint16_t checkDigit,
                 uint16_t ratio, std::string_view data)
{
    return e.protocol == protocol && e.widthCode == widthCode && e.checkDigit == checkDigit &&
           e.ratio == ratio && e.data == data;
}

// Packs the modules a byte at a time, bit i of byte k being module 8k + i.
std::vector<uint8_t> Pack(const std::vector<bool>& modules)
{
    std::vector<uint8_t> packed;
    packed.reserve(std::min((modules.size() + 7) / 8, bcdblock::kPatternRoom));
    unsigned byte = 0;
    unsigned bit = 0;
    for (const bool module : modules)
    {
        byte |= static_cast<unsigned>(module) << bit;
        if (++bit == 8)
        {
            if (packed.size() == bcdblock::kPatternRoom)
                return packed;
            packed.push_back(static_cast<uint8_t>(byte));
            byte = 0;
            bit = 0;
        }
    }
    if (bit != 0 && packed.size() < bcdblock::kPatternRoom)
        packed.push_back(static_cast<uint8_t>(byte));
    return packed;
}

void WriteEncoding(uint8_t* block, const Encoding& e)
{
    using namespace bcdblock;
    // A pass without bars (the second of a protocol that has none) has no
    // pattern to copy, and no address to copy it from.
    if (!e.pattern.empty())
        std::memcpy(block + kPattern, e.pattern.data(), e.pattern.size());
    SetWord(block, kModules, e.modules);
    const size_t textLength = std::min(e.text.size(), kTextRoom - 1);
    std::memcpy(block + kText, e.text.data(), textLength);
    block[kText + textLength] = 0;
    SetWord(block, kTextLength, static_cast<uint16_t>(textLength));
}
} // namespace

int Bcd_GetBarcode(uint8_t* block)
{
    using namespace bcdblock;
    if (block == nullptr)
        return 0;
    const uint16_t word = GetWord(block, kProtocol);
    const bool second = (word & kSecondPass) != 0;
    const int protocol = word & ~kSecondPass;
    std::memset(block + kPattern, 0, kPatternRoom);
    SetWord(block, kModules, 0);
    SetWord(block, kTextLength, 0);
    block[kText] = 0;
    // The length field is the caller's: the data ends at it or at the
    // field's NUL, whichever comes first.
    const size_t room = std::min<size_t>(GetWord(block, kDataLength), kDataRoom - 1);
    const auto* data = reinterpret_cast<const char*>(block + kData);
    const std::string_view request(data, std::find(data, data + room, '\0') - data);
    const uint16_t widthCode = GetWord(block, kWidthCode);
    const uint16_t checkDigit = GetWord(block, kCheckDigit);
    const uint16_t ratio = GetWord(block, kRatio);
    for (const Encoding& e : t_recentEncodings)
        if (SameRequest(e, word, widthCode, checkDigit, ratio, request))
        {
            WriteEncoding(block, e);
            return 1;
        }
    const linear::LinearSymbol symbol =
        linear::Encode(protocol, request, widthCode, checkDigit, ratio);
    if (!symbol.IsValid())
        return 0;
    Encoding made;
    made.protocol = word;
    made.widthCode = widthCode;
    made.checkDigit = checkDigit;
    made.ratio = ratio;
    made.data.assign(request);
    made.pattern = Pack(second ? symbol.second : symbol.bars);
    made.modules = static_cast<uint16_t>(symbol.bars.size());
    made.text = symbol.text;
    WriteEncoding(block, made);
    if (t_recentEncodings.size() >= kRecentEncodings)
        t_recentEncodings.erase(t_recentEncodings.begin());
    t_recentEncodings.push_back(std::move(made));
    return 1;
}
