/*
 * Prints the VIP detailed inspection form as sections laid side by side across a turned page, each
 * starting where the previous one ended. DrawVIPPages first picks a type scale by drawing the
 * whole form on a one-pixel scratch image until it fits the form's width. It then creates the
 * fonts at that scale and draws on the real device. Each section draws its caption, then either
 * CFormRows fields or a four-column question table whose rows are framed by
 * CGraphPainter::DrawStackedBoxes. The row font, heading font and text scale are members shared by
 * all sections, so CreateFonts must run before DrawParts.
 */
#include "forms/printing/VIPFormPrinter.h"

#include "document/ApplicationPreferences.h"
#include "document/CorvaneDoc.h"
#include "document/IDocumentHost.h"
#include "forms/printing/FormRows.h"
#include "forms/printing/ShopRows.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "graph/GraphPainter.h"
#include "graph/TextWrap.h"

#include <algorithm>

namespace
{

// The question table's column lengths as shares of the strip, in the order question, Proceed, Take
// Action, action; together they fill the whole strip.
constexpr double kTableShares[] = {0.38, 0.12, 0.12, 0.38};
constexpr double kCellLineAdvance = 1.05;

CString OtherWhenOther(const CString& value, const CString& other)
{
    // The comparison is made on an uppercase copy, so "Other", "other" and "OTHER" all print the
    // separate other text; any other value prints as it is.
    CString upper = value;
    upper.MakeUpper();
    return upper == "OTHER" ? other : value;
}

} // namespace

// The document printed is the painter's document, read through GetDocument when the printer is
// built.
CVIPFormPrinter::CVIPFormPrinter(CGraphPainter& painter)
    : m_painter(painter), m_doc(*painter.GetDocument())
{
}

