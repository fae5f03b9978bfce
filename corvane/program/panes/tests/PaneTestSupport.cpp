/*
 * Keeps the pane tests' database answers in public vectors and counters that a test fills and then
 * reads. Look-ups search those vectors by exact name. The find-or-add methods append new records
 * with numbered ids and count each addition. Setting m_bFailing makes every look-up and add report
 * failure. ScreenshotPath puts file names under the build-time screenshot folder.
 */
#include "program/panes/tests/PaneTestSupport.h"

std::vector<IInspectionInfoDatabase::NamedRecord> CFakeInspectionInfoDatabase::GetInspectors()
{
    std::vector<NamedRecord> records;
    for (const Inspector& inspector : m_inspectors)
        records.push_back({inspector.m_strName, inspector.m_nID});
    return records;
}

bool CFakeInspectionInfoDatabase::FindOrAddCustomer(const CString& name, int& id, bool& added)
{
    // On failure, added is false and id is left as the caller passed it.
    added = false;
    if (m_bFailing)
        return false;
    for (const NamedRecord& customer : m_customers)
        if (customer.m_strName == name)
        {
            id = customer.m_nID;
            return true;
        }
    // A new customer's id is 100 plus the list's size before adding: the first added to an empty
    // list gets 100, the next 101.
    ++m_nCustomersAdded;
    id = 100 + static_cast<int>(m_customers.size());
    m_customers.push_back({name, id});
    added = true;
    return true;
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

bool CFakeInspectionInfoDatabase::FindOrAddInspector(const CString& name, const CString& psiNumber,
                                                     Inspector& inspector, bool& added)
{
    added = false;
    if (m_bFailing)
        return false;
    if (FindInspectorByName(name, inspector))
        return true;
    // Inspectors are numbered the same way from 200. The name search runs first, so an existing
    // name returns that record with its PSI number as stored, not the one passed.
    ++m_nInspectorsAdded;
    inspector = {200 + static_cast<int>(m_inspectors.size()), name, psiNumber};
    m_inspectors.push_back(inspector);
    added = true;
    return true;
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
