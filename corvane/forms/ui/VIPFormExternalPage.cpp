/*
 * Defines the External page entirely as data for CVIPQuestionPage. Each of its four questions
 * gives the answers needing no action, the answers calling for the advice, the advice text, and
 * the form field that stores the answer.
 */
#include "forms/ui/VIPFormExternalPage.h"

// Only the two steel-only questions accept answerNA, so an aluminium cylinder can pass them. The
// body and bulge questions allow just one passing answer; for bulges that answer is No.
CVIPFormExternalPage::CVIPFormExternalPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CVIPQuestionPage(
          "External", edit, host,
          {{"CONFIRM FROM CURSORY EVALUATION: Is the cylinder body void of damage or corrosion "
            "that would require the cylinder to be condemned?",
            {answerYes},
            {answerNo},
            "Reference VIP Part 1 - Cursory Evaluation",
            &CPSIFormData::m_nVIPBodyVoidOfDamage},
           {"Is there evidence of bulges?",
            {answerNo},
            {answerYes},
            "Condemn cylinder from continued service.",
            &CPSIFormData::m_nBulges},
           {"(Steel Cylinder Only) Is there external rust (e.g. around boot / backpack);  is it "
            "within acceptable limits?",
            {answerYes, answerNA},
            {answerNo},
            "Reference PSI standards on corrosion. Remove if not within limit.",
            &CPSIFormData::m_nVIPExternalRust},
           {"(Steel Cylinder Only) Does hammer tone test produce bell-like tonal sound (this "
            "will also loosen internal rust and corrosion particles)?",
            {answerYes, answerNA},
            {answerNo},
            "If solid tone (with no resonation), this indicates change in metallurgical "
            "structure and cylinder should be sent to Hydro.",
            &CPSIFormData::m_nVIPHammerTone}})
{
}
