/*
 * Draws the editor buttons' pictures on request. A fixed table maps each file name to a label.
 * PngOf paints that label centred on a rounded rectangle and returns it encoded as PNG, and
 * FileNames lists the table's names in the map's sorted order.
 */
#include "editors/ui/EditorButtonPictures.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <map>

namespace
{

constexpr int kWidth = 96;
constexpr int kHeight = 26;

const std::map<std::string, const char*>& Labels()
{
    static const std::map<std::string, const char*> labels = {
        {"addnewbutton.gif", "Add New"}, {"cancelbutton.gif", "Cancel"},
        {"closebutton.gif", "Close"},    {"deletebutton.gif", "Delete"},
        {"mergebutton.gif", "Merge"},    {"updatebutton.gif", "Update"},
    };
    return labels;
}

std::string Draw(const char* label)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0xE4, 0xF3, 0xFC)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(0x2B, 0x57, 0x8A)));
        dc.SetBrush(wxBrush(wxColour(0x3C, 0x78, 0xB4)));
        dc.DrawRoundedRectangle(0, 0, kWidth, kHeight, 5);
        dc.SetFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).Bold());
        dc.SetTextForeground(*wxWHITE);
        const wxSize text = dc.GetTextExtent(label);
        // The label is centred: a label 50 pixels wide starts at (96 - 50) / 2 = 23.
        dc.DrawText(label, (kWidth - text.x) / 2, (kHeight - text.y) / 2);
    }
    // The PNG handler is added only once, when the first picture is drawn.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    // A failed encoding gives an empty string, the same answer as an unknown name.
    if (!bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG))
        return std::string();
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

} // namespace

namespace EditorButtonPictures
{

std::string PngOf(const std::string& fileName)
{
    auto found = Labels().find(fileName);
    return found == Labels().end() ? std::string() : Draw(found->second);
}

std::vector<std::string> FileNames()
{
    std::vector<std::string> names;
    for (const auto& [name, label] : Labels())
        names.push_back(name);
    return names;
}

} // namespace EditorButtonPictures
