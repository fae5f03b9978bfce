#include "barcode/BarcodeEncoder.h"

#include "barcode/BarcodeBlock.h"
#include "barcode/LinearSymbol.h"

#include <algorithm>
#include <cstring>
#include <string>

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
    const size_t length = std::find(data, data + room, '\0') - data;
    const linear::LinearSymbol symbol =
        linear::Encode(protocol, std::string_view(data, length), GetWord(block, kWidthCode),
                       GetWord(block, kCheckDigit), GetWord(block, kRatio));
    if (!symbol.IsValid())
        return 0;
    const std::vector<bool>& pass = second ? symbol.second : symbol.bars;
    for (size_t i = 0; i < pass.size(); ++i)
        if (pass[i])
            block[kPattern + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    SetWord(block, kModules, static_cast<uint16_t>(symbol.bars.size()));
    const size_t textLength = std::min(symbol.text.size(), kTextRoom - 1);
    std::memcpy(block + kText, symbol.text.data(), textLength);
    block[kText + textLength] = 0;
    SetWord(block, kTextLength, static_cast<uint16_t>(textLength));
    return 1;
}