void CVIPFormPrinter::CreateFonts(CDC& dc)
{
    // The height is pixels per inch times the scale times 0.14 inch: at 600 dpi and scale 1 that
    // is 84 pixels, and at scale 0.8 it is 67.
    const int height =
        static_cast<int>(dc.GetDeviceCaps(LOGPIXELSX) * m_dTextScale * kRowFontInches);
    // Both fonts share the same height and the CFormRows escapement; they differ only in weight,
    // with bold used for the table headings.
    m_rowFont.CreateFont(height, 0, CFormRows::kEscapement, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    m_headFont.CreateFont(height, 0, CFormRows::kEscapement, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0,
                          "Arial");
}

void CVIPFormPrinter::DrawVIPPages(CDC& dc, const CRect& form)
{
    // Laid out first on a page nobody sees, in smaller type as long as the
    // form runs past its page (a long assessment or recommendation).
    m_dTextScale = 1.0;
    // Drawing on the scratch image leaves the page untouched while scales are tried. If the image
    // cannot be made, the form prints at full scale.
    CImageDC scratch(1, 1, RGB(255, 255, 255), dc.GetDeviceCaps(LOGPIXELSX), true);
    if (scratch.IsValid())
    {
        // FitText receives the form's width and a callback that, for a trial scale, rebuilds the
        // fonts and returns how wide the laid-out form came out. The scale it settles on is kept.
        m_dTextScale = CFormRows::FitText(form.Width(),
                                          [&](double scale)
                                          {
                                              m_dTextScale = scale;
                                              CreateFonts(scratch);
                                              return DrawParts(scratch, form) - form.left;
                                          })
                           .scale;
    }
    // The fonts are rebuilt on the real device at the chosen scale, because the last trial built
    // them for the scratch image.
    CreateFonts(dc);
    DrawParts(dc, form);
}

int CVIPFormPrinter::DrawParts(CDC& dc, const CRect& form)
{
    // The sections rely on the row font being selected; the caller's font is restored at the end.
    CFont* oldFont = dc.SelectObject(&m_rowFont);
    const int T = form.top;
    const int R = form.right;
    const int B = form.bottom;
    // Each section returns the x where the next one starts. The final x is where the last section
    // ends, which is the width FitText compares against.
    int x = DrawVIPForm(dc, form.left, T, R, B);
    x = DrawVIPExternal(dc, x, T, R, B);
    x = DrawVIPInternal(dc, x, T, R, B);
    x = DrawVIPThreading(dc, x, T, R, B);
    x = DrawVIPValve(dc, x, T, R, B);
    x = DrawVIPCondition(dc, x, T, R, B);
    dc.SelectObject(oldFont);
    return x;
}

int CVIPFormPrinter::Caption(CDC& dc, int x, int top, int bottom, const CString& caption,
                             bool underline)
{
    const int advance =
        m_painter.CreatePrintFont(&dc, CRect(x, top, x, bottom), caption, underline ? TRUE : FALSE);
    // The row font is selected again after the caption, so the rows that follow are written in it.
    dc.SelectObject(&m_rowFont);
    return x + advance;
}

int CVIPFormPrinter::Section(CDC& dc, int x, int top, int bottom, const CString& caption,
                             const std::function<void(CFormRows&)>& fill)
{
    x = Caption(dc, x, top, bottom, caption, true);
    CFormRows rows(dc, x, top, bottom);
    fill(rows);
    // The next section starts at the x one step past this section's last row.
    return rows.GetRowX() + rows.GetStep();
}

int CVIPFormPrinter::DrawVIPForm(CDC& dc, int x, int top, int right, int bottom)
{
    const CPSIFormData& form = m_doc.m_PSIFormData;
    // The province preference only renames the store's State and Zip Code labels; the customer
    // rows always print State and Zip Code.
    const bool province =
        GetDocumentHost().GetPreferences().m_nPrintProvincePostalInsteadOfStateZip != 0;
    // The form's title is a caption without an underline and has no rows of its own.
    x = Caption(dc, x, top, bottom, "VIP DETAILED CYLINDER INSPECTION FORM", false);

    x = Section(dc, x, top, bottom, "STORE INFORMATION",
                [&](CFormRows& rows)
                {
                    ShopNameRow(rows, m_doc);
                    rows.BeginRow();
                    rows.Field("Address", ShopAddress(m_doc), 0.35);
                    rows.Field("City", m_doc.m_strShopCity, 0.2);
                    rows.Field(province ? "Province" : "State", m_doc.m_strShopState, 0.15);
                    rows.Field(province ? "Postal Code" : "Zip Code", m_doc.m_strShopZip, 0, true);
                    ShopCodeRow(rows, m_doc);
                });

    x = Section(dc, x, top, bottom, "CUSTOMER BACKGROUND",
                [&](CFormRows& rows)
                {
                    rows.BeginRow();
                    rows.Field("Name", m_doc.m_strCustomerName, 0.3);
                    rows.Field("Date", m_doc.m_InspectionDate.Format("%b/%Y"), 0.15);
                    rows.Field("Phone", form.m_strOwnerPhone, 0.1);
                    rows.Field("Certification Agency and #", form.m_strCertificationAgency, 0,
                               true);
                    rows.BeginRow();
                    rows.Field("Address", form.m_strOwnerAddress, 0.35);
                    rows.Field("City", form.m_strOwnerCity, 0.2);
                    rows.Field("State", form.m_strOwnerState, 0.15);
                    rows.Field("Zip Code", form.m_strOwnerZip, 0.15);
                    rows.Field("Invoice #", form.m_strInvoiceNumber, 0, true);
                    rows.BeginRow();
                    // The e-mail field takes the whole row (share 1.0).
                    rows.Field("E-Mail Address", form.m_strEmailAddress, 1.0);
                });

    return Section(dc, x, top, bottom, "CYLINDER BACKGROUND",
                   [&](CFormRows& rows)
                   {
                       rows.BeginRow();
                       rows.Field("Manufacturer", m_doc.m_strManufacturer, 0.2);
                       // Market and valve print their separate other text when the chosen value is
                       // other.
                       rows.Field("Market", OtherWhenOther(form.m_strMarket, form.m_strOtherMarket),
                                  0.2);
                       rows.Field("Regulatory Agency", form.m_strRegulatoryAgency, 0.2);
                       rows.Field("Specification", m_doc.m_strSpecification, 0.2);
                       rows.Field("Serial Number", m_doc.m_strSerialNumber, 0, true);
                       rows.BeginRow();
                       rows.Field("Material", form.m_strMaterial, 0.25);
                       rows.Field("Color", form.m_strColor, 0.25);
                       rows.Field("Cylinder Volume", form.m_strVolume, 0.25);
                       rows.Field("Working Pressure", form.m_strWorkingPressure, 0, true);
                       rows.BeginRow();
                       rows.Field("First Hydro Date", m_doc.m_MfgDate.Format("%b/%Y"), 0.5);
                       rows.Field("Current Hydro Date", m_doc.m_LastHydroDate.Format("%b/%Y"), 0.5);
                       rows.BeginRow();
                       const CString valve = OtherWhenOther(form.m_strValve, form.m_strOtherValve);
                       // With a cylinder model, the valve row holds five fields at 0.2 each with
                       // Model last. Without one, it holds four fields at 0.3, 0.3 and 0.4, with
                       // Valve Cover last.
                       if (!form.m_strCylinderModel.IsEmpty())
                       {
                           rows.Field("Valve", valve, 0.2);
                           rows.YesNo("Boot", form.m_nBoot, 0.2);
                           rows.YesNo("Backpack", form.m_nBackpack, 0.2);
                           rows.YesNo("Valve Cover", form.m_nValveCover, 0.2);
                           rows.Field("Model", form.m_strCylinderModel, 0, true);
                       }
                       else
                       {
                           rows.Field("Valve", valve, 0.3);
                           rows.YesNo("Boot", form.m_nBoot, 0.3);
                           rows.YesNo("Backpack", form.m_nBackpack, 0.4);
                           rows.YesNo("Valve Cover", form.m_nValveCover, 0, true);
                       }
                       rows.BeginRow();
                       rows.YesNo("Did this pass the Cursory Cylinder Evaluation",
                                  form.m_nPassedCursoryEvaluation, 0.3);
                       // The explanation prints only for an answer of 0; any other value leaves
                       // the row with the question alone.
                       if (form.m_nPassedCursoryEvaluation == 0)
                           rows.Field("Explanation", form.m_strCursoryExplanation, 0.3);
                   });
}

void CVIPFormPrinter::AnswerCells(const Question& question, CString& proceed, CString& takeAction)
{
    // Both cells start empty, so a blank answer, or one that matches neither column, leaves the
    // row's answer cells blank.
    proceed.Empty();
    takeAction.Empty();
    CString answer;
    // Steel-only questions print Yes for 1, No for 0 and nothing for any other value; all other
    // questions print Yes for any nonzero value.
    if (question.steelOnly)
    {
        if (question.answer == 1)
            answer = "Yes";
        else if (question.answer == 0)
            answer = "No";
    }
    else
    {
        answer = question.answer != 0 ? "Yes" : "No";
    }
    if (answer.IsEmpty())
        return;
    // The answer goes in the column whose expected text it matches. For bulges, answer 1 gives
    // Yes, which is the Take Action text, so Take Action shows Yes and Proceed stays blank.
    if (answer == question.proceed)
        proceed = answer;
    else if (answer == question.takeAction)
        takeAction = answer;
}

// A cell's text broken character by character, each further line 1.05
// text heights further down the form; returns the last line's x.
int CVIPFormPrinter::DrawCellText(CDC& dc, int x, int y, int limit, const CString& text)
{
    // The line advance is 1.05 times the whole text's height, so for a text 40 pixels high each
    // further line moves 42 pixels.
    const int advance = static_cast<int>(kCellLineAdvance * dc.GetTextExtent(text).cy);
    // WrapCellLines breaks the text to fit within limit, measuring each candidate line by the
    // device's text extent.
    const std::vector<CString> lines = WrapCellLines(
        text, limit, [&dc](const CString& line) { return dc.GetTextExtent(line).cx; });
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // Lines advance along x; a one-line cell returns x unchanged.
        if (i > 0)
            x += advance;
        dc.TextOut(x, y, lines[i]);
    }
    return x;
}

