/*
 * Builds a test bed in which inspection documents save into a fresh database. The constructor
 * works in a fixed order: it points the share folder and the XDG data and config folders at the
 * test's locations, opens the test database on the connection, installs a document host backed by
 * that connection, and only then creates the document. The previous host is kept so the destructor
 * can restore it after the document is gone. EnterCylinder saves a standalone document for the
 * shared "Dive Shop" customer and then sets its valve tracking number with direct SQL.
 */
#include "hydro/station/ui/tests/HydroWindowData.h"

#include "database/testing/DatabaseDocumentHost.h"
#include "database/testing/DatabaseTestSupport.h"

#include "document/CorvaneDoc.h"
#include "database/core/CustomersRecordset.h"
#include "database/DocumentDatabase.h"

#include <cstdlib>

// The declaration order matters: documentDatabase is built from a reference to db, so db must be
// declared before it. The members are destroyed in reverse order, which tears documentDatabase
// down before db.
struct HydroWindowData::Impl
{
    TestDatabase test;
    CDatabaseConnection db;
    CDocumentDatabase documentDatabase{db};
    DatabaseHost host;
    IDocumentHost* previous = nullptr;
    std::unique_ptr<CCorvaneDoc> document;
    int customerID = 0;
};

namespace
{
// The variable is set before Impl is constructed, so any Impl member that reads it while being
// built already sees the build folder.
std::unique_ptr<HydroWindowData::Impl> MakeImpl()
{
    // The schema-1 file the test database starts from is in the build's share folder.
    ::setenv("CORVANE_SHARE_DIR", CORVANE_SHARE_BUILD_DIR "/", 1);
    return std::make_unique<HydroWindowData::Impl>();
}
} // namespace

HydroWindowData::HydroWindowData() : m_impl(MakeImpl())
{
    // Pointing the XDG data and config folders at the test folder sends every per-user file into
    // it.
    setenv("XDG_DATA_HOME", m_impl->test.m_folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_impl->test.m_folder.c_str(), 1);
    m_impl->test.Open(m_impl->db);
    m_impl->host.m_database = &m_impl->documentDatabase;
    // SetDocumentHost returns the host it replaces; the destructor puts that host back.
    m_impl->previous = SetDocumentHost(&m_impl->host);
    // The document is created after the host is installed, so it is built against this test
    // database.
    m_impl->document = std::make_unique<CCorvaneDoc>();
}

HydroWindowData::~HydroWindowData()
{
    // The document is destroyed while the host still points at this database, and only then is the
    // previous host restored.
    m_impl->document.reset();
    SetDocumentHost(m_impl->previous);
}

CDatabaseConnection* HydroWindowData::Connection()
{
    return &m_impl->db;
}

CCorvaneDoc& HydroWindowData::Document()
{
    return *m_impl->document;
}

int HydroWindowData::AddCustomer(const char* name)
{
    CCustomersRecordset customers(&m_impl->db);
    customers.Open();
    return customers.AddCustomer(name, "", "", "", "", "", "", "");
}

int HydroWindowData::DiveShop()
{
    // A value of 0 means the customer has not been added yet. If AddCustomer returns 0, the next
    // call tries to add it again.
    if (m_impl->customerID == 0)
        m_impl->customerID = AddCustomer("Dive Shop");
    return m_impl->customerID;
}

int HydroWindowData::EnterCylinder(const char* serial, const char* valve)
{
    CCorvaneDoc doc;
    doc.m_strCustomerName = "Dive Shop";
    doc.m_strInspectorName = "Entry";
    doc.m_strSerialNumber = serial;
    doc.m_strManufacturer = "Luxfer";
    doc.m_strSpecification = "3AL";
    doc.m_nWorkflowFlags = 3;
    doc.m_nCustomerID = DiveShop();
    doc.m_PSIFormData.m_strWorkingPressure = "3000 PSI";
    doc.m_PSIFormData.m_strGas = "AIR";
    doc.m_PSIFormData.m_strTestedBy = "Entry";
    // A failed save returns 0 and runs no update. On success, the update is keyed by the ID of the
    // record the save just created.
    if (!doc.SaveToDatabase(TRUE, 0, 0, 0, FALSE))
        return 0;
    m_impl->db.ExecuteSQL("UPDATE InspectionRecords SET ValveTrackingNo = ? WHERE ID = ?",
                          {CDBValue::Text(valve), CDBValue::Long(doc.m_nInspectionRecordID)});
    return doc.m_nInspectionRecordID;
}

void HydroWindowData::Execute(const CString& sql)
{
    m_impl->db.ExecuteSQL(sql);
}

long HydroWindowData::Count(const CString& sql)
{
    return m_impl->test.CountRows(sql);
}
