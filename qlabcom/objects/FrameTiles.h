#pragma once
// The tiles of the label's bitmap frames: for each frame bitmap a grid of
// square tiles, ten to a row, each cut into 3 x 3 parts (four corners, four
// edges that stretch along the sides, and an unused middle). The tiles are
// our own line-and-mark designs; ink is drawn in the frame's colour and
// the rest is left as it is.

class CFrameTiles
{
public:
    // Tile size in pixels of every frame bitmap.
    static constexpr int kTileSize = 24;
    static constexpr int kTilesPerRow = 10;

    // The bitmap of a category at a resolution; 0 for the pattern frames
    // and unknown categories.
    static int BitmapFor(int category, bool highResolution);
    // The number of styles of a category.
    static int StyleCount(int category);
    // Whether pixel (x, y) of a style's tile is ink (0 <= x, y < tile).
    static bool Ink(int bitmap, int style, int x, int y);
};
