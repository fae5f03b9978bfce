#include "program/SpecificationQueries.h"

#include "base/ErrorMessage.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/IsRecordsetEmpty.h"
#include "database/core/SpecificationData.h"
#include "odbc/DBException.h"

namespace SpecificationQueries
{
std::optional<PressureUnits::TargetRatio> FindHydroTargetRatio(CDatabaseConnection* connection,
                                                               const CString& specification)
{
    if (connection == nullptr || !connection->IsOpen())
        return std::nullopt;
    try
    {
        // The text is bound as a parameter, never spliced into the statement.
        CSpecificationData data(connection);
        if (!data.OpenWithTargetPressure(specification) || IsRecordsetEmpty(data))
            return std::nullopt;
        PressureUnits::TargetRatio ratio;
        ratio.m_nNumerator = data.m_HTargetPressureNumerator;
        ratio.m_nDenominator = data.m_HTargetPressureDenominator;
        return ratio;
    }
    catch (const CDBException& error)
    {
        // The pressure then follows the country rule; the user has been told
        // why the specification's own ratio was not used.
        ShowErrorWithDetail(kTargetRatioNotReadMessage, error);
        return std::nullopt;
    }
}
} // namespace SpecificationQueries
