#include "windows/PictureWindows.h"

#include "objects/TlOleObj.h"
#include "server/ui/MainFrame.h"
#include "windows/LabelPreviewFrame.h"
#include "windows/ProgressDlg.h"

#include <wx/utils.h>

void AttachPictureWindows(CMainFrame& frame, CTlDoc& document)
{
    CProgressDlg::Install(&frame);
    CLabelPreviewFrame::AttachTo(frame.GetView(), document);
    // An embedded object opens in its own window while Ctrl is held.
    CTlOleObj::ControlKeyState() = [] { return wxGetKeyState(WXK_CONTROL); };
}
