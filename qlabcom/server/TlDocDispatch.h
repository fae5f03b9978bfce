#pragma once
// The label document as its clients see it: the dispatch interface of
// the label server's contract with its 14 methods by dispatch id, answered
// by a CTlDoc. A method that fails answers FALSE, -1 or an empty text as its
// result; DoPrint, which has none, fails the call (E_FAIL) instead.
//
// Barcode data a client gave that the label refused is remembered until the
// barcode takes other data, another label is opened or the label is closed:
// meanwhile DoPrint prints nothing and fails with the contract's
// kDataRefused, its reason naming the refused data, so no client gets a
// label without its barcode reported as printed.

#include "base/String.h"
#include "com/DispatchObject.h"
#include "contract/LabelServerContract.h"

#include <map>

class CHiddenMessageBoxes;
class CTlDoc;

class CTlDocDispatch : public CDispatchObject
{
public:
    // The methods' dispatch ids are the contract's.
    using enum LabelServerContract::Method;

    explicit CTlDocDispatch(CTlDoc& document);

    // A hidden server's boxes: a call that raised one fails (FALSE, or
    // E_FAIL for DoPrint) with the box's text as the document's last error.
    void SetHiddenMessageBoxes(CHiddenMessageBoxes* boxes) { m_pBoxes = boxes; }

    const CDispatchInterface& GetDispatchInterface() const override { return m_interface; }
    HRESULT Invoke(DISPID id, const std::vector<COleVariant>& args,
                   std::vector<COleVariant>& results) override;

private:
    HRESULT InvokeWatchingBoxes(DISPID id, const std::vector<COleVariant>& args,
                                std::vector<COleVariant>& results);
    HRESULT InvokeMethod(DISPID id, const std::vector<COleVariant>& args,
                         std::vector<COleVariant>& results);
    BOOL SetBarcodeData(LONG index, const CString& data);
    HRESULT DoPrint(LONG options, const CString& job);

    CTlDoc& m_document;
    // The barcodes (by the index a client gives) that refused their data,
    // with that data.
    std::map<LONG, CString> m_refusedBarcodes;
    CHiddenMessageBoxes* m_pBoxes = nullptr;
    CDispatchInterface m_interface{LabelServerContract::kInterfaceName};
};
