/*
 * Lays out DrawText's text as lines. Layout strips the '&' prefix, then keeps one line or splits
 * paragraphs at CR, LF and CRLF, wrapping each paragraph when asked. It then measures every line
 * and shortens the ones that are too wide. The underline position travels as a byte index and is
 * rebased to each paragraph and line. The measure callback is called for each wrap candidate and
 * each trimmed ellipsis candidate, so its cost grows with line length.
 */
#include "gdi/DrawTextLayout.h"

#include "gdi/GdiConstants.h"

namespace
{

constexpr std::string_view kEllipsis = "...";

struct Paragraph
{
    std::string text;
    int underline = -1;
};

std::vector<Paragraph> SplitParagraphs(const std::string& text, int underline)
{
    // There is always at least one paragraph, and each break starts another: "a\n" gives "a" and
    // "". CRLF counts as one break, but "\n\r" counts as two.
    std::vector<Paragraph> paragraphs(1);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' || c == '\n')
        {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            paragraphs.emplace_back();
            continue;
        }
        // An underline that falls on a break character is lost, because breaks skip this check.
        if (static_cast<int>(i) == underline)
            paragraphs.back().underline = static_cast<int>(paragraphs.back().text.size());
        paragraphs.back().text += c;
    }
    return paragraphs;
}

// Splits one paragraph into lines no wider than `width` where it can.
void WrapParagraph(const Paragraph& paragraph, double width,
                   const CDrawTextLayout::Measure& measure,
                   std::vector<CDrawTextLayout::Line>& lines)
{
    const std::string& text = paragraph.text;
    std::size_t start = 0;
    do
    {
        // Candidate ends: the end of each word after start.
        std::size_t end = start;
        std::size_t fitted = std::string::npos;
        while (end < text.size())
        {
            // Each candidate word carries the spaces before it and is measured from start. If "ab
            // cd" fits but "ab cd ef" does not, the line is "ab cd" and the next line starts at
            // "ef".
            std::size_t wordEnd = end;
            while (wordEnd < text.size() && text[wordEnd] == ' ')
                ++wordEnd;
            while (wordEnd < text.size() && text[wordEnd] != ' ')
                ++wordEnd;
            if (fitted != std::string::npos &&
                measure(std::string_view(text).substr(start, wordEnd - start)) > width)
                break;
            fitted = wordEnd; // the first word always stays, even when too wide
            end = wordEnd;
        }
        if (fitted == std::string::npos)
            fitted = text.size();
        CDrawTextLayout::Line line;
        line.text = text.substr(start, fitted - start);
        // The underline is rebased to the line, or left at -1 when it falls outside the line.
        if (paragraph.underline >= static_cast<int>(start) &&
            paragraph.underline < static_cast<int>(fitted))
            line.underline = paragraph.underline - static_cast<int>(start);
        lines.push_back(std::move(line));
        // Spaces at a wrap are not carried to the next line.
        start = fitted;
        // An underline on a skipped space is lost.
        while (start < text.size() && text[start] == ' ')
            ++start;
    } while (start < text.size());
}

void AddEllipsis(CDrawTextLayout::Line& line, double width, const CDrawTextLayout::Measure& measure)
{
    // Relies on line.width having been set by Layout before this call.
    if (line.width <= width)
        return;
    std::string text = line.text;
    // Bytes are dropped one at a time until the text plus "..." fits. This can leave just "...",
    // even when that is still too wide.
    while (!text.empty() && measure(text + std::string(kEllipsis)) > width)
        text.pop_back();
    line.text = text + std::string(kEllipsis);
    // An underline on a removed byte is cleared.
    if (line.underline >= static_cast<int>(text.size()))
        line.underline = -1;
    line.width = measure(line.text);
}

} // namespace

std::string CDrawTextLayout::StripPrefix(std::string_view text, int& underline)
{
    std::string result;
    result.reserve(text.size());
    underline = -1;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '&')
        {
            result += text[i];
            continue;
        }
        if (i + 1 >= text.size())
            break; // a lone '&' at the end shows nothing
        ++i;
        // Only the first "&x" sets the underline. "&&" gives one '&' and no underline, so "&File
        // &&Save" becomes "File &Save" with underline 0.
        if (text[i] != '&' && underline < 0)
            underline = static_cast<int>(result.size());
        result += text[i];
    }
    return result;
}

std::vector<CDrawTextLayout::Line> CDrawTextLayout::Layout(std::string_view text, UINT format,
                                                           double width, const Measure& measure)
{
    int underline = -1;
    std::string plain;
    // DT_NOPREFIX keeps every '&'; DT_HIDEPREFIX removes them but shows no underline.
    if (format & DT_NOPREFIX)
        plain.assign(text);
    else
    {
        plain = StripPrefix(text, underline);
        if (format & DT_HIDEPREFIX)
            underline = -1;
    }

    std::vector<Line> lines;
    // A single line keeps any CR and LF in its text and is never wrapped.
    if (format & DT_SINGLELINE)
    {
        Line line;
        line.text = std::move(plain);
        line.underline = underline;
        lines.push_back(std::move(line));
    }
    else
    {
        for (const Paragraph& paragraph : SplitParagraphs(plain, underline))
        {
            // Empty paragraphs stay as empty lines. Without DT_WORDBREAK, width matters only for
            // the ellipsis.
            if ((format & DT_WORDBREAK) && !paragraph.text.empty())
                WrapParagraph(paragraph, width, measure, lines);
            else
                lines.push_back(Line{paragraph.text, paragraph.underline, 0});
        }
    }
    for (Line& line : lines)
    {
        // Every line is measured here, including wrapped ones, because AddEllipsis reads
        // line.width.
        line.width = measure(line.text);
        if (format & DT_END_ELLIPSIS)
            AddEllipsis(line, width, measure);
    }
    return lines;
}
