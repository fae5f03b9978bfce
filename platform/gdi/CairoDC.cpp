/*
 * Binds an existing Cairo context as this context's device; raster-printer caps mark it printing.
 */
#include "gdi/CairoDC.h"

#include "gdi/DeviceContext.h"

CCairoDC::CCairoDC(cairo_t* cr, const CDeviceCaps& caps)
{
    if (auto device = CDeviceContext::CreateForCairo(cr, caps))
    {
        AttachDevice(device);
        m_bPrinting = caps.technology == DT_RASPRINTER;
    }
}
