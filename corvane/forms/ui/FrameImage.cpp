/*
 * Turns frame-capture pictures and stored JPEG bytes into wxImage objects, and draws a grey
 * placeholder for pictures that cannot be shown. MeasurementImage tries GetPicture, then
 * GetUndecodedPicture. It decodes the bytes with CJpegCodec and converts the result with
 * FrameToImage, passing back the reason when there is no image. PlaceholderPicture wraps its text
 * with WrapLines and centres each line.
 */
#include "forms/ui/FrameImage.h"

#include "video/FrameBitmap.h"
#include "video/JpegCodec.h"

#include "ui/WxText.h"

#include <wx/arrstr.h>
#include <wx/dcmemory.h>

#include <cstring>
#include <vector>

namespace
{
constexpr const char* kNoPictureText = "This measurement has no picture.";
constexpr unsigned char kPlaceholderGrey = 96;
constexpr int kPlaceholderPoints = 14;
constexpr int kPlaceholderMargin = 24;

// The text broken at its line ends and, between words, where a line would
// be wider than `width`.
std::vector<wxString> WrapLines(const wxDC& dc, const wxString& text, int width)
{
    std::vector<wxString> lines;
    // The '\0' escape means no escape character, so backslashes stay as typed. Each paragraph
    // yields at least one line, even an empty one, so blank lines keep their height.
    for (const wxString& paragraph : wxSplit(text, '\n', '\0'))
    {
        wxString line;
        for (const wxString& word : wxSplit(paragraph, ' ', '\0'))
        {
            const wxString longer = line.empty() ? word : line + " " + word;
            // Words are never split: a single word wider than `width` gets a line of its own and
            // runs past the margin.
            if (!line.empty() && dc.GetTextExtent(longer).x > width)
            {
                lines.push_back(line);
                line = word;
            }
            else
                line = longer;
        }
        lines.push_back(line);
    }
    return lines;
}
} // namespace

wxImage FrameToImage(const CFrameBitmap& bitmap)
{
    if (bitmap.IsEmpty())
        return wxImage();
    // The image is not cleared, because the loop writes every pixel.
    wxImage image(bitmap.GetWidth(), bitmap.GetHeight(), false);
    unsigned char* out = image.GetData();
    const BYTE* in = bitmap.GetBits();
    // The product is taken in size_t so that large frames do not overflow int.
    const std::size_t pixels =
        static_cast<std::size_t>(bitmap.GetWidth()) * static_cast<std::size_t>(bitmap.GetHeight());
    for (std::size_t pixel = 0; pixel < pixels; ++pixel)
    {
        // Reads width × height consecutive three-byte pixels with no row padding, swapping the
        // first and third bytes to turn blue-green-red into red-green-blue.
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out += 3;
        in += 3;
    }
    return image;
}

wxImage MeasurementImage(const CQDMeasurement& measurement, CString* why)
{
    CString reason;
    wxImage image;
    auto picture = measurement.GetPicture();
    if (!picture)
        picture = measurement.GetUndecodedPicture();
    // An empty byte vector counts as no picture. When decoding fails, `reason` holds whatever
    // Decode put there, and the image stays invalid.
    if (!picture || picture->empty())
        reason = kNoPictureText;
    else if (const std::unique_ptr<CFrameBitmap> bitmap =
                 CJpegCodec::Decode(picture->data(), picture->size(), reason))
        image = FrameToImage(*bitmap);
    if (why != nullptr)
        *why = reason;
    return image;
}

wxBitmap PlaceholderPicture(int width, int height, const CString& text)
{
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(kPlaceholderGrey, kPlaceholderGrey, kPlaceholderGrey)));
    dc.Clear();
    dc.SetFont(wxFontInfo(kPlaceholderPoints).Family(wxFONTFAMILY_SWISS));
    dc.SetTextForeground(*wxWHITE);
    // Leaves a 24-pixel margin on each side: a 320-pixel-wide picture wraps at 272.
    const std::vector<wxString> lines = WrapLines(dc, ToWx(text), width - 2 * kPlaceholderMargin);
    const int lineHeight = dc.GetCharHeight();
    // Centres the block vertically: with a height of 240 and three 20-pixel lines, the first line
    // starts at y = 90. Text taller than the picture gives a negative start, which cuts off the
    // top lines.
    int y = (height - lineHeight * static_cast<int>(lines.size())) / 2;
    for (const wxString& line : lines)
    {
        dc.DrawText(line, (width - dc.GetTextExtent(line).x) / 2, y);
        y += lineHeight;
    }
    // Deselects the bitmap so the drawing is finished before the bitmap is returned.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
