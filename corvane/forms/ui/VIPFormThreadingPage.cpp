/*
 * Defines the Threading page as data for CVIPQuestionPage. It has five questions, on neck cracks,
 * the count of undamaged threads, thread corrosion, folds and the O-ring gland. Each gives its
 * passing answer, the answer calling for the advice, the advice, and the form field.
 */
#include "forms/ui/VIPFormThreadingPage.h"

// Only the thread-count question passes on Yes; the other four are worded so that Yes reports a
// fault. None of the five accepts not applicable. The pressure-to-thread-count limits are part of
// the question text for the user, and the code does not check them.
CVIPFormThreadingPage::CVIPFormThreadingPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CVIPQuestionPage(
          "Threading", edit, host,
          {{"(Clean all threads with nylon brush prior to inspecting threads) Is there a visible "
            "neck crack or does Corvane detect neck cracking?",
            {answerNo},
            {answerYes},
            "Condemn all cylinders with visible neck cracks or cracks detected by Corvane "
            "Current Inspection. (tool stop marks are not criteria for condemnation.)",
            &CPSIFormData::m_nVIPNeckCrack},
           {"Starting at the top, are there the following # of undamaged threads? count: 2015 - "
            "3000 psig = 8;   3100 - 3300 psig = 9; 3400 - 3500 psig = 10",
            {answerYes},
            {answerNo},
            "Condemn all cylinders where damage or galled threads prevent there from being "
            "enough consecutive threads.",
            &CPSIFormData::m_nVIPEnoughThreads},
           {"After cleaning threads and counting from the top, is there corrosion that reduces "
            "the number of consecutive threads below the limit? (see thread count above)",
            {answerNo},
            {answerYes},
            "Condemn all cylinders where any corrosion interferes with the required number of "
            "consecutive threads.",
            &CPSIFormData::m_nVIPCorrosionInThreads},
           {"Does fold or thread imperfection enter more than 1 continuous threads? Do valleys "
            "reduce # of continuous threads below the allowable minimum? (see thread count "
            "above)",
            {answerNo},
            {answerYes},
            "Condemn cylinders with folds entering more than one continual thread.  Condemn "
            "cylinders that do not have the required number of continual threads.",
            &CPSIFormData::m_nVIPFoldInThreads},
           {"Does O-ring gland show signs of cracks, pitting, or damage after being cleaned?  Is "
            "there salt corrosion around o-ring gland?  ",
            {answerNo},
            {answerYes},
            "Clean threads of silicone, salt, or dirt using nylon brush.  Asses for leaks. Will "
            "constantly leak if can't seat O-Ring.",
            &CPSIFormData::m_nVIPORingGlandDamage}})
{
}
