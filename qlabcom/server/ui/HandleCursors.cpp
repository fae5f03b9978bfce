#include "server/ui/HandleCursors.h"

#include <wx/image.h>

#include <array>
#include <cstdlib>

namespace
{
constexpr int kSide = 32;
constexpr int kCentre = kSide / 2;

// Pixels a cursor shape inks, black with a white rim so that it shows on
// any background; everything else is transparent.
class CursorShape
{
public:
    void Ink(int x, int y)
    {
        if (x >= 0 && x < kSide && y >= 0 && y < kSide)
            m_ink[static_cast<size_t>(y * kSide + x)] = true;
    }
    void HorizontalLine(int x0, int x1, int y)
    {
        for (int x = x0; x <= x1; ++x)
            Ink(x, y);
    }
    void VerticalLine(int x, int y0, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            Ink(x, y);
    }
    wxImage Make() const
    {
        wxImage image(kSide, kSide);
        image.InitAlpha();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const bool ink = IsInk(x, y);
                const bool rim = !ink && NextToInk(x, y);
                const unsigned char level = ink ? 0 : 255;
                image.SetRGB(x, y, level, level, level);
                image.SetAlpha(x, y, ink || rim ? 255 : 0);
            }
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kCentre);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kCentre);
        return image;
    }

private:
    bool IsInk(int x, int y) const
    {
        return x >= 0 && x < kSide && y >= 0 && y < kSide &&
               m_ink[static_cast<size_t>(y * kSide + x)];
    }
    bool NextToInk(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (IsInk(x + dx, y + dy))
                    return true;
        return false;
    }

    std::array<bool, kSide * kSide> m_ink{};
};

// The text cursor for lines that run up or down: the caret lies across
// them, so the I-beam lies on its side, its bars standing at both ends.
wxImage VerticalIBeam()
{
    CursorShape shape;
    shape.HorizontalLine(kCentre - 7, kCentre + 7, kCentre);
    shape.VerticalLine(kCentre - 8, kCentre - 3, kCentre + 3);
    shape.VerticalLine(kCentre + 8, kCentre - 3, kCentre + 3);
    return shape.Make();
}

// A four-way arrow: the frame moves whichever way it is dragged.
wxImage MoveArrows()
{
    CursorShape shape;
    constexpr int reach = 11;
    shape.HorizontalLine(kCentre - reach, kCentre + reach, kCentre);
    shape.VerticalLine(kCentre, kCentre - reach, kCentre + reach);
    for (int back = 1; back <= 4; ++back)
    {
        // Each head widens by one pixel on either side per row back from
        // its tip.
        shape.VerticalLine(kCentre - reach + back, kCentre - back, kCentre + back);
        shape.VerticalLine(kCentre + reach - back, kCentre - back, kCentre + back);
        shape.HorizontalLine(kCentre - back, kCentre + back, kCentre - reach + back);
        shape.HorizontalLine(kCentre - back, kCentre + back, kCentre + reach - back);
    }
    return shape.Make();
}
// Two crop marks, each a corner of the part kept, crossing about the
// point; the point itself is marked.
wxImage CropMarks()
{
    CursorShape shape;
    constexpr int reach = 11;
    constexpr int inset = 5;
    shape.HorizontalLine(kCentre - reach, kCentre + inset, kCentre - inset);
    shape.VerticalLine(kCentre + inset, kCentre - inset, kCentre + reach);
    shape.VerticalLine(kCentre - inset, kCentre - reach, kCentre + inset);
    shape.HorizontalLine(kCentre - inset, kCentre + reach, kCentre + inset);
    shape.Ink(kCentre, kCentre);
    return shape.Make();
}
} // namespace

wxImage ProgramCursorImage(HandleCursor kind)
{
    switch (kind)
    {
    case HandleCursor::IBeamVertical:
        return VerticalIBeam();
    case HandleCursor::Move:
        return MoveArrows();
    case HandleCursor::Crop:
        return CropMarks();
    default:
        return wxImage();
    }
}

wxCursor CursorForHandle(HandleCursor kind)
{
    switch (kind)
    {
    case HandleCursor::SizeNwse:
        return wxCursor(wxCURSOR_SIZENWSE);
    case HandleCursor::SizeNs:
        return wxCursor(wxCURSOR_SIZENS);
    case HandleCursor::SizeNesw:
        return wxCursor(wxCURSOR_SIZENESW);
    case HandleCursor::SizeWe:
        return wxCursor(wxCURSOR_SIZEWE);
    case HandleCursor::Program:
        return wxCursor(wxCURSOR_CROSS);
    case HandleCursor::IBeam:
        return wxCursor(wxCURSOR_IBEAM);
    // Our own cursors are drawn once: the view asks on every mouse move.
    case HandleCursor::IBeamVertical:
    {
        static const wxCursor verticalIBeam(ProgramCursorImage(kind));
        return verticalIBeam;
    }
    case HandleCursor::Move:
    {
        static const wxCursor move(ProgramCursorImage(kind));
        return move;
    }
    case HandleCursor::Crop:
    {
        static const wxCursor crop(ProgramCursorImage(kind));
        return crop;
    }
    }
    // A value from outside the list gets the plain pointer.
    return wxCursor(wxCURSOR_ARROW);
}
