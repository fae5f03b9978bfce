// Arbitrary barcode data through every encoder: the one-dimensional
// protocols (as a parameter block with arbitrary fields), the postal code
// and its address record, and the two-dimensional generator. Refusals are
// fine; reading or writing outside the block, the record or the data is
// not, nor is a pattern longer than the block holds.

#include "barcode/BarcodeBlock.h"
#include "barcode/BarcodeEncoder.h"
#include "barcode/PostalAddressRecord.h"
#include "barcode/PostalBarcode.h"
#include "barcode/QRmakerPro.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t mode = data[0];
    const uint8_t a = data[1];
    const uint8_t b = data[2];
    const uint8_t c = data[3];
    const std::string text(data + 4, data + size);

    switch (mode % 3)
    {
    case 0:
    {
        // The block exactly as big as its layout: ASan sees any overrun.
        std::vector<uint8_t> block(bcdblock::kSize);
        const size_t n = std::min(text.size(), bcdblock::kSize - bcdblock::kData);
        std::memcpy(block.data() + bcdblock::kData, text.data(), n);
        const int protocol = a % 14;
        bcdblock::SetWord(block.data(), bcdblock::kProtocol, static_cast<uint16_t>(protocol));
        bcdblock::SetWord(block.data(), bcdblock::kWidthCode, b % 4);
        bcdblock::SetWord(block.data(), bcdblock::kCheckDigit, c & 1);
        bcdblock::SetWord(block.data(), bcdblock::kRatio, (c >> 1) % 4);
        bcdblock::SetWord(block.data(), bcdblock::kDataLength,
                          static_cast<uint16_t>(text.size() + (b >> 4)));
        std::vector<char> out(text.size() + 1);
        const std::string terminated(text.begin(), std::find(text.begin(), text.end(), '\0'));
        Bcd_CheckData(protocol, terminated.c_str(), out.data(), 0, 0);
        if (Bcd_GetBarcode(block.data()))
        {
            if (bcdblock::GetWord(block.data(), bcdblock::kTextLength) >= bcdblock::kTextRoom)
                std::abort();
            bcdblock::SetWord(block.data(), bcdblock::kProtocol,
                              static_cast<uint16_t>(protocol | bcdblock::kSecondPass));
            Bcd_GetBarcode(block.data());
        }
        break;
    }
    case 1:
    {
        const auto bars = postal::Encode(text);
        if (!bars.empty() && bars.size() != 67)
            std::abort();
        CPostalAddressRecord record;
        record.SetDatabasePath(text);
        record.SetQuery(text);
        if (record.GetAddressQuery().size() > 99 || record.GetPostalQuery().size() > 9)
            std::abort();
        break;
    }
    default:
    {
        // Short data keeps the run quick; the size limits are the
        // generator's own checks.
        CQRmakerPro maker;
        maker.SetCodeKind(a % 3);
        maker.SetQrModel(b % 3);
        maker.SetQrLevel((b >> 2) % 4);
        maker.SetQrVersion(static_cast<short>(c % 42));
        maker.SetPdfColumns(static_cast<short>(c % 31));
        maker.SetPdfTruncation(1 + (b >> 4) % 3);
        maker.SetDataMatrixModel(1 + (a >> 4) % 2);
        maker.SetData(
            std::vector<uint8_t>(text.begin(), text.begin() + std::min<size_t>(text.size(), 600)));
        maker.SetSymbolCount(static_cast<short>(1 + (a >> 5)));
        maker.SetSymbolIndex(static_cast<short>((c >> 4) % 4));
        if (maker.Refresh() &&
            maker.GetMatrix().size() != static_cast<size_t>(maker.GetWidth()) * maker.GetHeight())
            std::abort();
        break;
    }
    }
    return 0;
}
