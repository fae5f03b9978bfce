#include "barcode/QRmakerPro.h"

#include <zint.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
struct ZintDeleter
{
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
} // namespace

// Named, not anonymous: the library is built in unity batches.
namespace qrmaker
{
// The DataMatrix data as the barcode object hands it over: "@1" in front
// asks for the function character in the first place (GS1 data, its
// application identifiers in parentheses or brackets), "@5" and "@6" for
// the macros 05 and 06, "@@" for the data's own leading "@". The content
// to encode and the encoder's input mode; false with `error` when GS1 data
// has no application identifiers to read.
bool DataMatrixContent(const std::vector<uint8_t>& data, std::vector<uint8_t>& content,
                       int& inputMode, std::string& error)
{
    inputMode = DATA_MODE;
    content = data;
    if (data.size() < 2 || data[0] != '@')
        return true;
    const std::vector<uint8_t> rest(data.begin() + 2, data.end());
    // A function character or macro with nothing behind it is no data (and
    // an empty macro trips the encoder's own checks).
    if (rest.empty() && data[1] != '@')
    {
        error = "no data";
        return false;
    }
    switch (data[1])
    {
    case '@':
        content.assign(data.begin() + 1, data.end());
        return true;
    case '5':
    case '6':
    {
        // The encoder writes a macro's header and trailer as its one
        // codeword.
        const std::string header = std::string("[)>\x1E") + "0" + char(data[1]) + "\x1D";
        content.assign(header.begin(), header.end());
        content.insert(content.end(), rest.begin(), rest.end());
        content.push_back(0x1E);
        content.push_back(0x04);
        return true;
    }
    case '1':
        if (rest[0] != '(' && rest[0] != '[')
        {
            error = "GS1 data must begin with an application identifier in parentheses";
            return false;
        }
        content = rest;
        // The control put the function character in front and took the
        // data as it came; so no check of the identifiers' values here.
        inputMode = GS1_MODE | GS1NOCHECK_MODE | (rest[0] == '(' ? GS1PARENS_MODE : 0);
        return true;
    default:
        return true;
    }
}
} // namespace qrmaker

bool CQRmakerPro::SetCodeKind(long kind)
{
    if (kind < kQrCode || kind > kPdf417)
        return false;
    m_kind = kind;
    return true;
}

bool CQRmakerPro::SetQrModel(long model)
{
    if (model < 0 || model > 2)
        return false;
    m_qrModel = model;
    return true;
}

bool CQRmakerPro::SetQrLevel(long level)
{
    if (level < 0 || level > 3)
        return false;
    m_qrLevel = level;
    return true;
}

bool CQRmakerPro::SetQrVersion(short version)
{
    if (version < 0 || version > 40)
        return false;
    m_qrVersion = version;
    return true;
}

bool CQRmakerPro::SetPdfTruncation(long truncation)
{
    if (truncation < 1 || truncation > 3)
        return false;
    m_pdfTruncation = truncation;
    return true;
}

bool CQRmakerPro::SetPdfLevel(long level)
{
    if (level < 0 || level > 9)
        return false;
    m_pdfLevel = level;
    return true;
}

bool CQRmakerPro::SetPdfColumns(short columns)
{
    if (columns < 0 || columns > 30)
        return false;
    m_pdfColumns = columns;
    return true;
}

bool CQRmakerPro::SetPdfRows(short rows)
{
    if (rows != 0 && (rows < 3 || rows > 90))
        return false;
    m_pdfRows = rows;
    return true;
}

bool CQRmakerPro::SetPdfAspect(long aspect)
{
    if (aspect < 1 || aspect > 7)
        return false;
    m_pdfAspect = aspect;
    return true;
}

bool CQRmakerPro::SetDataMatrixModel(long model)
{
    if (model < 1 || model > 2)
        return false;
    m_dmModel = model;
    return true;
}

bool CQRmakerPro::SetData(std::vector<uint8_t> data)
{
    m_data = std::move(data);
    return true;
}

bool CQRmakerPro::SetSymbolCount(short count)
{
    if (count < 1 || count > kMaxSymbols)
        return false;
    m_count = count;
    return true;
}

bool CQRmakerPro::SetSymbolIndex(short index)
{
    if (index < 0 || index >= m_count)
        return false;
    m_index = index;
    return true;
}

bool CQRmakerPro::Refresh()
{
    m_width = m_height = 0;
    m_matrix.clear();
    m_error.clear();
    if (m_data.empty())
    {
        m_error = "no data";
        return false;
    }
    const bool micro = m_kind == kQrCode && m_qrModel == 2;
    if (micro && m_count > 1)
    {
        m_error = "Micro QR symbols cannot be joined";
        return false;
    }
    if (m_index >= m_count)
    {
        m_error = "no such symbol";
        return false;
    }
    std::vector<uint8_t> content = m_data;
    int inputMode = DATA_MODE;
    if (m_kind == kDataMatrix && !qrmaker::DataMatrixContent(m_data, content, inputMode, m_error))
        return false;
    // The data is shared out evenly among the joined symbols.
    const size_t share = (content.size() + static_cast<size_t>(m_count) - 1) / m_count;
    const size_t from = std::min(content.size(), share * static_cast<size_t>(m_index));
    const size_t to = std::min(content.size(), from + share);
    if (from >= to)
    {
        m_error = "too little data for so many joined symbols";
        return false;
    }

    std::unique_ptr<zint_symbol, ZintDeleter> s(ZBarcode_Create());
    if (!s)
    {
        m_error = "out of memory";
        return false;
    }
    s->input_mode = inputMode;
    switch (m_kind)
    {
    case kQrCode:
        s->symbology = micro ? BARCODE_MICROQR : BARCODE_QRCODE;
        s->option_1 = static_cast<int>(m_qrLevel) + 1;
        if (micro)
        {
            // Micro QR has no level H; M1 has error detection only.
            s->option_1 = std::min(s->option_1, 3);
            s->option_2 = std::min<int>(m_qrVersion, 4);
        }
        else
        {
            // Model 1 versions run to 14 and are read as the same Model 2
            // versions.
            s->option_2 = m_qrModel == 0 ? std::min<int>(m_qrVersion, 14) : m_qrVersion;
        }
        break;
    case kDataMatrix:
        s->symbology = BARCODE_DATAMATRIX;
        s->option_3 = m_dmModel == 1 ? DM_SQUARE : 0;
        break;
    default:
        s->symbology = m_pdfTruncation >= 2 ? BARCODE_PDF417COMP : BARCODE_PDF417;
        s->option_1 = std::min<int>(static_cast<int>(m_pdfLevel), 8);
        s->option_2 = m_pdfColumns;
        s->option_3 = m_pdfRows;
        break;
    }
    if (m_count > 1)
    {
        s->structapp.count = m_count;
        s->structapp.index = m_index + 1;
    }
    const int result = ZBarcode_Encode(s.get(), content.data() + from, static_cast<int>(to - from));
    if (result >= ZINT_ERROR)
    {
        m_error = s->errtxt;
        return false;
    }
    if (s->width <= 0 || s->rows <= 0)
    {
        m_error = "empty symbol";
        return false;
    }
    m_width = static_cast<short>(s->width);
    m_height = static_cast<short>(s->rows);
    m_matrix.resize(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            m_matrix[static_cast<size_t>(y) * m_width + x] =
                (s->encoded_data[y][x >> 3] >> (x & 7)) & 1;
    return true;
}
