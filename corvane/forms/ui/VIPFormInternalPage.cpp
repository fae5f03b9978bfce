/*
 * Defines the Internal page as a single CVIPQuestionPage question covering contents, liner,
 * substances and pitting together. No is its only passing answer, and the answer is stored in
 * m_nVIPInternal.
 */
#include "forms/ui/VIPFormInternalPage.h"

namespace
{
// The embedded newline splits the advice into two parts: handling the contents, then measuring the
// deepest pit.
constexpr const char* kInternalAdvice =
    "Pour contents onto paper and put in ziploc bag.  If rust, aluminum hydroxide, etc. covers "
    "general internal area, determine if cylinder needs to be tumbled. Send to facility before "
    "completing inspection if corrosion prevents proper assessment. Reference PSI internal "
    "corrosion standards.\n"
    "Using the pit depth reference plate and probes measure the deepest pit, condemn cylinders "
    "with pits measuring (0.20 for Steel or 0.30 for Aluminum)";
} // namespace

// The question sets are No as the answer that passes and Yes as the one that leads to
// kInternalAdvice, since any yes to the combined questions needs it.
CVIPFormInternalPage::CVIPFormInternalPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CVIPQuestionPage("Internal", edit, host,
                       {{"Is there solid rust or other material in the cylinder? Is there line "
                         "corrosion?\nIs there a liner on the inside?\nIs there water or gummy "
                         "or oily substance present within the tank?\nIs there evidence of "
                         "pitting on bottom or side walls? ",
                         {answerNo},
                         {answerYes},
                         kInternalAdvice,
                         &CPSIFormData::m_nVIPInternal}})
{
}
