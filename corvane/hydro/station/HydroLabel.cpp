#include "hydro/station/HydroLabel.h"

#include "com/OleDispatchDriver.h"
#include "hydro/station/HydroJacketLoad.h"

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
    auto fail = [error](PrintResult result, const CString& reason)
    {
        if (error != nullptr)
            *error = reason;
        return result;
    };
    COleDispatchDriver label;
    CString reason;
    if (!label.CreateDispatch(kLabelServerProgID, &reason))
        return fail(label.GetServerStartExitCode() == kNoPrinterExitCode
                        ? PrintResult::NoLabelPrinter
                        : PrintResult::NoLabelServer,
                    reason);
    try
    {
        BOOL opened = FALSE;
        label.InvokeHelper(idOpen, DISPATCH_METHOD, VT_BOOL, &opened, {templatePath});
        if (!opened)
            return fail(PrintResult::TemplateNotOpened,
                        "The label template " + templatePath + " could not be opened.");
        const struct
        {
            const char* field;
            CString text;
        } lines[] = {{"TextLine1", Line1(values)},
                     {"TextLine2", Line2(values)},
                     {"TextLine3", Line3(values)}};
        for (const auto& line : lines)
        {
            LONG index = -1;
            label.InvokeHelper(idGetTextIndex, DISPATCH_METHOD, VT_I4, &index,
                               {CString(line.field)});
            if (index < 0)
                continue;
            BOOL done = FALSE;
            label.InvokeHelper(idSetText, DISPATCH_METHOD, VT_BOOL, &done, {index, line.text});
        }
        BOOL done = FALSE;
        label.InvokeHelper(idSetBarcodeData, DISPATCH_METHOD, VT_BOOL, &done,
                           {LONG(0), values.m_strSerialNumber});
        label.InvokeHelper(idDoPrint, DISPATCH_METHOD, VT_EMPTY, nullptr,
                           {LONG(kPrintOptions), CString(kPrintJob)});
        label.InvokeHelper(idClose, DISPATCH_METHOD, VT_BOOL, &done, {});
    }
    catch (const COleDispatchException& e)
    {
        // A label server that fails a call prints no label; the store that
        // asked for it has its rows already and goes on.
        return fail(PrintResult::NotPrinted, e.m_strDescription);
    }
    catch (const std::exception& e)
    {
        return fail(PrintResult::NotPrinted, CString::FromUtf8(e.what()));
    }
    return PrintResult::Printed;
}

int CHydroLabel::PrintCopies(const Values& values, const CString& templatePath, int copies,
                             PrintResult* failure, CString* error)
{
    int printed = 0;
    for (int i = 0; i < copies; ++i)
    {
        const PrintResult result = Print(values, templatePath, error);
        if (result != PrintResult::Printed)
        {
            if (failure != nullptr)
                *failure = result;
            break;
        }
        ++printed;
    }
    return printed;
}
