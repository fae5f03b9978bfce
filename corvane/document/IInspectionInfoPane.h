#pragma once
// What the inspection document needs of the inspection-info pane, where the
// inspector types the cylinder header. The pane is a view of the document
// that also implements this interface; the document finds it among its
// views. Without such a view the document keeps the header it holds.

#include "document/InspectionHeader.h"

class IInspectionInfoPane
{
public:
    virtual ~IInspectionInfoPane() = default;

    // True once the pane's controls exist and hold their lists.
    virtual bool IsPaneSetUp() const = 0;
    // Runs the pane's data exchange in the saving direction and hands over
    // the header, and the customer's tracking number, which the document
    // keeps in its form record. False when a control rejects its value (the
    // pane has then shown its message); the results are not to be used.
    virtual bool SaveHeader(CInspectionHeader& header, CString& customerTrackingNumber) = 0;
    // Leaves no customer selected in the customer list.
    virtual void ClearCustomerSelection() = 0;
    // Puts the keyboard focus on the pane's first field (the customer).
    virtual void FocusFirstField() = 0;
};
