#pragma once
// The VIP detailed cylinder inspection form: six pages on one sheet,
// editing the same form values as the PSI form.

#include "ui/PropertySheet.h"

class CInspectionFormEdit;
class IInspectionFormHost;

class CVIPFormPropSheet : public CPropertySheet
{
public:
    static constexpr const char* kCaption = "VIP Detailed Cylinder Inspection Form";

    CVIPFormPropSheet(wxWindow* parent, CInspectionFormEdit& edit, IInspectionFormHost& host);
};
