#pragma once
// "Customer Editor": the customers' editor page in its window.

#include "records/editors/CustomerEditor.h"
#include "records/editors/ui/RecordEditorDlg.h"

using CCustomerEditorDlg = CRecordEditorDlg<CustomerEditor>;
