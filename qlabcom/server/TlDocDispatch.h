#pragma once
// The label document as its clients see it: the dispatch interface of
// the label server's contract with its 14 methods by dispatch id, answered
// by a CTlDoc. A method that fails answers FALSE, -1 or an empty text as its
// result; DoPrint, which has none, fails the call (E_FAIL) instead.

#include "com/DispatchObject.h"
#include "contract/LabelServerContract.h"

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

    CTlDoc& m_document;
    CHiddenMessageBoxes* m_pBoxes = nullptr;
    CDispatchInterface m_interface{LabelServerContract::kInterfaceName};
};
