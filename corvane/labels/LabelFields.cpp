/*
 * Fills a label that is open in the label server, through dispatch calls on the shared driver.
 * Text objects are looked up by name and then set by index, while barcodes and pictures are set
 * straight by index. Only a refused picture is recorded, through Failed, which keeps the earliest
 * reason for GetFailure. Exceptions from InvokeHelper pass on to the caller.
 */
#include "labels/LabelFields.h"

#include "com/OleDispatchDriver.h"
#include "contract/LabelServerContract.h"

void CLabelFields::SetText(const char* field, const CString& text)
{
    LONG index = -1;
    m_label.InvokeHelper(LabelServerContract::idGetTextIndex, DISPATCH_METHOD, VT_I4, &index,
                         {CString(field)});
    // A negative answer means the template has no such text object, so nothing is set and nothing
    // is recorded.
    if (index < 0)
        return;
    // The label goes on whatever the line answers: a text the server keeps
    // (a locked line) leaves the template's own text on the label.
    BOOL done = FALSE;
    m_label.InvokeHelper(LabelServerContract::idSetText, DISPATCH_METHOD, VT_BOOL, &done,
                         {index, text});
}

void CLabelFields::SetBarcode(long index, const CString& data)
{
    BOOL done = FALSE;
    m_label.InvokeHelper(LabelServerContract::idSetBarcodeData, DISPATCH_METHOD, VT_BOOL, &done,
                         {static_cast<LONG>(index), data});
}

void CLabelFields::ReplacePicture(long index, const CString& path)
{
    BOOL done = FALSE;
    m_label.InvokeHelper(LabelServerContract::idReplaceImageFile, DISPATCH_METHOD, VT_BOOL, &done,
                         {static_cast<LONG>(index), path, 0});
    if (!done)
    {
        CString text;
        text.Format("The label's picture %ld could not be replaced.", index);
        Failed(text);
    }
}

void CLabelFields::Failed(const CString& reason)
{
    if (m_strFailure.IsEmpty())
        m_strFailure = reason;
}
