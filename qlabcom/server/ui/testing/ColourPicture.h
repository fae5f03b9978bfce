#pragma once
// A small coloured bitmap picture placed on a label, for the window tests
// whose context menu shows a picture's commands.

#include "gdi/BmpFile.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "objects/BitmapObj.h"
#include "server/TlDoc.h"

#include <memory>
#include <vector>

// Adds the picture at `rect` to the document's current page; null when the
// bitmap could not be written.
inline CBitmapObj* AddColourPicture(CTlDoc& document, const CRect& rect)
{
    auto picture = std::make_unique<CBitmapObj>();
    picture->m_rect = picture->m_pictureRect = picture->m_savedRect = rect;
    CImageDC colour(8, 8, RGB(10, 100, 200));
    std::vector<BYTE> file;
    CString error;
    if (!CBmpFile::Write(*colour.ToDib(), file, error))
        return nullptr;
    picture->SetPicture(file);
    CBitmapObj* bitmap = picture.get();
    document.GetCurrentPage().m_objects.AddTail(picture.release());
    return bitmap;
}
