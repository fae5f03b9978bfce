/*
 * Calls arrive at Invoke, pass through InvokeWatchingBoxes, which brackets each call with hidden
 * message box collection when boxes are set, and reach InvokeMethod, which unpacks the arguments
 * by position and calls the matching CTlDoc method. Barcode writes and printing go through this
 * class's own SetBarcodeData and DoPrint. These share the refused-barcode map with the Open and
 * Close cases, which clear it. On the way out, a failed HRESULT takes the document's last error as
 * its description.
 */
#include "server/TlDocDispatch.h"

#include "server/HiddenMessageBoxes.h"
#include "server/TlDoc.h"

CTlDocDispatch::CTlDocDispatch(CTlDoc& document) : m_document(document)
{
    // Most methods give this bool as their first result, which InvokeWatchingBoxes may later turn
    // false; DoPrint declares no results and answers only through its HRESULT.
    const DispatchParam ok{"result", VT_BOOL};
    m_interface.AddMethod(idOpen, "Open", {{"path", VT_BSTR}}, {ok})
        .AddMethod(idClose, "Close", {}, {ok})
        .AddMethod(idExport, "Export", {{"type", VT_I4}, {"path", VT_BSTR}, {"value", VT_I4}}, {ok})
        .AddMethod(idGetTextCount, "GetTextCount", {}, {{"count", VT_I4}})
        .AddMethod(idGetText, "GetText", {{"index", VT_I4}}, {ok, {"text", VT_BSTR}})
        .AddMethod(idSetText, "SetText", {{"index", VT_I4}, {"text", VT_BSTR}}, {ok})
        .AddMethod(idGetFontInfo, "GetFontInfo", {{"index", VT_I4}}, {ok, {"info", VT_BSTR}})
        .AddMethod(idSetFontInfo, "SetFontInfo", {{"index", VT_I4}, {"info", VT_BSTR}}, {ok})
        .AddMethod(idGetSheetSize, "GetSheetSize", {{"code", VT_I4}}, {{"value", VT_VARIANT}})
        .AddMethod(idDoPrint, "DoPrint", {{"options", VT_I4}, {"job", VT_BSTR}})
        .AddMethod(idSave, "Save", {}, {ok})
        .AddMethod(idSetBarcodeData, "SetBarcodeData", {{"index", VT_I4}, {"data", VT_BSTR}}, {ok})
        .AddMethod(idReplaceImageFile, "ReplaceImageFile",
                   {{"index", VT_I4}, {"path", VT_BSTR}, {"mode", VT_I4}}, {ok})
        .AddMethod(idGetTextIndex, "GetTextIndex", {{"text", VT_BSTR}}, {{"index", VT_I4}});
}

HRESULT CTlDocDispatch::Invoke(DISPID id, const std::vector<COleVariant>& args,
                               std::vector<COleVariant>& results)
{
    const HRESULT hr = InvokeWatchingBoxes(id, args, results);
    // The document's last error says why: the client shows it with the code.
    if (FAILED(hr))
        SetErrorDescription(m_document.GetLastError());
    return hr;
}

HRESULT CTlDocDispatch::InvokeWatchingBoxes(DISPID id, const std::vector<COleVariant>& args,
                                            std::vector<COleVariant>& results)
{
    if (m_pBoxes == nullptr)
        return InvokeMethod(id, args, results);
    // This first TakeRaised discards boxes left from earlier work, so afterwards only boxes raised
    // by this call are counted.
    m_pBoxes->TakeRaised();
    HRESULT hr = InvokeMethod(id, args, results);
    const std::vector<CString> raised = m_pBoxes->TakeRaised();
    // A call that already failed keeps its own HRESULT and error; when several boxes were raised,
    // the last one's text becomes the document's error.
    if (raised.empty() || FAILED(hr))
        return hr;
    m_document.NoteFailure(raised.back());
    // DoPrint has no bool result to set false, so the call itself fails instead.
    if (id == idDoPrint)
        return E_FAIL;
    // Only a leading bool result is flipped; a first result that is a count, index or variant
    // keeps its value, and the failure shows only in the noted error.
    if (!results.empty() && results[0].vt == VT_BOOL)
        results[0] = COleVariant(false);
    return hr;
}