int CVIPFormPrinter::DrawTableRow(CDC& dc, int x, int nearEnd, int inset, int step,
                                  const std::vector<int>& widths, const std::vector<CString>& cells)
{
    // The text starts half an inset past the row's edge. y starts at the near end and moves up the
    // strip by each cell's width in turn.
    const int textX = x + inset / 2;
    int deepest = textX;
    int y = nearEnd;
    for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i)
    {
        // Each cell's lines keep half a text height (two insets) clear of
        // both its borders: wrapped to the whole width, a long line ended
        // on the cell's far border (the last column's on the table's edge).
        deepest = std::max(deepest,
                           DrawCellText(dc, textX, y - 2 * inset, widths[i] - 4 * inset, cells[i]));
        y -= widths[i];
    }
    // The row is as deep as its deepest cell's lines plus one step. For example, text starting at
    // 1000 whose deepest last line is at 1180, with a step of 90, gives a depth of 270, so the
    // next row starts at x + 270.
    const int depth = deepest - textX + step;
    // The stock black pen and null brush draw only outlines, so the cell text already written is
    // not painted over.
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    // All four widths are read here, so a row needs four columns even though the text loop stops
    // at the shorter list.
    CGraphPainter::DrawStackedBoxes(&dc, x, nearEnd, depth, widths[0], widths[1], widths[2],
                                    widths[3]);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    return x + depth;
}

