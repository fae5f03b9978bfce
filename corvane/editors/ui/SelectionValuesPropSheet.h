#pragma once
// "Additional Selection Values": one page for each selection box. Every
// change is stored at once, so the sheet has one full-width OK button that
// closes it and nothing to apply or cancel.

#include "ui/PropertySheet.h"

class CDatabaseConnection;
class CSelectionValuesPropPage;

class CSelectionValuesPropSheet : public CPropertySheet
{
public:
    struct PageKind
    {
        const char* title;
        int valueType;
    };
    static constexpr PageKind kPages[] = {
        {"Manufacturers", 1},
        {"Market", 6},
        {"Material", 2},
        {"Color", 4},
        {"Volume", 3},
        {"Working Pressure", 5},
        {"Valve", 7},
        {"Gas", 8},
        {"Specification", 9},
        {"Size (DIA x LGTH)", 10},
        {"Regulatory Agency", 11},
        {"REE Source", 12},
    };

    CSelectionValuesPropSheet(wxWindow* parent, const wxString& caption,
                              CDatabaseConnection* connection);

    CSelectionValuesPropPage* GetValuesPage(int index) const;

private:
    void OnInitDialog(wxInitDialogEvent& event);
};
