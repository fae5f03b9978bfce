#pragma once
// Builds a label from a small text description, one item a line:
//   label <width> <length>                    the sheet, 1/720 inch
//   text <left> <top> <right> <bottom> <size> <text to the end of the line>
//   barcode <left> <top> <right> <bottom> <protocol> [anchor=<handle>] <data>
//                                             the handle (1 top left, the
//                                             default, 3 top right, ...)
//                                             a longer symbol grows from
//   picture <left> <top> <right> <bottom>     an empty picture to be replaced
//   clipart <left> <top> <right> <bottom> <rotation> <brush> <background> <entry>
//                                             a clip-art symbol turned by 0,
//                                             90, 180 or 270 degrees, its
//                                             colours as red,green,blue, its
//                                             catalogue entry to the end of
//                                             the line ("Clip,STAR,1")
// Coordinates are on the page in 1/720 inch; '#' starts a comment.

#include "base/String.h"

#include <istream>

class CTlDoc;

class LabelTemplate
{
public:
    // False with `error` naming the line when the description is wrong.
    // The label becomes the document's one page.
    static bool Build(std::istream& description, CTlDoc& document, CString& error);
};
