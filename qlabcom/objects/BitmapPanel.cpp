/*
 * Keeps the defaults for new pictures in three forms: an archive record, integer keys in the
 * profile section "Objects\Bitmap", and a monochrome settings block for the image object. Each
 * integer field is reached through a pointer to member, so loops over two tables do the reading
 * and writing. kBitmapKeys pairs each field with its profile key and fallback, and kRecordFields
 * gives the order of fields in the archive record. Both load paths pass the photo index through
 * CImageObj::BoundPhotoIndex after reading it.
 */
#include "objects/BitmapPanel.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "registry/WinApp.h"

#include <cstring>
#include <utility>

IMPLEMENT_SERIAL(CBitmapPanel, CTlPanel, 0)

namespace
{
constexpr const char* kBitmapSection = "Objects\\Bitmap";

// The profile keys in the order they are written, with their defaults.
struct BitmapKey
{
    const char* name;
    // A pointer to member, so one loop can read or write any of the panel's int fields by table
    // row.
    int CBitmapPanel::*field;
    // Used when the profile has no such key; each value equals the member's initializer in the
    // header, so a missing key leaves the field at its usual default.
    int fallback;
};

constexpr BitmapKey kBitmapKeys[] = {
    {"ClipingFlag", &CBitmapPanel::m_bClipping, 0},
    {"ClipingShape", &CBitmapPanel::m_nClipShape, 0},
    {"Effect", &CBitmapPanel::m_nEffect, 36211},
    {"Brightness", &CBitmapPanel::m_nBrightness, 50},
    {"Contrast", &CBitmapPanel::m_nContrast, 50},
    {"PhotoIndex", &CBitmapPanel::m_nPhotoIndex, 4},
    {"MonoExchangeMethod", &CBitmapPanel::m_nMonoMethod, 3},
    {"MonoDitherMethod", &CBitmapPanel::m_nMonoDither, 1},
    {"MonoNichi", &CBitmapPanel::m_nMonoThreshold, 128},
    {"MonoGamma", &CBitmapPanel::m_nMonoGamma, 100},
    {"Monokyoucyou", &CBitmapPanel::m_nMonoEmphasis, 0},
    {"MonoRatioRed", &CBitmapPanel::m_nRatioRed, 30},
    {"MonoRatioGreen", &CBitmapPanel::m_nRatioGreen, 59},
    {"MonoRatioBlue", &CBitmapPanel::m_nRatioBlue, 11},
};

// The record's order: the transparent colour first, then these fields.
constexpr int CBitmapPanel::*kRecordFields[] = {
    &CBitmapPanel::m_bClipping,   &CBitmapPanel::m_nClipShape,    &CBitmapPanel::m_nEffect,
    &CBitmapPanel::m_nBrightness, &CBitmapPanel::m_nContrast,     &CBitmapPanel::m_nPhotoIndex,
    &CBitmapPanel::m_nMonoMethod, &CBitmapPanel::m_nMonoDither,   &CBitmapPanel::m_nMonoThreshold,
    &CBitmapPanel::m_nMonoGamma,  &CBitmapPanel::m_nMonoEmphasis, &CBitmapPanel::m_nRatioRed,
    &CBitmapPanel::m_nRatioGreen, &CBitmapPanel::m_nRatioBlue};

// Writes the low `bytes` bytes of value, lowest first, and drops higher bits; e.g. 0x1234 with 2
// bytes gives at[0] = 0x34, at[1] = 0x12. Bytes past `bytes` are left as they were.
void PutLe(BYTE* at, DWORD value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}
} // namespace

void CBitmapPanel::Serialize(CArchive& ar)
{
    CTlPanel::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << static_cast<DWORD>(m_crTransparent);
        // Each field goes out as one int in kRecordFields order; the loading branch reads in the
        // same order, so reordering the table changes the record layout.
        for (auto field : kRecordFields)
            ar << this->*field;
        return;
    }
    // Read in exactly the order the storing branch writes: colour first, then the table's fields.
    m_crTransparent = labelrecord::LoadDword(ar);
    for (auto field : kRecordFields)
        this->*field = labelrecord::LoadInt(ar);
    // The photo index picks a row of a fixed table.
    m_nPhotoIndex = CImageObj::BoundPhotoIndex(m_nPhotoIndex);
}

void CBitmapPanel::LoadDefaults()
{
    CTlPanel::LoadDefaults();
    CWinApp* app = AfxGetApp();
    // Without an application object only the base panel's defaults are loaded, and this panel's
    // fields keep their current values.
    if (app == nullptr)
        return;
    for (const BitmapKey& key : kBitmapKeys)
        this->*key.field =
            static_cast<int>(app->GetProfileInt(kBitmapSection, key.name, key.fallback));
    // White (0xFFFFFF) when the key is absent; the colour round-trips through int because the
    // profile stores integers.
    m_crTransparent = static_cast<COLORREF>(
        app->GetProfileInt(kBitmapSection, "TransparentColor", static_cast<int>(0xFFFFFF)));
    // The profile may hold any number, so the index is bounded here just as after loading a
    // record.
    m_nPhotoIndex = CImageObj::BoundPhotoIndex(m_nPhotoIndex);
}

void CBitmapPanel::SaveDefaults()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    // The two clipping keys are written before the colour, and the loop below skips them, so each
    // key is written exactly once.
    app->WriteProfileInt(kBitmapSection, "ClipingFlag", m_bClipping);
    app->WriteProfileInt(kBitmapSection, "ClipingShape", m_nClipShape);
    app->WriteProfileInt(kBitmapSection, "TransparentColor", static_cast<int>(m_crTransparent));
    for (const BitmapKey& key : kBitmapKeys)
        if (key.field != &CBitmapPanel::m_bClipping && key.field != &CBitmapPanel::m_nClipShape)
            app->WriteProfileInt(kBitmapSection, key.name, this->*key.field);
}

CImageObj::MonoSettings CBitmapPanel::GetMonoSettings() const
{
    // Starts from the default block, so every byte not written below keeps its default value.
    CImageObj::MonoSettings block = CImageObj::DefaultMonoSettings();
    PutLe(&block[0], static_cast<DWORD>(m_nMonoMethod), 4);
    PutLe(&block[8], static_cast<DWORD>(m_nMonoDither), 4);
    // Only two bytes for the threshold: 128 gives block[12] = 0x80, block[13] = 0.
    PutLe(&block[12], static_cast<DWORD>(m_nMonoThreshold), 2);
    PutLe(&block[16], static_cast<DWORD>(m_nMonoGamma), 4);
    PutLe(&block[20], static_cast<DWORD>(m_nMonoEmphasis), 4);
    // One byte per ratio, so only the low 8 bits of each ratio are kept.
    block[24] = static_cast<BYTE>(m_nRatioRed);
    block[25] = static_cast<BYTE>(m_nRatioGreen);
    block[26] = static_cast<BYTE>(m_nRatioBlue);
    return block;
}
