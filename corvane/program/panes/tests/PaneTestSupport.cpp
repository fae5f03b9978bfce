#include "program/panes/tests/PaneTestSupport.h"

std::vector<IInspectionInfoDatabase::NamedRecord> CFakeInspectionInfoDatabase::GetInspectors()
{
    std::vector<NamedRecord> records;
    for (const Inspector& inspector : m_inspectors)
        records.push_back({inspector.m_strName, inspector.m_nID});
    return records;
}

bool CFakeInspectionInfoDatabase::FindCustomerByName(const CString& name, int& id)
{
    if (m_bFailing)
        return false;
    for (const NamedRecord& customer : m_customers)
        if (customer.m_strName == name)
        {
            id = customer.m_nID;
            return true;
        }
    return false;
}

int CFakeInspectionInfoDatabase::AddCustomer(const CString& name)
{
    if (m_bFailing)
        return 0;
    ++m_nCustomersAdded;
    const int id = 100 + static_cast<int>(m_customers.size());
    m_customers.push_back({name, id});
    return id;
}

bool CFakeInspectionInfoDatabase::FindInspectorByName(const CString& name, Inspector& inspector)
{
    if (m_bFailing)
        return false;
    for (const Inspector& each : m_inspectors)
        if (each.m_strName == name)
        {
            inspector = each;
            return true;
        }
    return false;
}

int CFakeInspectionInfoDatabase::AddInspector(const CString& name, const CString& psiNumber)
{
    if (m_bFailing)
        return 0;
    ++m_nInspectorsAdded;
    const int id = 200 + static_cast<int>(m_inspectors.size());
    m_inspectors.push_back({id, name, psiNumber});
    return id;
}

void CFakeInspectionInfoDatabase::UpdateInspectorPSINumber(int id, const CString& psiNumber)
{
    for (Inspector& each : m_inspectors)
        if (each.m_nID == id)
            each.m_strPSINumber = psiNumber;
}

std::string ScreenshotPath(const char* name)
{
    return std::string(CORVANE_SCREENSHOT_DIR) + "/" + name;
}
