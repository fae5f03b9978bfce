#pragma once
// The state and behaviour of a label preview window without the window:
// the page it shows at a given zoom, the scroll positions, the off-screen
// painting of an update rectangle, and picking the object under a click.
// The window layer feeds it its messages and carries out what it answers.

#include "base/Rect.h"
#include "gdi/GdiTypes.h"
#include "objects/LabelPreviewSource.h"

class CDC;
class CTlObj;

class CLabelPreview
{
public:
    // Scroll bar requests, numbered as the window messages number them.
    enum ScrollCode
    {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kTop = 6,
        kBottom = 7
    };
    // Notification codes sent to the parent.
    static constexpr int kPicked = 1;
    static constexpr int kDoubleClicked = -3;

    struct ScrollBar
    {
        int min = 0;
        int max = 0;
        int page = 0;
        int pos = 0;
    };
    // What the parent hears of a click.
    struct PickNotification
    {
        int code = 0;
        CTlObj* object = nullptr;
        POINT point{0, 0}; // in the page's logical units
    };

    explicit CLabelPreview(ILabelPreviewSource* source = nullptr, int dpi = 96);

    void SetSource(ILabelPreviewSource* source);
    ILabelPreviewSource* GetSource() const { return m_source; }
    // The page's size in device pixels at the preview's resolution.
    SIZE GetPageExtent() const;
    // Sets both scroll bars for a client area of the given size.
    void SetClientSize(int width, int height);
    const ScrollBar& GetScrollBar(bool vertical) const { return vertical ? m_vert : m_horz; }

    // A scroll request; the answer is how far the content moved (new
    // position minus old), 0 when it stays.
    int Scroll(bool vertical, int code, int thumb = 0);
    // One line down unless the wheel turned at least a notch away from the
    // user (a positive delta of 120 or more), then one up.
    int Wheel(int delta);

    // The window's mapping: label units to device pixels, scrolled.
    void PrepareDC(CDC* dc) const;
    POINT DeviceToLogical(POINT point) const;
    void DeviceToLogical(POINT* points, int count) const;
    // Two logical points to a device rectangle, normalised.
    CRect LogicalToDevice(POINT a, POINT b) const;

    // Paints `update` (client pixels) off-screen on a workspace-coloured
    // ground and copies it onto `target` at the same place.
    void Paint(CDC* target, const CRect& update, COLORREF workspace) const;

    // A left click at a client point: the object under it, trying first
    // every object but the one picked now, becomes the picked one.
    PickNotification LeftButtonDown(POINT client);
    PickNotification DoubleClick(POINT client) const;
    CTlObj* GetPicked() const { return m_picked; }
    void SetPicked(CTlObj* object) { m_picked = object; }

private:
    CTlObj* ObjectAt(POINT logical, const CTlObj* exclude) const;

    ILabelPreviewSource* m_source;
    int m_dpi;
    CTlObj* m_picked = nullptr;
    ScrollBar m_horz;
    ScrollBar m_vert;
};
