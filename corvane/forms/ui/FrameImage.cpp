#include "forms/ui/FrameImage.h"

#include "video/FrameBitmap.h"
#include "video/JpegCodec.h"

#include <cstring>

wxImage FrameToImage(const CFrameBitmap& bitmap)
{
    if (bitmap.IsEmpty())
        return wxImage();
    wxImage image(bitmap.GetWidth(), bitmap.GetHeight(), false);
    unsigned char* out = image.GetData();
    const BYTE* in = bitmap.GetBits();
    const std::size_t pixels =
        static_cast<std::size_t>(bitmap.GetWidth()) * static_cast<std::size_t>(bitmap.GetHeight());
    for (std::size_t pixel = 0; pixel < pixels; ++pixel)
    {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out += 3;
        in += 3;
    }
    return image;
}

wxImage MeasurementImage(const CQDMeasurement& measurement)
{
    const auto picture = measurement.GetPicture();
    if (!picture || picture->empty())
        return wxImage();
    const std::unique_ptr<CFrameBitmap> bitmap =
        CJpegCodec::Decode(picture->data(), picture->size());
    if (!bitmap)
        return wxImage();
    return FrameToImage(*bitmap);
}
