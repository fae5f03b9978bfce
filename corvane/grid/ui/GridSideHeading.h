#pragma once
// CGridSideHeading: the row heading. It draws the heading cells, sizes rows
// and heading columns by their borders and reports clicks. Its cells are
// drawn into a picture of the window's size, so that a vertical scroll
// moves the picture's pixels and draws only the rows they uncover.

#include "gdi/ImageDC.h"
#include "grid/ui/GridHeadingPane.h"

#include <memory>

class CGridDrawHints;

class CGridSideHeading : public CGridHeadingPane
{
public:
    explicit CGridSideHeading(CGridWindow* owner);
    // The heading is drawn whole at the next paint.
    void RefreshHeading();
    // Moves the pixels below `movedTop` by dy and draws the hinted heading
    // cells; false when there is no picture to move.
    bool ScrollRows(int dy, int movedTop, const CGridDrawHints& hints);
    CImageDC* GetPicture() const { return m_picture.get(); }

protected:
    void PaintOn(cairo_t* cr, const wxSize& size, const wxRect& update) override;

private:
    std::unique_ptr<CImageDC> m_picture;
    // The next paint only shows the picture: a scroll has drawn it already.
    bool m_showOnly = false;
};
