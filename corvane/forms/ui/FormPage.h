#pragma once
// What every page of the two form sheets shares: the values the sheet edits,
// the program's services, and the lock of a stored inspection, applied after
// the values are shown.

#include "ui/PropertyPage.h"

#include <wx/string.h>

class CInspectionFormEdit;
class IInspectionFormHost;

class CFormPage : public CPropertyPage
{
public:
    CFormPage(const wxString& caption, CInspectionFormEdit& edit, IInspectionFormHost& host);

    BOOL OnInitDialog() override;

protected:
    CInspectionFormEdit& m_edit;
    IInspectionFormHost& m_host;
};
