#pragma once
// "Inspector Editor": the inspectors' editor page in its window.

#include "editors/InspectorEditor.h"
#include "editors/ui/RecordEditorDlg.h"

using CInspectorListDlg = CRecordEditorDlg<InspectorEditor>;
