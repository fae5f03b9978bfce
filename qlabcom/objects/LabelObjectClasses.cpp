/*
 * Gathers the runtime class of each label object, panel and status class into one list and
 * registers each of them, so that an archive naming one of these classes can create it. The work
 * runs inside the initialiser of a function-local static. The language runs that initialiser only
 * once, even when several threads make the first call together; every later call only reads the
 * flag.
 */
#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/BcdObj.h"
#include "objects/BcdPanel.h"
#include "objects/BitmapObj.h"
#include "objects/BitmapPanel.h"
#include "objects/BkgrObj.h"
#include "objects/ClipartObj.h"
#include "objects/ClipartPanel.h"
#include "objects/Cutline.h"
#include "objects/DateTimeObj.h"
#include "objects/FontObj.h"
#include "objects/FontPanel.h"
#include "objects/FontStatus.h"
#include "objects/FrameObj.h"
#include "objects/FramePanel.h"
#include "objects/GrpObj.h"
#include "objects/ImageObj.h"
#include "objects/ImagePanel.h"
#include "objects/MontageObj.h"
#include "objects/MontagePanel.h"
#include "objects/PictObj.h"
#include "objects/PictPanel.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"
#include "objects/SymbolObj.h"
#include "objects/TableCell.h"
#include "objects/TableObj.h"
#include "objects/TablePanel.h"
#include "objects/TextObj.h"
#include "objects/TextStatus.h"
#include "objects/TlObj.h"
#include "objects/TlObjList.h"
#include "objects/TlOleObj.h"
#include "objects/TlPanel.h"
#include "objects/TlString.h"

// Label files name their classes; a class that nothing else refers to would
// be left out of a static link together with its registration.
void EnsureLabelObjectClasses()
{
    // The lambda's return value is only a marker; the registration loop is the work that matters,
    // and it happens on the first call.
    static const bool done = []
    {
        // A new serialisable label class belongs in this list as well, for the reason given in the
        // comment above the function.
        for (CRuntimeClass* runtimeClass :
             {RUNTIME_CLASS(CTlObj),        RUNTIME_CLASS(CFontObj),
              RUNTIME_CLASS(CTextObj),      RUNTIME_CLASS(CTlString),
              RUNTIME_CLASS(CDateTimeObj),  RUNTIME_CLASS(CArtObj),
              RUNTIME_CLASS(CArrangeObj),   RUNTIME_CLASS(CRectObj),
              RUNTIME_CLASS(CSineObj),      RUNTIME_CLASS(CPolyObj),
              RUNTIME_CLASS(CGrpObj),       RUNTIME_CLASS(CTableObj),
              RUNTIME_CLASS(CTableCell),    RUNTIME_CLASS(CImageObj),
              RUNTIME_CLASS(CBitmapObj),    RUNTIME_CLASS(CClipartObj),
              RUNTIME_CLASS(CMontageObj),   RUNTIME_CLASS(CPictObj),
              RUNTIME_CLASS(CBcdObj),       RUNTIME_CLASS(CBkgrObj),
              RUNTIME_CLASS(CFrameObj),     RUNTIME_CLASS(CSymbolObj),
              RUNTIME_CLASS(CTlOleObj),     RUNTIME_CLASS(CCutline),
              RUNTIME_CLASS(CTlPanel),      RUNTIME_CLASS(CTablePanel),
              RUNTIME_CLASS(CMontagePanel), RUNTIME_CLASS(CPictPanel),
              RUNTIME_CLASS(CBcdPanel),     RUNTIME_CLASS(CFramePanel),
              RUNTIME_CLASS(CBitmapPanel),  RUNTIME_CLASS(CImagePanel),
              RUNTIME_CLASS(CClipartPanel), RUNTIME_CLASS(CFontPanel),
              RUNTIME_CLASS(CFontStatus),   RUNTIME_CLASS(CTextStatus)})
            AfxEnsureClassRegistered(runtimeClass);
        // The value is never read again; the static exists only so that the body runs once.
        return true;
    }();
    (void)done;
}
