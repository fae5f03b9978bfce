#pragma once
// "Customer Editor": the customers' editor page in its window.

#include "editors/CustomerEditor.h"
#include "editors/ui/RecordEditorDlg.h"

using CCustomerEditorDlg = CRecordEditorDlg<CustomerEditor>;
