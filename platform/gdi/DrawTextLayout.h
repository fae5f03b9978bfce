#pragma once
// The line layout of DrawText, apart from any drawing: the '&' prefix
// (unless DT_NOPREFIX: "&x" underlines x, "&&" is one '&'), paragraphs at
// line breaks (unless DT_SINGLELINE), greedy word wrapping at spaces with
// DT_WORDBREAK (a word wider than the line keeps its own line whole, as in
// GDI), and "..." in place of the end of a line too wide with
// DT_END_ELLIPSIS.

#include "base/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDrawTextLayout
{
public:
    struct Line
    {
        std::string text;   // Windows-1252
        int underline = -1; // byte of text to underline, or -1
        double width = 0;   // device pixels
    };

    using Measure = std::function<double(std::string_view)>;

    static std::vector<Line> Layout(std::string_view text, UINT format, double width,
                                    const Measure& measure);

    // The text with its prefix characters removed; `underline` answers the
    // byte of the result to underline (or -1).
    static std::string StripPrefix(std::string_view text, int& underline);
};
