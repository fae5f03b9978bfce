#include "objects/ObjectStrings.h"

#include "base/StringTable.h"

#include <array>
#include <utility>

namespace objectstrings
{
namespace
{
// Kind code and its name's resource, searched from the end.
constexpr std::array<std::pair<int, UINT>, 27> kKinds{{
    {0, 1307},  {1, 1010},  {2, 1017},  {3, 1018},  {4, 1019},  {10, 1011},    {11, 1012},
    {12, 1013}, {13, 1014}, {14, 1015}, {30, 1025}, {31, 1038}, {32, 1039},    {33, 1040},
    {34, 1037}, {35, 1036}, {36, 1035}, {37, 1016}, {38, 1042}, {40, 1029},    {41, 1026},
    {42, 1027}, {43, 1028}, {44, 1030}, {45, 1031}, {46, 1032}, {32767, 1041},
}};

void RegisterOnce()
{
    static const bool registered = []
    {
        AfxRegisterStrings({
            {kBackground, "Background"},
            {kEllipse, "Ellipse"},
            {kFrame, "Frame"},
            {kGroup, "Group"},
            {kLine, "Line"},
            {kMontage, "Montage"},
            {kObject, "Shape"},
            {kPicture, "Picture"},
            {kPolygon, "Polygon"},
            {kPolyline, "Polyline"},
            {kRectangle, "Rectangle"},
            {kRoundRect, "Rounded rectangle"},
            {kTable, "Table"},
            {kNamedGroup, "Named group"},
            {kSymbol, "Symbol"},
            {kArtText, "Text along a shape\nArt text"},
            {kText, "Text"},
            {kClipart, "Clip art"},
            {kCalendar, "Month calendar\nCalendar"},
            {kDateTime, "Date or time\nDate/time"},
            {kBitmap, "Bitmap"},
            // Kind names: the kinds have no meaning of their own here, so
            // their names only tell them apart.
            {1010, "Kind 1"},
            {1011, "Kind 10"},
            {1012, "Kind 11"},
            {1013, "Kind 12"},
            {1014, "Kind 13"},
            {1015, "Kind 14"},
            {1016, "Kind 37"},
            {1017, "Kind 2"},
            {1018, "Kind 3"},
            {1019, "Kind 4"},
            {1025, "Kind 30"},
            {1026, "Kind 41"},
            {1027, "Kind 42"},
            {1028, "Kind 43"},
            {1029, "Kind 40"},
            {1030, "Kind 44"},
            {1031, "Kind 45"},
            {1032, "Kind 46"},
            {1035, "Kind 36"},
            {1036, "Kind 35"},
            {1037, "Kind 34"},
            {1038, "Kind 31"},
            {1039, "Kind 32"},
            {1040, "Kind 33"},
            {1041, "Kind 32767"},
            {1042, "Kind 38"},
            {kUnknownKind, "Object"},
        });
        return true;
    }();
    (void)registered;
}
} // namespace

CString Load(UINT id)
{
    RegisterOnce();
    CString text;
    AfxLoadString(id, text);
    return text;
}

CString LoadAfterLineFeed(UINT id)
{
    const CString text = Load(id);
    const int lineFeed = text.Find('\n');
    return lineFeed < 0 ? text : text.Mid(lineFeed + 1);
}

CString KindName(int kind)
{
    for (auto it = kKinds.rbegin(); it != kKinds.rend(); ++it)
    {
        if (it->first != kind)
            continue;
        CString name = Load(it->second);
        if (!name.IsEmpty())
            return name;
        break;
    }
    return Load(kUnknownKind);
}
} // namespace objectstrings
