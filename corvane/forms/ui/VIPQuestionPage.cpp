/*
 * Lays out the question grid that every VIP question page shares and binds each question's radio
 * buttons to an int field of the form. Each question owns three consecutive control IDs starting
 * at kFirstAnswerId, one per answer position, so AnswerId and AnswerIds compute IDs instead of
 * keeping the buttons. OnCreatePage creates buttons only for the answers a question lists in its
 * two columns, joins each question's buttons into one group, and leaves room below for a
 * subclass's extras. DoDataExchange then reads and writes the chosen position through the
 * question's member pointer.
 */
#include "forms/ui/VIPQuestionPage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using namespace FormControls;

namespace
{
// Indexed by answer position, so the order must match the Answer enum: 0 "No", 1 "Yes", 2 "N/A".
const char* const kAnswerTexts[] = {"No", "Yes", "N/A"};
// Three IDs are reserved for every question, even one that shows only two buttons.
constexpr int kAnswersPerQuestion = 3;
} // namespace

CVIPQuestionPage::CVIPQuestionPage(const wxString& caption, CInspectionFormEdit& edit,
                                   IInspectionFormHost& host, std::vector<Question> questions)
    : CFormPage(caption, edit, host), m_questions(std::move(questions))
{
}

int CVIPQuestionPage::AnswerId(int question, int answer) const
{
    // For example, question 2 answering N/A gets 2000 + 2 * 3 + 2 = 2008.
    return kFirstAnswerId + question * kAnswersPerQuestion + answer;
}

std::vector<int> CVIPQuestionPage::AnswerIds(int question) const
{
    std::vector<int> ids;
    // Yields all three IDs of the question, including those of answers it never shows.
    for (int answer = 0; answer < kAnswersPerQuestion; ++answer)
        ids.push_back(AnswerId(question, answer));
    return ids;
}

void CVIPQuestionPage::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this,
                                     "Follow the questions below to take appropriate action");
    wxWindow* parent = box->GetStaticBox();
    // Four columns (question, Proceed, Take Action, advice) with a vertical gap of 6 and a
    // horizontal gap of 10. The grid fills row by row, so each row must add exactly four cells.
    auto* grid = new wxFlexGridSizer(4, 6, 10);
    // The question and advice columns share the spare width; the two answer columns keep their
    // natural width.
    grid->AddGrowableCol(0, 2);
    grid->AddGrowableCol(3, 2);
    // The heading row, with an empty cell above the question column to keep the four-cell rhythm.
    for (const char* heading : {"", "Proceed", "Take Action", "Action Required"})
        grid->Add(new wxStaticText(parent, wxID_ANY, heading));
    for (size_t index = 0; index < m_questions.size(); ++index)
    {
        const Question& question = m_questions[index];
        auto* text = new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(question.text));
        text->Wrap(300);
        grid->Add(text, 0, wxEXPAND);
        // Two cells per question, Proceed before Take Action. A column that lists no answers still
        // adds an empty sizer, so the row keeps its four cells.
        for (const std::vector<int>* column : {&question.proceed, &question.action})
        {
            auto* answers = new wxBoxSizer(wxVERTICAL);
            for (int answer : *column)
            {
                // The ID comes from the answer's value, not its place in the column, so e.g. "No"
                // is always offset 0 wherever it is shown.
                answers->Add(CreateRadio(parent, AnswerId(static_cast<int>(index), answer),
                                         kAnswerTexts[answer]));
            }
            grid->Add(answers);
        }
        auto* advice = new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(question.advice));
        advice->Wrap(300);
        grid->Add(advice, 0, wxEXPAND);
    }
    box->Add(grid, 1, wxEXPAND | wxALL, 4);
    top->Add(box, 1, wxEXPAND | wxALL, 4);
    // Called after the question box is added to top, so a subclass's controls appear below the
    // questions.
    OnCreateExtras(top);
    SetSizer(top);
    // Joined only after every button exists. Each question forms one group across both columns, so
    // picking an answer in one column clears the one chosen in the other.
    for (size_t index = 0; index < m_questions.size(); ++index)
        JoinRadioGroup(this, AnswerIds(static_cast<int>(index)));
}

void CVIPQuestionPage::DoDataExchange(CDataExchange* pDX)
{
    for (size_t index = 0; index < m_questions.size(); ++index)
    {
        // The member pointer selects the question's own field of the edit's form; the exchange
        // reads and writes the field through this reference.
        int& value = m_edit.m_form.*(m_questions[index].field);
        // An answer none of the buttons stands for stays as it was.
        DDX_RadioGroup(pDX, AnswerIds(static_cast<int>(index)), value, value);
    }
}
