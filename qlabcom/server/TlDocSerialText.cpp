// The label's serial number, which names the PDF the file printer writes
// for it, so that one label's file does not take the place of another's.

#include "objects/BcdObj.h"
#include "server/TlDoc.h"

CString CTlDoc::GetSerialText()
{
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
        if (auto* barcode = dynamic_cast<CBcdObj*>(object))
        {
            CString text = barcode->GetText();
            return text.Trim();
        }
    return CString();
}
