/*
 * Registers the barcode texts under their resource numbers, maps a protocol number to the number
 * of its name, and loads a text by its number. Protocols 0 to 12 take consecutive names starting
 * at 9301. Four higher protocol numbers map to fixed numbers, and any other protocol has no name.
 */
#include "objects/BcdStrings.h"

#include "base/StringTable.h"

namespace bcdstrings
{
void Register()
{
    AfxRegisterStrings({
        {9301, "Code 39"},
        {9302, "Code 93"},
        {9303, "UPC-A"},
        {9304, "UPC-E"},
        {9305, "EAN-13"},
        {9306, "EAN-8"},
        {9307, "Codabar"},
        {9308, "Code 128"},
        {9309, "GS1-128"},
        {9310, "POSTNET"},
        {9311, "Interleaved 2 of 5"},
        {9312, "EAN-13 + 2"},
        {9313, "EAN-13 + 5"},
        {9314, "Japan Post customer barcode"},
        {9315, "PDF417"},
        {9316, "QR Code"},
        {9536, "DataMatrix"},
        {kCheckDigitError, "Check digit error"},
        {kTypeName, "Barcode"},
        {kBarcodeError, "Barcode error"},
        {kOcrFace, "OCR-B"},
    });
}

UINT ProtocolNameId(int protocol)
{
    // Protocol 4, for example, gives 9301 + 4 = 9305, which was registered as "EAN-13".
    if (protocol >= 0 && protocol <= 12)
        return 9301 + static_cast<UINT>(protocol);
    switch (protocol)
    {
    case 269:
        return 9314;
    case 782:
        return 9315;
    case 783:
        return 9316;
    case 784:
        return 9536;
    // Callers treat 0 as the protocol having no name.
    default:
        return 0;
    }
}

CString Load(UINT id)
{
    CString text;
    AfxLoadString(id, text);
    return text;
}
} // namespace bcdstrings
