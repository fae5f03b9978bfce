#pragma once
// The pixel filters behind the picture object's effects: colour effects
// with contrast and brightness, the photo effect (a level stretch measured
// on the middle of the picture, a tone lift and grey), and the conversion
// to a 1-bit picture for label printers. They work on plain pictures
// (dib::IsPlain) and never change their input.

#include "image/DibBuffer.h"

#include <array>
#include <functional>

namespace imagefilter
{
// Effect command ids.
constexpr int kNormal = 36211;
constexpr int kMonochrome = 36212;
constexpr int kGrey = 36213;
constexpr int kTintedGrey = 36214;
constexpr int kNegative = 36215;
constexpr int kFaded = 36216;
constexpr int kPhoto = 36217;

constexpr int kMonoSettingsSize = 30;
using MonoBlock = std::array<BYTE, kMonoSettingsSize>;

// The monochrome settings block, read from its stored bytes.
struct MonoSettings
{
    int method = 0; // 0 ordered dither, 1 error diffusion, 2 edge, 3 threshold
    int inverted = 0;
    int pattern = 1;
    int threshold = 128;
    int gamma = 100;
    int emphasis = 0;
    int weights[3] = {30, 59, 11};

    static MonoSettings FromBlock(const MonoBlock& block);
};

struct PhotoRow
{
    int mid;
    int upperTail;
    int lowerTail;
    int lift;
};
// The row of a photo index; an index beyond the table takes the default 4.
PhotoRow PhotoTableRow(int photoIndex);

// The colour pipeline on one colour (first, second, third byte).
void ColourStep(BYTE colour[3], int effect, int brightness, int contrast);
// The whole pipeline over a colour table or the pixels of a 24-bit picture.
// Empty for a picture that is not plain.
ImageBuffer ColourEffect(ByteView picture, int effect, int brightness, int contrast);

// The levels the photo filter stretches between, from a histogram of N
// samples. `copy` is true when the filter leaves the picture as it is.
struct PhotoLevels
{
    int lo = 1;
    int hi = 254;
    int mid = 0;
    bool copy = false;
};
PhotoLevels MeasurePhotoLevels(const std::array<unsigned, 256>& histogram, unsigned long long n,
                               const PhotoRow& row);
// The level map of step 7 for one value.
int MapPhotoLevel(int v, const PhotoLevels& levels, int mid);
// The photo filter on a 24-bit picture.
ImageBuffer PhotoFilter(ByteView picture24, const PhotoRow& row);
// The photo effect: the rectangle (picture pixels from the top left) grown
// by one pixel is cut out, filtered and laid back into a picture of the
// whole size on the button-face colour. A rectangle reaching beyond the
// picture (a damaged record's crop) is cut at the picture's border pixel.
ImageBuffer PhotoEffect(ByteView picture, RECT rect, int photoIndex);

// Grey value of one colour by the settings' weights (before gamma).
int GreyOf(const BYTE colour[3], const MonoSettings& settings);
// The conversion to a 1-bit picture. A 1-bit picture comes back unchanged.
// `progress`, when given, hears row x 100 / height after each row.
ImageBuffer MonochromeConvert(ByteView picture, const MonoSettings& settings,
                              const std::function<void(int)>& progress = {});
} // namespace imagefilter