HRESULT CTlDocDispatch::InvokeMethod(DISPID id, const std::vector<COleVariant>& args,
                                     std::vector<COleVariant>& results)
{
    // Any nonzero BOOL becomes true.
    auto b = [](BOOL value) { return COleVariant(value != FALSE); };
    switch (id)
    {
    case idOpen:
    {
        // Another label (or none, after a failed open) holds none of the
        // refused data.
        const CString before = m_document.GetPathName();
        results = {b(m_document.Open(args[0].GetString()))};
        // Reopening the file already open leaves the path unchanged, so its refusals stand.
        if (m_document.GetPathName() != before)
            m_refusedBarcodes.clear();
        return S_OK;
    }
    case idClose:
        m_refusedBarcodes.clear();
        results = {b(m_document.Close())};
        return S_OK;
    case idExport:
        results = {b(m_document.Export(args[0].GetLong(), args[1].GetString(), args[2].GetLong()))};
        return S_OK;
    case idGetTextCount:
        results = {COleVariant(static_cast<LONG>(m_document.GetTextCount()))};
        return S_OK;
    case idGetText:
    case idGetFontInfo:
    {
        CString text;
        // When the call fails, text stays empty and is still returned as the second result.
        const BOOL done = id == idGetText ? m_document.GetText(args[0].GetLong(), text)
                                          : m_document.GetFontInfo(args[0].GetLong(), text);
        results = {b(done), COleVariant(text)};
        return S_OK;
    }
    case idSetText:
        results = {b(m_document.SetText(args[0].GetLong(), args[1].GetString()))};
        return S_OK;
    case idSetFontInfo:
        results = {b(m_document.SetFontInfo(args[0].GetLong(), args[1].GetString()))};
        return S_OK;
    case idGetSheetSize:
        // The code is narrowed to short, so a value outside its range wraps: 75537 reaches the
        // document as 10001.
        results = {m_document.GetSheetSize(static_cast<short>(args[0].GetLong()))};
        return S_OK;
    case idDoPrint:
        // The wrapper's HRESULT is returned directly, and results stay empty.
        return DoPrint(args[0].GetLong(), args[1].GetString());
    case idSave:
        results = {b(m_document.Save())};
        return S_OK;
    case idSetBarcodeData:
        // This goes through the wrapper rather than the document so that refusals are recorded.
        results = {b(SetBarcodeData(args[0].GetLong(), args[1].GetString()))};
        return S_OK;
    case idReplaceImageFile:
        results = {b(m_document.ReplaceImageFile(args[0].GetLong(), args[1].GetString(),
                                                 args[2].GetLong()))};
        return S_OK;
    case idGetTextIndex:
        results = {COleVariant(static_cast<LONG>(m_document.GetTextIndex(args[0].GetString())))};
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

BOOL CTlDocDispatch::SetBarcodeData(LONG index, const CString& data)
{
    const BOOL done = m_document.SetBarcodeData(index, data);
    // Empty data asks for no barcode there: nothing of the label is lost.
    if (done || data.IsEmpty())
        m_refusedBarcodes.erase(index);
    else if (m_document.GetLastError() == LabelServerContract::kBarcodeRefusedReason)
        m_refusedBarcodes[index] = data;
    return done;
}

HRESULT CTlDocDispatch::DoPrint(LONG options, const CString& job)
{
    if (m_refusedBarcodes.empty())
        return m_document.DoPrint(options, job) ? S_OK : E_FAIL;
    // A label without the barcode it was given is no label to stick on a
    // cylinder: nothing goes to the printer, and the client hears why.
    CString reason;
    // The map is ordered by index, so clauses run lowest first: refusals at 2 and 5 read "The
    // label's barcode 2 cannot hold "x" and its barcode 5 cannot hold "y": the barcodes refuse
    // their data."
    for (const auto& [index, data] : m_refusedBarcodes)
    {
        CString clause;
        clause.Format("barcode %ld cannot hold \"%s\"", static_cast<long>(index), data.GetString());
        reason += (reason.IsEmpty() ? "The label's " : " and its ") + clause;
    }
    reason += m_refusedBarcodes.size() == 1 ? ": the barcode refuses the data."
                                            : ": the barcodes refuse their data.";
    // This becomes the document's last error, which Invoke passes to the client as the error
    // description when the code counts as a failure.
    m_document.NoteFailure(reason);
    return LabelServerContract::kDataRefused;
}
