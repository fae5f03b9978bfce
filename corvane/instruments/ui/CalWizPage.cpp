#include "instruments/ui/CalWizPage.h"

#include "instruments/ui/SignalBar.h"
#include "ui/PropertySheet.h"

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int kBarHeight = 18;
}

wxStaticText* CalWizPage::AddParagraph(wxWindow* page, wxSizer* column, const wxString& text)
{
    auto* paragraph = new wxStaticText(page, wxID_ANY, text);
    paragraph->Wrap(kTextWidth);
    column->Add(paragraph, 0, wxBOTTOM, kParagraphGap);
    return paragraph;
}

wxGauge* CalWizPage::AddSignalBar(wxWindow* page, wxSizer* column)
{
    column->Add(new wxStaticText(page, wxID_ANY, "Signal"));
    auto* bar = new wxGauge(page, wxID_ANY, SignalBar::kTop, wxDefaultPosition,
                            wxSize(kTextWidth, kBarHeight));
    column->Add(bar, 0, wxEXPAND);
    return bar;
}

void CalWizPage::Arrange(wxWindow* page, wxWindow* picture, wxSizer* column)
{
    auto* pictures = new wxBoxSizer(wxVERTICAL);
    pictures->Add(picture);
    Arrange(page, pictures, column);
}

void CalWizPage::Arrange(wxWindow* page, wxSizer* pictures, wxSizer* column)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(pictures, 0, wxALL, kBorder);
    top->Add(column, 1, wxALL | wxEXPAND, kBorder);
    page->SetSizer(top);
}

void CalWizPage::FollowCondition(CPropertySheet* sheet, bool met, bool& shown, DWORD whenMet,
                                 DWORD otherwise)
{
    if (met == shown)
        return;
    shown = met;
    sheet->SetWizardButtons(met ? whenMet : otherwise);
}
