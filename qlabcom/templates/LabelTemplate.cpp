#include "templates/LabelTemplate.h"

#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/ClipartObj.h"
#include "objects/TextObj.h"
#include "server/TlDoc.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace
{
bool ReadRect(std::istringstream& line, CRect& rect)
{
    return static_cast<bool>(line >> rect.left >> rect.top >> rect.right >> rect.bottom) &&
           rect.right > rect.left && rect.bottom > rect.top;
}

// An optional "anchor=<handle>" before a barcode's data; the stream stays
// where it was when there is none.
bool ReadAnchor(std::istringstream& line, int& anchor)
{
    const std::streampos at = line.tellg();
    std::string word;
    if (!(line >> word) || word.rfind("anchor=", 0) != 0)
    {
        line.clear();
        line.seekg(at);
        return true;
    }
    const std::string value = word.substr(7);
    if (value.size() != 1 || value[0] < '1' || value[0] > '9')
        return false;
    anchor = value[0] - '0';
    return true;
}

// A colour as "red,green,blue", each 0 to 255.
bool ReadColour(std::istringstream& line, COLORREF& colour)
{
    std::string word;
    int r = -1;
    int g = -1;
    int b = -1;
    char end = 0;
    if (!(line >> word) || std::sscanf(word.c_str(), "%d,%d,%d%c", &r, &g, &b, &end) != 3)
        return false;
    for (int part : {r, g, b})
        if (part < 0 || part > 255)
            return false;
    colour = RGB(r, g, b);
    return true;
}

std::string Rest(std::istringstream& line)
{
    std::string rest;
    std::getline(line, rest);
    const size_t first = rest.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : rest.substr(first);
}
} // namespace

bool LabelTemplate::Build(std::istream& description, CTlDoc& document, CString& error)
{
    document.OnNewDocument();
    CLayoutPage* page = &document.GetCurrentPage();
    std::string text;
    int number = 0;
    while (std::getline(description, text))
    {
        ++number;
        if (const size_t hash = text.find('#'); hash != std::string::npos)
            text.erase(hash);
        std::istringstream line(text);
        std::string item;
        if (!(line >> item))
            continue;
        CRect rect;
        bool ok = false;
        if (item == "label")
        {
            ok = static_cast<bool>(line >> page->m_sheet.m_nWidth >> page->m_sheet.m_nLength);
            // The background covers the label (the length runs along x).
            page->m_background.m_rect = page->m_sheet.GetPaperRect();
        }
        else if (item == "text")
        {
            int size = 0;
            ok = ReadRect(line, rect) && static_cast<bool>(line >> size) && size >= 10;
            const std::string content = Rest(line);
            if (ok && !content.empty())
            {
                auto object = std::make_unique<CTextObj>();
                object->m_rect = rect;
                object->m_font.SetSize(size);
                // Texts are boxes of fixed size whose lines are found by
                // the field names they hold.
                object->SetTextControlMode(2);
                object->m_nBaseSize = size;
                object->m_logpen.lopnStyle = 5;
                object->SetPlainText(content.c_str());
                page->m_objects.AddTail(object.release());
            }
            ok = ok && !content.empty();
        }
        else if (item == "barcode")
        {
            int protocol = 0;
            int anchor = 1;
            ok = ReadRect(line, rect) && static_cast<bool>(line >> protocol) &&
                 ReadAnchor(line, anchor);
            const std::string data = Rest(line);
            if (ok)
            {
                auto object = std::make_unique<CBcdObj>();
                object->m_rect = rect;
                // The handle the symbol grows from when its data gets
                // longer: a barcode at the label's right edge grows left,
                // toward its text, never off the label.
                object->m_nAnchor = static_cast<BYTE>(anchor);
                object->m_settings.Protocol = protocol;
                object->m_bPlaceholderProtocol = 0;
                object->m_settings.Height = rect.Height();
                // The narrowest bars: a serial number stays inside the box
                // the template gives it and off the pictures beside it.
                object->m_settings.Width = 0;
                object->SetText(data.c_str());
                page->m_objects.AddTail(object.release());
            }
        }
        else if (item == "picture")
        {
            ok = ReadRect(line, rect);
            if (ok)
            {
                auto object = std::make_unique<CBitmapObj>();
                object->m_rect = rect;
                object->m_pictureRect = rect;
                object->m_savedRect = rect;
                page->m_objects.AddTail(object.release());
            }
        }
        else if (item == "clipart")
        {
            int rotation = -1;
            COLORREF brush = 0;
            COLORREF back = 0;
            ok = ReadRect(line, rect) && static_cast<bool>(line >> rotation) && rotation >= 0 &&
                 rotation < 360 && rotation % 90 == 0 && ReadColour(line, brush) &&
                 ReadColour(line, back);
            const std::string entry = Rest(line);
            ok = ok && !entry.empty();
            if (ok)
            {
                // The rectangle as it stands on the label, already turned.
                auto object = std::make_unique<CClipartObj>();
                object->m_rect = rect;
                object->m_nRotation = rotation;
                object->m_logbrush.lbColor = brush;
                object->m_crBack = back;
                object->m_strFileName = entry.c_str();
                page->m_objects.AddTail(object.release());
            }
        }
        if (!ok)
        {
            error.Format("line %d: \"%s\" is not a label item", number, text.c_str());
            return false;
        }
    }
    return true;
}
