/*
 * Registers the plain image panel for archives and copies attributes between panels.
 */
#include "objects/ImagePanel.h"

#include "base/Archive.h"

IMPLEMENT_SERIAL(CImagePanel, CTlPanel, 0)

void CImagePanel::CopyFromPanel(const CTlPanel* from)
{
    if (from != this)
        CTlPanel::CopyAttributes(from);
}
