#pragma once
// What the inspection-info pane looks up and adds in the database: the lists
// of its combo boxes (customers and inspectors not deleted, by name; the
// selection values of a type), the setting that restricts "Inspected by" to
// listed inspectors, and the customers and inspectors typed that are not yet
// in the database. The database layer implements it on the application's
// connection; without one the pane shows empty lists and adds nothing.

#include "base/String.h"

#include <vector>

class IInspectionInfoDatabase
{
public:
    struct NamedRecord
    {
        CString m_strName;
        int m_nID = 0;
    };
    struct Inspector
    {
        int m_nID = 0;
        CString m_strName;
        CString m_strPSINumber;
    };

    // Selection-value types of the pane's lists.
    static constexpr int kManufacturerValues = 1;
    static constexpr int kSpecificationValues = 9;

    virtual ~IInspectionInfoDatabase() = default;

    virtual bool IsOpen() const = 0;
    // The Settings table holds a row "DeleteButtonPassword".
    virtual bool HasDeleteButtonPassword() = 0;
    virtual std::vector<NamedRecord> GetCustomers() = 0;
    virtual std::vector<NamedRecord> GetInspectors() = 0;
    // The values of one type, in the table's order.
    virtual std::vector<CString> GetSelectionValues(int valueType) = 0;

    // The customer of that name, or a new one with the name and all other
    // fields empty when there is none, in one step that another station
    // cannot enter at the same time (two stations typing one new name store
    // it once); `added` tells which. False when the database failed: nothing
    // was added then.
    virtual bool FindOrAddCustomer(const CString& name, int& id, bool& added) = 0;
    // False when there is no inspector of that name.
    virtual bool FindInspectorByName(const CString& name, Inspector& inspector) = 0;
    // The inspector of that name, or a new one with the PSI number given, as
    // FindOrAddCustomer does.
    virtual bool FindOrAddInspector(const CString& name, const CString& psiNumber,
                                    Inspector& inspector, bool& added) = 0;
    virtual void UpdateInspectorPSINumber(int id, const CString& psiNumber) = 0;
    // Why the last find or add failed (the database's text); empty when it
    // worked.
    virtual CString GetLastError() const { return CString(); }
};
