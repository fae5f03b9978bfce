#include "hydro/station/HydroLabel.h"

#include "hydro/station/HydroJacketLoad.h"
#include "labels/LabelFields.h"
#include "labels/LabelServerClient.h"

namespace
{
const char* Text(const CString& text)
{
    return static_cast<const char*>(text);
}

} // namespace

CString CHydroLabel::Line1(const Values& v)
{
    CString line;
    line.Format("Owner: %s, ID: %s", Text(v.m_strOwner), Text(v.m_strCustomerTrackingNumber));
    return line;
}

CString CHydroLabel::Line2(const Values& v)
{
    CString line;
    line.Format("Mfg: %s (%s), Agency: %s %s, Valve Tracking No: %s, Market: %s",
                Text(v.m_strManufacturer), Text(CHydroJacketLoad::FormatMonthYear(v.m_MfgDate)),
                Text(v.m_strRegulatoryAgency), Text(v.m_strSpecification),
                Text(v.m_strValveTrackingNumber), Text(v.m_strMarket));
    return line;
}

CString CHydroLabel::Line3(const Values& v)
{
    CString line;
    if (v.m_dREE > 0.0)
        line.Format("Service: Pressure: %s, Size: %s, Gas: %s, REE: %.2f, REE Source: %s",
                    Text(v.m_strPressure), Text(v.m_strServiceSize), Text(v.m_strGasService),
                    v.m_dREE, Text(v.m_strREESource));
    else
        line.Format("Service: Pressure: %s, Size: %s, Gas: %s", Text(v.m_strPressure),
                    Text(v.m_strServiceSize), Text(v.m_strGasService));
    return line;
}

CHydroLabel::PrintResult CHydroLabel::Print(const Values& values, const CString& templatePath,
                                            CString* error)
{
    auto fill = [&values](CLabelFields& fields)
    {
        fields.SetText("TextLine1", Line1(values));
        fields.SetText("TextLine2", Line2(values));
        fields.SetText("TextLine3", Line3(values));
        fields.SetBarcode(0, values.m_strSerialNumber);
    };
    // A label that was not printed leaves the store that asked for it with
    // its rows already; the store goes on.
    return CLabelServerClient::Print(templatePath, fill, {kPrintOptions, kPrintJob}, error);
}

int CHydroLabel::PrintCopies(const Values& values, const CString& templatePath, int copies,
                             PrintResult* failure, CString* error)
{
    int printed = 0;
    bool failed = false;
    for (int i = 0; i < copies; ++i)
    {
        CString reason;
        const PrintResult result = Print(values, templatePath, &reason);
        if (result == PrintResult::Printed)
        {
            ++printed;
            continue;
        }
        if (!failed)
        {
            if (failure != nullptr)
                *failure = result;
            if (error != nullptr)
                *error = reason;
        }
        failed = true;
    }
    return printed;
}
