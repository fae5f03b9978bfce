#pragma once
// CCairoDC: a context drawing through an existing Cairo context, such as
// the one of a window's paint event (the window layer makes it) or a page
// of a print job. Device pixels are the context's current user units; the
// context is left as it was found when this object goes.

#include "gdi/DC.h"

class CCairoDC : public CDC
{
public:
    // `caps` gives the target's size and resolution (a window: a display
    // of its client size; a printer page: its page).
    CCairoDC(cairo_t* cr, const CDeviceCaps& caps);
};
