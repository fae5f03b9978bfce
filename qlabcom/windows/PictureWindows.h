#pragma once
// The picture windows of a label a person opened: imports show their
// progress over the frame, the view's context menu opens the label
// preview, and an embedded object hears of the Ctrl key. The hidden server
// gets none of them.

class CMainFrame;
class CTlDoc;

void AttachPictureWindows(CMainFrame& frame, CTlDoc& document);
