#include "graph/TextWrap.h"

#include <algorithm>

namespace
{

constexpr int kHeldBack = 2;

CString Trimmed(CString line)
{
    line.Trim(" ");
    return line;
}

} // namespace

std::vector<CString> WrapLabelValueLines(const CString& text, int limit, const TextMeasure& measure)
{
    std::vector<CString> lines;
    const std::string_view all(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    std::size_t start = 0;
    std::size_t i = start;
    while (i < all.size())
    {
        const std::size_t length = i - start + 1;
        const CString line(all.substr(start, length).data(), static_cast<int>(length));
        if (measure(line) >= limit && length > 1)
        {
            // The line less its last two characters is drawn and the scan
            // steps back two, so they start the next line; a line of two
            // keeps one, so that the scan always moves on.
            const std::size_t keep = length > kHeldBack ? length - kHeldBack : 1;
            lines.emplace_back(all.substr(start, keep).data(), static_cast<int>(keep));
            start += keep;
            i = start;
            continue;
        }
        ++i;
    }
    if (start < all.size())
        lines.emplace_back(all.substr(start).data(), static_cast<int>(all.size() - start));
    return lines;
}

std::vector<CString> WrapCellLines(const CString& text, int limit, const TextMeasure& measure)
{
    std::vector<CString> lines;
    const std::string_view all(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = std::min(all.find('\n', start), all.size());
        const CString paragraph(all.substr(start, end - start).data(),
                                static_cast<int>(end - start));
        const std::vector<CString> broken = WrapLabelValueLines(paragraph, limit, measure);
        if (broken.empty())
            lines.emplace_back();
        lines.insert(lines.end(), broken.begin(), broken.end());
        if (end == all.size())
            return lines;
        start = end + 1;
    }
}

std::vector<CString> WrapTextLines(const CString& text, int limit, int textHeight,
                                   const TextMeasure& measure)
{
    std::vector<CString> lines;
    const std::string_view all(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    std::string line;
    // The position in `line` of its last space, or npos.
    std::size_t lastSpace = std::string::npos;
    std::size_t i = 0;
    while (i < all.size())
    {
        const char c = all[i];
        if (c == '\n')
        {
            lines.push_back(Trimmed(CString(line.c_str())));
            line.clear();
            lastSpace = std::string::npos;
            ++i;
            continue;
        }
        line.push_back(c);
        if (c == ' ')
            lastSpace = line.size() - 1;
        if (textHeight + measure(CString(line.c_str())) < limit || line.size() == 1)
        {
            ++i;
            continue;
        }
        if (lastSpace != std::string::npos && lastSpace > 0)
        {
            // Back to the last space: the rest of the word starts the next line.
            lines.push_back(Trimmed(CString(line.substr(0, lastSpace).c_str())));
            i = i - (line.size() - 1 - lastSpace) + 1;
        }
        else
        {
            // A word wider than the limit: broken before this character.
            lines.push_back(Trimmed(CString(line.substr(0, line.size() - 1).c_str())));
        }
        line.clear();
        lastSpace = std::string::npos;
    }
    // The remaining line, empty after a final line feed or a break at the
    // last space: the line before it was a broken one all the same.
    lines.push_back(Trimmed(CString(line.c_str())));
    return lines;
}
