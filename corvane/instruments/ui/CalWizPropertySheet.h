#pragma once
// The calibration wizard's sheet: four pages run in wizard mode, the sheet
// standing in the bottom-right corner of its parent so the graph view
// stays visible beside it.

#include "ui/PropertySheet.h"

class CCalWizPropertySheet : public CPropertySheet
{
public:
    static constexpr int kCornerGap = 5;

    explicit CCalWizPropertySheet(wxWindow* parent);

private:
    void MoveToCorner();
};
