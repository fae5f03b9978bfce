/*
 * Installs the progress dialog on the main frame and attaches the label preview to its view.
 */
#include "ui/PictureWindows.h"

#include "server/ui/MainFrame.h"
#include "ui/LabelPreviewFrame.h"
#include "ui/ProgressDlg.h"

void AttachPictureWindows(CMainFrame& frame, CTlDoc& document)
{
    CProgressDlg::Install(&frame);
    CLabelPreviewFrame::AttachTo(frame.GetView(), document);
}
