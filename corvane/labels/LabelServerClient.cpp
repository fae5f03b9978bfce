#include "labels/LabelServerClient.h"

#include "com/OleDispatchDriver.h"
#include "labels/LabelFields.h"

#include <exception>

namespace
{
using PrintResult = CLabelServerClient::PrintResult;

void Report(CString* error, const CString& reason)
{
    if (error != nullptr)
        *error = reason;
}

// Opens the template; false when the server answers that it cannot.
bool OpenTemplate(COleDispatchDriver& label, const CString& templatePath)
{
    BOOL opened = FALSE;
    label.InvokeHelper(LabelServerContract::idOpen, DISPATCH_METHOD, VT_BOOL, &opened,
                       {templatePath});
    return opened != FALSE;
}

// Closes the label; a failure goes to `fields` with the others.
void CloseLabel(COleDispatchDriver& label, CLabelFields& fields)
{
    try
    {
        BOOL closed = FALSE;
        label.InvokeHelper(LabelServerContract::idClose, DISPATCH_METHOD, VT_BOOL, &closed);
        if (!closed)
            fields.Failed("The label server could not close the label.");
    }
    catch (const COleDispatchException& e)
    {
        fields.Failed(e.m_strDescription);
    }
}
} // namespace

PrintResult CLabelServerClient::Print(const CString& templatePath, const FillFunction& fill,
                                      const Job& job, CString* error)
{
    COleDispatchDriver label;
    CString reason;
    if (!label.CreateDispatch(LabelServerContract::kProgID, &reason))
    {
        Report(error, reason);
        return label.GetServerStartExitCode() == LabelServerContract::kExitNoPrinter
                   ? PrintResult::NoLabelPrinter
                   : PrintResult::NoLabelServer;
    }
    CLabelFields fields(label);
    bool printed = false;
    CString refusal;
    try
    {
        if (!OpenTemplate(label, templatePath))
        {
            // Nothing is open, so there is nothing to close.
            Report(error, "The label template " + templatePath + " could not be opened.");
            return PrintResult::TemplateNotOpened;
        }
        fill(fields);
        label.InvokeHelper(LabelServerContract::idDoPrint, DISPATCH_METHOD, VT_EMPTY, nullptr,
                           {static_cast<LONG>(job.m_nPrintOptions), job.m_strName});
        printed = true;
    }
    catch (const COleDispatchException& e)
    {
        if (e.m_scError == LabelServerContract::kDataRefused)
            refusal = e.m_strDescription;
        fields.Failed(e.m_strDescription);
    }
    catch (const std::exception& e)
    {
        fields.Failed(CString::FromUtf8(e.what()));
    }
    // The label is closed whatever went wrong before; a server that failed
    // a call may still close it, and one that is gone fails this call too.
    CloseLabel(label, fields);
    label.ReleaseDispatch();
    // What the label refused is what the user must hear, before a field
    // that failed on the way.
    if (!refusal.IsEmpty())
    {
        Report(error, refusal);
        return PrintResult::Refused;
    }
    if (!fields.GetFailure().IsEmpty())
        Report(error, fields.GetFailure());
    return printed ? PrintResult::Printed : PrintResult::NotPrinted;
}
