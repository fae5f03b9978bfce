#pragma once
// The label objects' own texts by resource number: the type names shown for
// each class and the names of the object kinds used in descriptions.
// Registered in the program's string table on first use.

#include "base/String.h"

namespace objectstrings
{
constexpr UINT kBackground = 1160;
constexpr UINT kEllipse = 1161;
constexpr UINT kFrame = 1162;
constexpr UINT kGroup = 1163;
constexpr UINT kLine = 1164;
constexpr UINT kMontage = 1165;
constexpr UINT kObject = 1166;
constexpr UINT kPicture = 1167;
constexpr UINT kPolygon = 1168;
constexpr UINT kPolyline = 1169;
constexpr UINT kRectangle = 1170;
constexpr UINT kRoundRect = 1171;
constexpr UINT kTable = 1172;
constexpr UINT kNamedGroup = 1173;
constexpr UINT kSymbol = 1174;
// "display text\ntype name": the type name is the part after the line feed.
constexpr UINT kArtText = 1175;
constexpr UINT kText = 1176;
constexpr UINT kClipart = 1177;
constexpr UINT kCalendar = 1178;
constexpr UINT kDateTime = 1179;
constexpr UINT kUnknownKind = 1307;
constexpr UINT kBitmap = 6501;

// The text of `id`; empty when there is none.
CString Load(UINT id);
// The text after the first line feed of `id` (all of it without one).
CString LoadAfterLineFeed(UINT id);
// The name of object kind `kind`: its own string, or the unknown kind's
// when the kind has none.
CString KindName(int kind);
} // namespace objectstrings
