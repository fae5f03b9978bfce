#pragma once
// The layout the VIP form's External, Internal, Threading and Valve pages
// share: each question with its answers in a "Proceed" and a "Take Action"
// column and the advice under "Action Required". An answer is stored as
// its button's position: 0 "No", 1 "Yes", 2 "N/A", whichever column the
// button stands in.

#include "forms/ui/FormPage.h"

#include "forms/records/PSIFormData.h"

#include <vector>

class CVIPQuestionPage : public CFormPage
{
public:
    enum Answer
    {
        answerNo = 0,
        answerYes = 1,
        answerNA = 2,
    };
    struct Question
    {
        const char* text;
        std::vector<int> proceed; // answers in the "Proceed" column
        std::vector<int> action;  // answers in the "Take Action" column
        const char* advice;
        int CPSIFormData::*field;
    };

    CVIPQuestionPage(const wxString& caption, CInspectionFormEdit& edit, IInspectionFormHost& host,
                     std::vector<Question> questions);

    // The radio button of a question's answer (for tests).
    int AnswerId(int question, int answer) const;

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Controls the page adds under the questions.
    virtual void OnCreateExtras(wxSizer* sizer) {}

    static constexpr int kFirstAnswerId = 2000;

private:
    std::vector<int> AnswerIds(int question) const;

    std::vector<Question> m_questions;
};