int CVIPFormPrinter::DrawQuestionSection(CDC& dc, int x, int top, int bottom,
                                         const CString& caption,
                                         const std::vector<Question>& questions)
{
    x = Caption(dc, x, top, bottom, caption, true);
    CFormRows rows(dc, x, top, bottom);
    std::vector<int> widths;
    // The column lengths are the table shares of the section's strip, taken from CFormRows.
    for (double share : kTableShares)
        widths.push_back(rows.Share(share));
    // The table starts one inset after the caption, and the section ends one inset after its last
    // row.
    x += rows.GetInset();
    // The heading row uses the bold font; the question rows return to the row font.
    dc.SelectObject(&m_headFont);
    x = DrawTableRow(dc, x, rows.GetNearEnd(), rows.GetInset(), rows.GetStep(), widths,
                     {"Follow the questions below to take appropriate action.", "Proceed",
                      "Take Action?", "Action Required"});
    dc.SelectObject(&m_rowFont);
    for (const Question& question : questions)
    {
        CString proceed;
        CString takeAction;
        AnswerCells(question, proceed, takeAction);
        x = DrawTableRow(dc, x, rows.GetNearEnd(), rows.GetInset(), rows.GetStep(), widths,
                         {question.question, proceed, takeAction, question.action});
    }
    return x + rows.GetInset();
}

int CVIPFormPrinter::DrawVIPExternal(CDC& dc, int x, int top, int right, int bottom)
{
    const CPSIFormData& form = m_doc.m_PSIFormData;
    // The last two questions are steel-only, so their answer cells print Yes or No only for
    // answers 1 and 0.
    return DrawQuestionSection(
        dc, x, top, bottom, "EXTERNAL",
        {{"CONFIRM FROM CURSORY EVALUATION: Is the cylinder body void of damage or corrosion that "
          "would require the cylinder to be condemned?",
          "Yes", "No", "Reference VIP Part 1 - Cursory Evaluation", form.m_nVIPBodyVoidOfDamage},
         {"Is there evidence of bulges?", "No", "Yes", "Condemn cylinder from continued service.",
          form.m_nBulges},
         {"(Steel Cylinder Only) Is there external rust (e.g. around boot / backpack);  is it "
          "within acceptable limits?",
          "Yes", "No", "Reference PSI standards on corrosion. Remove if not within limit.",
          form.m_nVIPExternalRust, true},
         {"(Steel Cylinder Only) Does hammer tone test produce bell-like tonal sound (this will "
          "also loosen internal rust and corrosion particles)?",
          "Yes", "No",
          "If solid tone (with no resonation), this indicates change in metallurgical structure "
          "and cylinder should be sent to Hydro.",
          form.m_nVIPHammerTone, true}});
}

