/*
 * Builds the stock GDI objects on first use and hands out their handles and the defaults a new
 * device context starts with. The Stock constructor makes one object per index through MakeStock,
 * marks it stock, registers it and pairs it with a wrapper of the matching class that does not own
 * it. Indices MakeStock has no object for stay empty. The single Stock is never freed, so these
 * objects last until the process ends. One extra slot past the public indices holds the default
 * bitmap, reached only through DefaultBitmap.
 */
#include "gdi/StockObjects.h"

#include "gdi/Bitmap.h"
#include "gdi/BitmapHandle.h"
#include "gdi/Brush.h"
#include "gdi/BrushHandle.h"
#include "gdi/Font.h"
#include "gdi/FontHandle.h"
#include "gdi/Palette.h"
#include "gdi/PaletteHandle.h"
#include "gdi/Pen.h"
#include "gdi/PenHandle.h"

#include <array>
#include <cstring>

namespace
{

// Slots 0 to kStockCount - 1 hold the public indices; GetStockObject refuses any other.
constexpr int kStockCount = 20;
constexpr int kDefaultBitmapIndex = kStockCount; // not reachable by index

LOGFONT MakeFont(int height, int weight, BYTE pitchAndFamily, const char* face)
{
    // Fields not set stay zero; strncpy copies at most LF_FACESIZE - 1 bytes, so the last byte
    // stays the terminator.
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

std::shared_ptr<CGdiHandle> MakeStock(int index)
{
    switch (index)
    {
    case WHITE_BRUSH:
    // Each index gets its own object even where the values match, as DC_BRUSH and WHITE_BRUSH do.
    case DC_BRUSH:
        return CBrushHandle::CreateSolid(RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return CBrushHandle::CreateSolid(RGB(192, 192, 192));
    case GRAY_BRUSH:
        return CBrushHandle::CreateSolid(RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return CBrushHandle::CreateSolid(RGB(64, 64, 64));
    case BLACK_BRUSH:
        return CBrushHandle::CreateSolid(RGB(0, 0, 0));
    case NULL_BRUSH:
        return CBrushHandle::CreateNull();
    case WHITE_PEN:
        return std::make_shared<CPenHandle>(LOGPEN{PS_SOLID, {0, 0}, RGB(255, 255, 255)});
    case BLACK_PEN:
    case DC_PEN:
        return std::make_shared<CPenHandle>(LOGPEN{PS_SOLID, {0, 0}, RGB(0, 0, 0)});
    case NULL_PEN:
        return std::make_shared<CPenHandle>(LOGPEN{PS_NULL, {0, 0}, RGB(0, 0, 0)});
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        return std::make_shared<CFontHandle>(
            MakeFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New"));
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        return std::make_shared<CFontHandle>(
            MakeFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"));
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return std::make_shared<CFontHandle>(
            MakeFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    case DEFAULT_PALETTE:
    {
        std::vector<PALETTEENTRY> entries = {
            {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
            {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
            {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
            {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
            {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
        return std::make_shared<CPaletteHandle>(std::move(entries));
    }
    case kDefaultBitmapIndex:
        return CBitmapHandle::CreateDdb(1, 1, 1);
    default:
        // Indices with no object give null, which Stock leaves as an empty slot.
        return nullptr;
    }
}

CGdiObject* NewWrapper(UINT type)
{
    switch (type)
    {
    case OBJ_PEN:
        return new CPen;
    case OBJ_BRUSH:
        return new CBrush;
    case OBJ_FONT:
        return new CFont;
    case OBJ_PAL:
        return new CPalette;
    default:
        // Any other type, including the default bitmap's, gets a CBitmap wrapper.
        return new CBitmap;
    }
}

struct Stock
{
    // One slot per public index, plus the default bitmap's slot at kStockCount.
    std::array<std::shared_ptr<CGdiHandle>, kStockCount + 1> objects;

    Stock()
    {
        for (int i = 0; i <= kStockCount; ++i)
        {
            objects[i] = MakeStock(i);
            if (!objects[i])
                continue;
            objects[i]->MarkStock();
            CGdiHandle::Register(objects[i]);
            // The wrapper is what SelectObject answers for a stock object;
            // it lives as long as the process.
            CGdiObject* wrapper = NewWrapper(objects[i]->GetType());
            // The wrapper and the handle refer to each other; the wrapper does not own the handle,
            // and this array keeps it alive.
            wrapper->WrapWithoutOwning(objects[i]);
            objects[i]->SetOwner(wrapper);
        }
    }
};

const Stock& Objects()
{
    // Made on the first call and never deleted, so no destructor runs at exit; a function-local
    // static is initialised only once, even when threads race.
    static const Stock* stock = new Stock;
    return *stock;
}

template <class T> std::shared_ptr<T> As(int index)
{
    // static_pointer_cast checks nothing: the slot must hold a T.
    return std::static_pointer_cast<T>(Objects().objects[index]);
}

} // namespace

HGDIOBJ GetStockObject(int index)
{
    // The bound also keeps the default bitmap's slot out of reach.
    if (index < 0 || index >= kStockCount)
        return nullptr;
    return Objects().objects[index]->GetHandle();
}

namespace stockobjects
{

std::shared_ptr<CPenHandle> DefaultPen()
{
    return As<CPenHandle>(BLACK_PEN);
}
std::shared_ptr<CBrushHandle> DefaultBrush()
{
    return As<CBrushHandle>(WHITE_BRUSH);
}
std::shared_ptr<CFontHandle> DefaultFont()
{
    return As<CFontHandle>(SYSTEM_FONT);
}
std::shared_ptr<CPaletteHandle> DefaultPalette()
{
    return As<CPaletteHandle>(DEFAULT_PALETTE);
}
std::shared_ptr<CBitmapHandle> DefaultBitmap()
{
    // The only way to reach the slot past the public indices.
    return As<CBitmapHandle>(kDefaultBitmapIndex);
}

} // namespace stockobjects
