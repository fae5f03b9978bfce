#pragma once
// A printable of a few pages for the print-layer tests, and what they read
// back from the files written.

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "print/Printable.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace printtest
{

// Draws a frame and "Page n" on each of its pages; remembers each page's
// device size.
class NumberedPages : public IPrintable
{
public:
    explicit NumberedPages(UINT pages) : m_pages(pages) {}
    bool OnPreparePrinting(CPrintInfo& info) override
    {
        info.SetMaxPage(m_pages);
        return m_pages > 0;
    }
    void OnPrint(CDC& dc, CPrintInfo& info) override
    {
        const int w = dc.GetDeviceCaps(HORZRES);
        const int h = dc.GetDeviceCaps(VERTRES);
        m_sizes.push_back({w, h});
        dc.Rectangle(10, 10, w - 10, h - 10);
        CString text;
        text.Format("Page %u", info.m_nCurPage);
        dc.TextOut(w / 2, h / 2, text);
    }
    std::vector<std::array<int, 2>> m_sizes;

private:
    UINT m_pages;
};

// Every other page is drawn across the sheet.
class TurnedPages : public NumberedPages
{
public:
    using NumberedPages::NumberedPages;
    int GetViewRotation(UINT page) const override { return page % 2 == 0 ? 90 : 0; }
};

inline std::string Run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

// pdfinfo's "Pages:" and "Page size:" lines.
inline std::string PdfInfo(const std::string& path)
{
    std::string command = CORVANE_PDFINFO;
    command.append(" '").append(path).append("'");
    return Run(command);
}

// The "Pages:" count of pdfinfo, -1 when there is none.
inline int PdfPageCount(const std::string& path)
{
    const std::string info = PdfInfo(path);
    const std::string::size_type at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

inline std::string PdfText(const std::string& path)
{
    std::string command = "pdftotext -layout '";
    command.append(path).append("' -");
    return Run(command);
}

// A fresh folder under the test's working folder.
inline std::filesystem::path FreshFolder(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::current_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace printtest