int CVIPFormPrinter::DrawVIPInternal(CDC& dc, int x, int top, int right, int bottom)
{
    // Both internal questions share one row and one answer. The blank lines only separate them
    // inside the question cell, and likewise in the action cell.
    return DrawQuestionSection(
        dc, x, top, bottom, "INTERNAL",
        {{"Is there solid rust or other material in the cylinder? Is there line corrosion? Is "
          "there a liner on the inside? Is there water or gummy or oily substance present within "
          "the tank?\n\n\n\nIs there evidence of pitting on bottom or side walls?",
          "No", "Yes",
          "Pour contents onto paper and put in ziploc bag.  If rust, aluminum hydroxide, etc. "
          "covers general internal area, determine if cylinder needs to be tumbled. Send to "
          "facility before completing inspection if corrosion prevents proper assessment. "
          "Reference PSI internal corrosion standards.\n\nUsing the pit depth reference plate and "
          "probes measure the deepest pit, condemn cylinders with pits measuring (0.20 for Steel "
          "or 0.30 for Aluminum)",
          m_doc.m_PSIFormData.m_nVIPInternal}});
}

int CVIPFormPrinter::DrawVIPThreading(CDC& dc, int x, int top, int right, int bottom)
{
    const CPSIFormData& form = m_doc.m_PSIFormData;
    // Four of the five questions proceed on No; only the thread-count question proceeds on Yes.
    return DrawQuestionSection(
        dc, x, top, bottom, "THREADING",
        {{"(Clean all threads with nylon brush prior to inspecting threads) Is there a visible "
          "neck crack or does Corvane detect neck cracking?",
          "No", "Yes",
          "Condemn all cylinders with visible neck cracks or cracks detected by Corvane Current "
          "Inspection. (tool stop marks are not criteria for condemnation.)",
          form.m_nVIPNeckCrack},
         {"Starting at the top, are there the following # of undamaged threads? count: 2015 - "
          "3000 psig = 8;   3100 - 3300 psig = 9; 3400 - 3500 psig = 10",
          "Yes", "No",
          "Condemn all cylinders where damage or galled threads prevent there from being enough "
          "consecutive threads.",
          form.m_nVIPEnoughThreads},
         {"After cleaning threads and counting from the top, is there corrosion that reduces the "
          "number of consecutive threads below the limit? (see thread count above)",
          "No", "Yes",
          "Condemn all cylinders where any corrosion interferes with the required number of "
          "consecutive threads.",
          form.m_nVIPCorrosionInThreads},
         {"Does fold or thread imperfection enter more than 1 continuous threads? Do valleys "
          "reduce # of continuous threads below the allowable minimum? (see thread count above)",
          "No", "Yes",
          "Condemn cylinders with folds entering more than one continual thread.  Condemn "
          "cylinders that do not have the required number of continual threads.",
          form.m_nVIPFoldInThreads},
         {"Does O-ring gland show signs of cracks, pitting, or damage after being cleaned?  Is "
          "there salt corrosion around o-ring gland?",
          "No", "Yes",
          "Clean threads of silicone, salt, or dirt using nylon brush.  Asses for leaks. Will "
          "constantly leak if can't seat O-Ring.",
          form.m_nVIPORingGlandDamage}});
}

