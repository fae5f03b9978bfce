#pragma once
// What the pane and dialog tests share: an in-memory stand-in for the
// pane's database look-ups, and a frame with a document to put panes in.

#include "document/CorvaneDoc.h"
#include "program/panes/IInspectionInfoDatabase.h"

#include <map>
#include <memory>
#include <vector>

class wxFrame;

class CFakeInspectionInfoDatabase : public IInspectionInfoDatabase
{
public:
    bool m_bOpen = true;
    bool m_bDeleteButtonPassword = false;
    std::vector<NamedRecord> m_customers;
    std::vector<Inspector> m_inspectors;
    std::map<int, std::vector<CString>> m_selectionValues;
    int m_nCustomersAdded = 0;
    int m_nInspectorsAdded = 0;
    // As the database's look-ups answer when it fails (a lock another
    // program holds): nothing found, nothing added (id 0), and why.
    bool m_bFailing = false;

    bool IsOpen() const override { return m_bOpen; }
    bool HasDeleteButtonPassword() override { return m_bDeleteButtonPassword; }
    std::vector<NamedRecord> GetCustomers() override { return m_customers; }
    std::vector<NamedRecord> GetInspectors() override;
    std::vector<CString> GetSelectionValues(int valueType) override
    {
        return m_selectionValues[valueType];
    }
    bool FindOrAddCustomer(const CString& name, int& id, bool& added) override;
    bool FindInspectorByName(const CString& name, Inspector& inspector) override;
    bool FindOrAddInspector(const CString& name, const CString& psiNumber, Inspector& inspector,
                            bool& added) override;
    void UpdateInspectorPSINumber(int id, const CString& psiNumber) override;
    CString GetLastError() const override
    {
        return m_bFailing ? CString("database is locked") : CString();
    }
};

// Where screenshots go (the test's build folder).
std::string ScreenshotPath(const char* name);
