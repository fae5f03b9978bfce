#pragma once
// The inspection-info pane's look-ups on the program's database: customers,
// inspectors, selection values and the delete-button password row, through
// the recordsets of the shared tables. A database error is reported in a
// message box and counts as an empty answer, so a broken connection never
// takes the form down with it.

#include "program/panes/IInspectionInfoDatabase.h"

class CDatabaseConnection;

class CInspectionInfoDatabase : public IInspectionInfoDatabase
{
public:
    // `connection` may be null (no database); it must outlive this object.
    explicit CInspectionInfoDatabase(CDatabaseConnection* connection);

    bool IsOpen() const override;
    bool HasDeleteButtonPassword() override;
    std::vector<NamedRecord> GetCustomers() override;
    std::vector<NamedRecord> GetInspectors() override;
    std::vector<CString> GetSelectionValues(int valueType) override;
    bool FindOrAddCustomer(const CString& name, int& id, bool& added) override;
    bool FindInspectorByName(const CString& name, Inspector& inspector) override;
    bool FindOrAddInspector(const CString& name, const CString& psiNumber, Inspector& inspector,
                            bool& added) override;
    void UpdateInspectorPSINumber(int id, const CString& psiNumber) override;
    CString GetLastError() const override { return m_strLastError; }

private:
    CDatabaseConnection* m_pConnection;
    CString m_strLastError;
};
