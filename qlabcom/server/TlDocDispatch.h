#pragma once
// The label document as its clients see it: the dispatch interface
// "QlabCom.Document" with its 14 methods by dispatch id, answered by a
// CTlDoc. A method that fails answers FALSE, -1 or an empty text as its
// result; DoPrint, which has none, fails the call (E_FAIL) instead.

#include "com/DispatchObject.h"

class CHiddenMessageBoxes;
class CTlDoc;

class CTlDocDispatch : public CDispatchObject
{
public:
    static constexpr const char* kProgID = "QlabCom.Document";
    static constexpr const char* kCLSID = "{7979FAA5-3A2A-4E50-A2C9-286C6F34C1D3}";
    static constexpr const char* kInterfaceName = "com.corvane.QlabCom.Document";
    enum : DISPID
    {
        idOpen = 1,
        idClose,
        idExport,
        idGetTextCount,
        idGetText,
        idSetText,
        idGetFontInfo,
        idSetFontInfo,
        idGetSheetSize,
        idDoPrint,
        idSave,
        idSetBarcodeData,
        idReplaceImageFile,
        idGetTextIndex,
    };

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
    CDispatchInterface m_interface{kInterfaceName};
};