int CVIPFormPrinter::DrawVIPValve(CDC& dc, int x, int top, int right, int bottom)
{
    const CPSIFormData& form = m_doc.m_PSIFormData;
    // Four questions proceed on No; only the valve-turns question proceeds on Yes.
    x = DrawQuestionSection(
        dc, x, top, bottom, "VALVE",
        {{"Is the cylinder going out to be hydro-static tested?", "No", "Yes",
          "Burst disc should be replaced", form.m_nVIPHydroPending},
         {"Does valve have plastic dip tube? (Scuba Pro or USD plastic dip tubes)", "No", "Yes",
          "Replace all plastic dip tubes (Scuba Pro / USD) required.", form.m_nVIPPlasticDipTube},
         {"Do valve threads have visible damage? (e.g. scoring, galling, etc.)", "No", "Yes",
          "Replace the valve", form.m_nVIPValveThreadDamage},
         {"Do valves leak after water test?", "No", "Yes",
          "Check o-ring and leak area. May need overhaul.", form.m_nVIPValveLeaks},
         {"Does the valve turn?  (Check for leaks)", "Yes", "No", "May require replacement valve.",
          form.m_nVIPValveTurns}});
    // The replaced-parts row starts a quarter of the row font's height before where the table
    // ended, which pulls it closer to the table.
    CFormRows rows(dc, x - dc.GetTextExtent("Test").cy / 4, top, bottom);
    rows.BeginRow();
    // The five texts together are longer than a strip: at 20 % each they
    // ran into one another, so each takes the room its text needs.
    rows.FlowYesNo("Burst Disc Replaced", form.m_nBurstDiscReplaced, 0.2);
    rows.FlowYesNo("O-Ring (Tank to Valve) Replaced", form.m_nORingReplaced, 0.2);
    rows.FlowYesNo("O-Ring (Valve to Regulator) Replaced", form.m_nVIPRegulatorORingReplaced, 0.2);
    rows.FlowYesNo("Dip Tube Replaced", form.m_nDipTubeReplaced, 0.2);
    rows.FlowYesNo("Valve Replaced or Overhauled", form.m_nVIPValveReplaced, 0.2);
    // Returns where the next section starts, one step past this row.
    return rows.GetRowX() + rows.GetStep();
}

int CVIPFormPrinter::DrawVIPCondition(CDC& dc, int x, int top, int right, int bottom)
{
    const CPSIFormData& form = m_doc.m_PSIFormData;
    return Section(
        dc, x, top, bottom, "CYLINDER CONDITION",
        [&](CFormRows& rows)
        {
            rows.BeginRow();
            rows.Wrapped("Assessment of Cylinder Condition", form.m_strVIPAssessment, 0.4);
            rows.BeginRow();
            rows.Condition("Condition", form.m_nVIPCondition, 0.15);
            // Condition code 0 adds the disposition. Code 1 adds the sticker, its date and a
            // recommendation row. Code 2 adds the completed-actions answer and the acceptable
            // sticker with its date. Any other code adds nothing before the inspector row.
            switch (form.m_nVIPCondition)
            {
            case 0:
                rows.Disposition("Disposition", form.m_nVIPAction, form.m_strDisposition, 0.3);
                break;
            case 1:
                rows.YesNo("Sticker Affixed", form.m_nStickerAffixed, 0.15);
                rows.Field("Date", form.m_stickerDate.Format("%b/%d/%Y"), 0.15);
                // The recommendation gets a row of its own after the sticker fields.
                rows.BeginRow();
                rows.Wrapped("Recommendation", form.m_strRecommendation);
                break;
            case 2:
                rows.YesNo("All ACTIONS specified above completed to acceptable levels",
                           form.m_nVIPActionsCompleted, 0.5);
                rows.YesNo("Sticker Affixed", form.m_nVIPAcceptableStickerAffixed, 0.3);
                rows.Field("Date", form.m_VIPAcceptableStickerDate.Format("%b/%d/%Y"), 0, true);
                break;
            default:
                break;
            }
            // The inspector row prints for every condition code.
            rows.BeginRow();
            rows.Field("Inspector's Name", m_doc.m_strInspectorName, 0.4);
            rows.Field("PSI Number", m_doc.m_strPSIInspectorNumber, 0.6);
        });
}
