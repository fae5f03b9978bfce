#pragma once
// The barcode resolution table: for a device resolution class c (90·(c+1)
// dpi; class 7 for the screen and all layout) and the `Width` index, the
// encoder's width code and the module size in device units.

#include <algorithm>

namespace bcdres
{
constexpr int kScreenClass = 7;

struct Row
{
    int code[4];
    int size[4];
};

constexpr Row kTable[16] = {
    {{0, 0, 0, 0}, {1, 1, 1, 1}},  {{0, 0, 1, 2}, {1, 1, 1, 1}},  {{0, 1, 0, 0}, {1, 1, 2, 3}},
    {{1, 0, 1, 2}, {1, 2, 2, 2}},  {{0, 1, 0, 0}, {2, 2, 4, 5}},  {{0, 0, 1, 2}, {2, 3, 3, 3}},
    {{0, 0, 0, 0}, {3, 4, 5, 7}},  {{1, 0, 1, 2}, {2, 4, 4, 4}},  {{0, 1, 0, 0}, {3, 3, 7, 9}},
    {{0, 0, 1, 2}, {4, 5, 5, 5}},  {{0, 0, 0, 0}, {4, 6, 8, 11}}, {{1, 0, 1, 2}, {3, 6, 6, 6}},
    {{1, 0, 0, 0}, {3, 7, 9, 13}}, {{0, 0, 1, 2}, {5, 7, 7, 7}},  {{0, 1, 0, 0}, {5, 5, 11, 15}},
    {{0, 0, 1, 2}, {6, 8, 8, 8}},
};

// The protocols with fixed text groups and guard bars below the main bars.
inline bool IsGroupProtocol(int p)
{
    return (p >= 2 && p <= 5) || p == 11 || p == 12;
}

inline int WidthCode(int c, int width)
{
    return kTable[std::clamp(c, 0, 15)].code[std::clamp(width, 0, 3)];
}

inline int ModuleSize(int c, int width)
{
    return kTable[std::clamp(c, 0, 15)].size[std::clamp(width, 0, 3)];
}

// The class of a printer resolution; -1 when
// the screen values apply.
inline int ClassFor(int dpi, bool mini)
{
    const int n = (dpi + 45) / 90;
    int c = n - 1;
    if (mini && c > 2)
    {
        c = n - 2;
        if (c > 5)
            c = n - 3;
    }
    return (c < 0 || c > 15) ? -1 : c;
}
} // namespace bcdres
