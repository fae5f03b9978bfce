// The pointer the view shows for each cursor a handle asks for, and the
// shapes of the program's own cursors.

#include "server/ui/HandleCursors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace handlecursors
{
const HandleCursor kEveryKind[] = {
    HandleCursor::Program,       HandleCursor::SizeNwse, HandleCursor::SizeNs,
    HandleCursor::SizeNesw,      HandleCursor::SizeWe,   HandleCursor::IBeam,
    HandleCursor::IBeamVertical, HandleCursor::Move,     HandleCursor::Crop,
};

TEST(HandleCursors, EveryKindGivesACursor)
{
    for (HandleCursor kind : kEveryKind)
        EXPECT_TRUE(CursorForHandle(kind).IsOk()) << static_cast<int>(kind);
    // A value no object gives still leaves the view a pointer.
    EXPECT_TRUE(CursorForHandle(static_cast<HandleCursor>(99)).IsOk());
}

// The box of the opaque pixels of a cursor image.
struct InkBox
{
    int left = 1000, top = 1000, right = -1, bottom = -1;
};
InkBox OpaqueBox(const wxImage& image)
{
    InkBox box;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetAlpha(x, y) != 0)
            {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(HandleCursors, TheProgramsOwnCursorsPointWithTheirMiddle)
{
    for (HandleCursor kind : {HandleCursor::IBeamVertical, HandleCursor::Move, HandleCursor::Crop})
    {
        const std::string name = std::to_string(static_cast<int>(kind));
        const wxImage image = ProgramCursorImage(kind);
        ASSERT_TRUE(image.IsOk()) << name;
        ASSERT_TRUE(image.HasAlpha()) << name;
        const int x = image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X);
        const int y = image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y);
        // The hot spot is inked black and sits in the middle of the shape.
        EXPECT_EQ(image.GetAlpha(x, y), 255) << name;
        EXPECT_EQ(image.GetRed(x, y), 0) << name;
        const InkBox box = OpaqueBox(image);
        EXPECT_EQ(box.left + box.right, 2 * x) << name;
        EXPECT_EQ(box.top + box.bottom, 2 * y) << name;
        // Transparent around the shape, so only the shape shows.
        EXPECT_EQ(image.GetAlpha(0, 0), 0) << name;
    }
    // The text cursor for lines running down lies on its side; the move
    // arrows reach as far every way.
    const InkBox lying = OpaqueBox(ProgramCursorImage(HandleCursor::IBeamVertical));
    EXPECT_GT(lying.right - lying.left, 2 * (lying.bottom - lying.top));
    const InkBox arrows = OpaqueBox(ProgramCursorImage(HandleCursor::Move));
    EXPECT_EQ(arrows.right - arrows.left, arrows.bottom - arrows.top);
    // The crop marks: two corners, above right and below left of the
    // point, inked black, in a square that leaves its corners clear.
    const wxImage crop = ProgramCursorImage(HandleCursor::Crop);
    const int x = crop.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X);
    const int y = crop.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y);
    for (const int dx : {5, -5})
    {
        EXPECT_EQ(crop.GetAlpha(x + dx, y - dx), 255) << dx;
        EXPECT_EQ(crop.GetRed(x + dx, y - dx), 0) << dx;
    }
    const InkBox marks = OpaqueBox(crop);
    EXPECT_EQ(marks.right - marks.left, marks.bottom - marks.top);
    EXPECT_EQ(crop.GetAlpha(marks.left + 1, marks.top + 1), 0);
    EXPECT_EQ(crop.GetAlpha(marks.right - 1, marks.bottom - 1), 0);
    // The system's cursors have no image here.
    EXPECT_FALSE(ProgramCursorImage(HandleCursor::IBeam).IsOk());
}
} // namespace handlecursors
