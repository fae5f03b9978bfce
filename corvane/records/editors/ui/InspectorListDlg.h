#pragma once
// "Inspector Editor": the inspectors' editor page in its window.

#include "records/editors/InspectorEditor.h"
#include "records/editors/ui/RecordEditorDlg.h"

using CInspectorListDlg = CRecordEditorDlg<InspectorEditor>;
