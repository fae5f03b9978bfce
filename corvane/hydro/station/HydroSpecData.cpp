#include "hydro/station/HydroSpecData.h"

#include "base/ErrorMessage.h"
#include "base/MessageBox.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/NamedRowLock.h"
#include "database/core/SelectionValues.h"
#include "database/core/SpecificationData.h"

namespace
{
bool IsOpen(CDatabaseConnection* connection)
{
    return connection != nullptr && connection->IsOpen();
}
} // namespace

CString CHydroSpecData::ListSQL()
{
    return CString("SELECT ") +
           "SelectionValues.Val, SpecificationData.HTargetPressureNumerator, "
           "SpecificationData.HTargetPressureDenominator, SpecificationData.ID, "
           "SpecificationData.SpecID " +
           "FROM SelectionValues, SpecificationData " +
           "WHERE SelectionValues.ValueType = 9 AND SelectionValues.ID = SpecificationData.SpecID "
           "ORDER BY SelectionValues.Val DESC";
}

std::vector<CHydroSpecData::Specification>
CHydroSpecData::LoadSpecifications(CDatabaseConnection* connection)
{
    std::vector<Specification> list;
    if (!IsOpen(connection))
        return list;
    try
    {
        CSelectionValues values(connection);
        if (!values.OpenByValueType(kSpecificationValueType))
            return list;
        for (; !values.IsEOF(); values.MoveNext())
            list.push_back({values.m_strVal, values.m_ID});
    }
    catch (const CException& e)
    {
        ShowErrorWithDetail("The specifications could not be read from the database.", e);
    }
    return list;
}

CHydroSpecData::AddResult CHydroSpecData::Add(CDatabaseConnection* connection, int specID,
                                              const CString& text, int numerator, int denominator)
{
    if (!IsOpen(connection))
        return AddResult::Failed;
    AddResult result = AddResult::Failed;
    try
    {
        // The look-ups and the new rows are one step that another station
        // cannot enter meanwhile, and the new specification and its ratio go
        // in together: two stations adding one new specification store it
        // once, and a specification gets one ratio.
        CNamedRowLock lock(*connection);
        if (specID == 0)
        {
            // A text the list did not hold may have been added since.
            CSelectionValues values(connection);
            values.OpenByValue(kSpecificationValueType, text);
            if (!values.IsEOF())
                specID = values.m_ID;
        }
        bool defined = false;
        if (specID != 0)
        {
            CSpecificationData existing(connection);
            defined = existing.OpenBySpecID(specID) && !existing.IsEOF();
        }
        if (defined)
            result = AddResult::AlreadyDefined;
        else
        {
            bool done = true;
            if (specID == 0)
            {
                lock.BeforeAdd();
                CSelectionValues values(connection);
                done = values.AddValue(kSpecificationValueType, text, specID) && specID != 0;
            }
            if (done)
            {
                CSpecificationData data(connection);
                done = data.AddRecord(specID, numerator, denominator) != FALSE;
            }
            if (done)
            {
                lock.Commit();
                result = AddResult::Added;
            }
        }
    }
    catch (const CException& e)
    {
        ShowErrorWithDetail("The test pressure ratio could not be added to the database.", e);
        return AddResult::Failed;
    }
    // Told once the step is over: the lock is never held while a message
    // waits for the user.
    if (result == AddResult::AlreadyDefined)
        AfxMessageBox(kAlreadyDefinedMessage);
    return result;
}

bool CHydroSpecData::Update(CDatabaseConnection* connection, int id, int numerator, int denominator)
{
    if (!IsOpen(connection))
        return false;
    try
    {
        CSpecificationData data(connection);
        if (!data.OpenByID(id) || data.IsEOF())
            return false;
        data.Edit();
        data.m_HTargetPressureNumerator = numerator;
        data.m_HTargetPressureDenominator = denominator;
        // FALSE only says the row already held these values.
        data.Update();
        return true;
    }
    catch (const CException& e)
    {
        ShowErrorWithDetail("The test pressure ratio could not be changed in the database.", e);
        return false;
    }
}

bool CHydroSpecData::Delete(CDatabaseConnection* connection, int id)
{
    if (!IsOpen(connection))
        return false;
    try
    {
        CSpecificationData data(connection);
        if (!data.OpenByID(id) || data.IsEOF())
            return false;
        data.Delete();
        return true;
    }
    catch (const CException& e)
    {
        ShowErrorWithDetail("The test pressure ratio could not be deleted from the database.", e);
        return false;
    }
}
