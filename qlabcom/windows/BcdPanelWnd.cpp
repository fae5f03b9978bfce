/*
 * Builds a wxWidgets panel that edits a CBcdPanel's barcode settings and its QR Code, PDF417 and
 * DataMatrix records. The constructor lists the supported protocols, builds two boxes of controls
 * and loads them with TransferFromPanel. Apply writes the controls back, and SaveAsDefault applies
 * them before asking the panel to save its defaults. A protocol change, and any of the three
 * checkboxes that gate other controls, runs UpdateEnabled. It reloads the shared cell-size and
 * joining controls from the newly chosen protocol's own record, then enables only what that
 * protocol uses.
 */
#include "windows/BcdPanelWnd.h"

#include "objects/BcdPanel.h"
#include "objects/BcdStrings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <iterator>

namespace
{
// Protocol numbers of the postal code and the three two-dimensional symbols, all outside the
// linear range 0 to 12.
constexpr int kPostal = 269;
constexpr int kPdf417 = 782;
constexpr int kQrCode = 783;
constexpr int kDataMatrix = 784;
// PDF417 module widths in the order of m_pdfWidth's items, because a selection index is used
// directly as an index here; both lists must keep the same order and length.
constexpr int kPdfWidths[] = {6, 8, 12, 16};

bool IsTwoDimensional(int protocol)
{
    return protocol == kPdf417 || protocol == kQrCode || protocol == kDataMatrix;
}

// The same range the constructor probes first; kPostal is not counted as linear, so the bar and
// text controls stay disabled for it.
bool IsLinear(int protocol)
{
    return protocol >= 0 && protocol <= 12;
}

// Items are appended in order, so a selection index equals the item's position in `items`, which
// TransferFromPanel and Apply rely on.
wxChoice* MakeChoice(wxWindow* parent, std::initializer_list<const char*> items)
{
    auto* choice = new wxChoice(parent, wxID_ANY);
    for (const char* item : items)
        choice->Append(item);
    return choice;
}

// The control starts at `minimum` and is 90 pixels wide.
wxSpinCtrl* MakeSpin(wxWindow* parent, int minimum, int maximum)
{
    return new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(90, -1),
                          wxSP_ARROW_KEYS, minimum, maximum, minimum);
}

// One row of a two-column grid: the label centred vertically, the control stretched across the
// growable column.
void AddRow(wxWindow* parent, wxFlexGridSizer* grid, const char* label, wxWindow* control)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
}

int Selection(const wxChoice* choice)
{
    // GetSelection gives wxNOT_FOUND (-1) when nothing is chosen; clamping to 0 stores the first
    // item instead and keeps the kPdfWidths index in range.
    return std::max(0, choice->GetSelection());
}
} // namespace

CBcdPanelWnd::CBcdPanelWnd(wxWindow* parent, CBcdPanel& panel)
    : wxPanel(parent, wxID_ANY), m_panel(panel)
{
    // Linear protocols come first, then the others in fixed order; this order is the protocol
    // list's order, so a list index maps straight to a protocol number.
    for (int protocol = 0; protocol <= 12; ++protocol)
        if (m_panel.IsProtocolSupported(protocol))
            m_protocols.push_back(protocol);
    for (const int protocol : {kPostal, kPdf417, kQrCode, kDataMatrix})
        if (m_panel.IsProtocolSupported(protocol))
            m_protocols.push_back(protocol);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    m_protocol = new wxChoice(this, wxID_ANY);
    // Each entry is the protocol's name string from bcdstrings, appended in m_protocols order.
    for (const int protocol : m_protocols)
        m_protocol->Append(bcdstrings::Load(bcdstrings::ProtocolNameId(protocol)).GetString());
    head->Add(new wxStaticText(this, wxID_ANY, "Barcode type"), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    head->Add(m_protocol, 1, wxEXPAND);
    top->Add(head, 0, wxEXPAND | wxALL, 8);

    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    auto* linear = new wxStaticBoxSizer(wxVERTICAL, this, "Bars and text");
    // The controls take the static box as their parent, as its sizer's children.
    BuildLinear(linear->GetStaticBox(), linear);
    boxes->Add(linear, 1, wxEXPAND | wxRIGHT, 8);
    auto* matrix = new wxStaticBoxSizer(wxVERTICAL, this, "Two-dimensional symbols");
    BuildTwoDimensional(matrix->GetStaticBox(), matrix);
    boxes->Add(matrix, 1, wxEXPAND);
    top->Add(boxes, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* save = new wxButton(this, wxID_ANY, "Save as default");
    top->Add(save, 0, wxALIGN_RIGHT | wxALL, 8);
    // Sizes the panel to fit its contents.
    SetSizerAndFit(top);

    // Bound only after both builders have run, since the lambdas and the loop use every control;
    // these three checkboxes each gate another control's enabled state.
    m_protocol->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateEnabled(); });
    for (wxCheckBox* box : {m_lengthAuto, m_qrVersionAuto, m_joined})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabled(); });
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveAsDefault(); });
    // Runs last so that its SelectProtocol call also sets the initial enabled state.
    TransferFromPanel();
}

void CBcdPanelWnd::BuildLinear(wxWindow* box, wxStaticBoxSizer* sizer)
{
    // Two columns, 6 pixels between rows and 8 between columns; column 1 takes the spare width.
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    m_width = MakeChoice(box, {"Narrowest", "Narrow", "Medium", "Wide"});
    m_ratio = MakeChoice(box, {"3 : 1", "2.5 : 1", "2 : 1"});
    m_align = MakeChoice(box, {"Centred", "At the start", "At the end", "Spread"});
    m_startStop = MakeChoice(box, {"As typed", "A", "B", "C", "D"});
    // These ranges match the clamps in TransferFromPanel.
    m_length = MakeSpin(box, 1, 511);
    m_height = MakeSpin(box, 128, 720);
    AddRow(box, grid, "Module width", m_width);
    AddRow(box, grid, "Wide to narrow", m_ratio);
    AddRow(box, grid, "Text alignment", m_align);
    AddRow(box, grid, "Start/stop (Codabar)", m_startStop);
    AddRow(box, grid, "Length", m_length);
    AddRow(box, grid, "Bar height (1/720 in)", m_height);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 6);
    // The checkboxes sit below the grid, one per line.
    m_lengthAuto = new wxCheckBox(box, wxID_ANY, "Length from the data");
    m_char = new wxCheckBox(box, wxID_ANY, "Human-readable characters");
    m_checkDigit = new wxCheckBox(box, wxID_ANY, "Check digit");
    m_margin = new wxCheckBox(box, wxID_ANY, "Quiet zones");
    m_removeParenthesis = new wxCheckBox(box, wxID_ANY, "Remove parentheses (GS1-128)");
    for (wxCheckBox* check : {m_lengthAuto, m_char, m_checkDigit, m_margin, m_removeParenthesis})
        sizer->Add(check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
}

void CBcdPanelWnd::BuildTwoDimensional(wxWindow* box, wxStaticBoxSizer* sizer)
{
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    m_qrModel = MakeChoice(box, {"Model 1", "Model 2", "Micro QR"});
    m_qrLevel = MakeChoice(box, {"L (7 %)", "M (15 %)", "Q (25 %)", "H (30 %)"});
    m_qrVersion = MakeSpin(box, 1, 40);
    m_cellSize = MakeSpin(box, 2, 6);
    m_jointData = MakeSpin(box, 1, 16);
    m_pdfLevel = MakeChoice(box, {"0", "1", "2", "3", "4", "5", "6", "7", "8"});
    m_pdfWidth = MakeChoice(box, {"6", "8", "12", "16"});
    m_dmModel = MakeChoice(box, {"Square", "Square or rectangular"});
    AddRow(box, grid, "QR Code model", m_qrModel);
    AddRow(box, grid, "QR error correction", m_qrLevel);
    AddRow(box, grid, "QR version", m_qrVersion);
    AddRow(box, grid, "Cell size", m_cellSize);
    AddRow(box, grid, "Joined symbols", m_jointData);
    AddRow(box, grid, "PDF417 security level", m_pdfLevel);
    AddRow(box, grid, "PDF417 module width", m_pdfWidth);
    AddRow(box, grid, "DataMatrix shape", m_dmModel);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 6);
    m_qrVersionAuto = new wxCheckBox(box, wxID_ANY, "Smallest version for the data");
    m_qrVersionByMouse = new wxCheckBox(box, wxID_ANY, "Version follows the handles");
    m_joined = new wxCheckBox(box, wxID_ANY, "Join symbols");
    m_jointAuto = new wxCheckBox(box, wxID_ANY, "As many as the label's width needs");
    for (wxCheckBox* check : {m_qrVersionAuto, m_qrVersionByMouse, m_joined, m_jointAuto})
        sizer->Add(check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
}

int CBcdPanelWnd::GetSelectedProtocol() const
{
    // Maps the list index back through m_protocols; -1 when nothing is selected or no protocol is
    // supported, and every protocol test in Apply and UpdateEnabled treats -1 as no protocol.
    const int at = m_protocol->GetSelection();
    return at >= 0 && at < static_cast<int>(m_protocols.size())
               ? m_protocols[static_cast<size_t>(at)]
               : -1;
}

void CBcdPanelWnd::SelectProtocol(int protocol)
{
    const auto it = std::find(m_protocols.begin(), m_protocols.end(), protocol);
    // An unsupported or unknown protocol falls back to the first entry, or to no selection when
    // the list is empty.
    m_protocol->SetSelection(it == m_protocols.end()
                                 ? (m_protocols.empty() ? wxNOT_FOUND : 0)
                                 : static_cast<int>(std::distance(m_protocols.begin(), it)));
    // Selection changes made from code raise no event, so the enabled state is updated here.
    UpdateEnabled();
}

void CBcdPanelWnd::TransferFromPanel()
{
    // Each stored value is clamped into its control's range first, so an out-of-range setting
    // shows as the nearest valid item rather than no selection.
    const BarcodeSettings& s = m_panel.m_settings;
    m_width->SetSelection(std::clamp(s.Width, 0, 3));
    m_ratio->SetSelection(std::clamp(s.Ratio, 0, 2));
    m_align->SetSelection(std::clamp(s.Align, 0, 3));
    m_startStop->SetSelection(std::clamp(s.StartStop, 0, 4));
    m_length->SetValue(std::clamp(s.Length, 1, 511));
    m_height->SetValue(std::clamp(s.Height, 128, 720));
    m_lengthAuto->SetValue(s.LengthAuto != 0);
    m_char->SetValue(s.Char != 0);
    m_checkDigit->SetValue(s.CheckDigit != 0);
    m_margin->SetValue(s.Margin != 0);
    m_removeParenthesis->SetValue(s.RemoveParenthesis != 0);

    const QrCodeParams& q = m_panel.m_qrCode;
    m_qrModel->SetSelection(std::clamp(q.model, 0, 2));
    m_qrLevel->SetSelection(std::clamp(q.level, 0, 3));
    m_qrVersion->SetValue(std::clamp(q.version, 1, 40));
    m_qrVersionAuto->SetValue(q.versionAuto != 0);
    m_qrVersionByMouse->SetValue(q.versionByMouse != 0);
    m_pdfLevel->SetSelection(std::clamp(m_panel.m_pdf417.level, 0, 8));
    // The width is looked up rather than used as an index: a stored 12 selects index 2, and any
    // width not in kPdfWidths also shows index 2.
    const auto* width =
        std::find(std::begin(kPdfWidths), std::end(kPdfWidths), m_panel.m_pdf417.width);
    m_pdfWidth->SetSelection(width == std::end(kPdfWidths) ? 2
                                                           : static_cast<int>(width - kPdfWidths));
    m_dmModel->SetSelection(std::clamp(m_panel.m_dataMatrix.model, 0, 1));
    // Forces UpdateEnabled to reload the shared cell-size and joining controls from the records,
    // even if the protocol shown stays the same.
    m_lastShown = -1;
    SelectProtocol(s.Protocol);
}

void CBcdPanelWnd::Apply()
{
    BarcodeSettings& s = m_panel.m_settings;
    const int protocol = GetSelectedProtocol();
    // With no selection the stored protocol is kept.
    if (protocol >= 0)
        s.Protocol = protocol;
    s.Width = Selection(m_width);
    s.Ratio = Selection(m_ratio);
    s.Align = Selection(m_align);
    s.StartStop = Selection(m_startStop);
    s.Length = m_length->GetValue();
    s.Height = m_height->GetValue();
    s.LengthAuto = m_lengthAuto->GetValue() ? 1 : 0;
    s.Char = m_char->GetValue() ? 1 : 0;
    s.CheckDigit = m_checkDigit->GetValue() ? 1 : 0;
    s.Margin = m_margin->GetValue() ? 1 : 0;
    s.RemoveParenthesis = m_removeParenthesis->GetValue() ? 1 : 0;

    QrCodeParams& q = m_panel.m_qrCode;
    q.model = Selection(m_qrModel);
    q.level = Selection(m_qrLevel);
    q.version = m_qrVersion->GetValue();
    q.versionAuto = m_qrVersionAuto->GetValue() ? 1 : 0;
    q.versionByMouse = m_qrVersionByMouse->GetValue() ? 1 : 0;
    m_panel.m_pdf417.level = Selection(m_pdfLevel);
    // Selection is at most 3 because m_pdfWidth has four items, matching kPdfWidths.
    m_panel.m_pdf417.width = kPdfWidths[Selection(m_pdfWidth)];
    m_panel.m_dataMatrix.model = Selection(m_dmModel);
    // The cell size and joining belong to the protocol shown.
    const bool joined = m_joined->GetValue();
    // Only the shown protocol's cell size and joining are written; other records keep their stored
    // values. Edits made under an earlier protocol are not kept once a later two-dimensional
    // protocol reloads these controls.
    if (protocol == kQrCode || protocol == kDataMatrix)
    {
        int& cell = protocol == kQrCode ? q.cellSize : m_panel.m_dataMatrix.cellSize;
        cell = m_cellSize->GetValue();
        // A generic lambda, so one body serves both the QR Code record and the DataMatrix record.
        auto set = [&](auto& record)
        {
            record.jointFlag = joined ? 1 : 0;
            record.jointAuto = m_jointAuto->GetValue() ? 1 : 0;
            record.jointData = m_jointData->GetValue();
        };
        if (protocol == kQrCode)
            set(q);
        else
            set(m_panel.m_dataMatrix);
    }
    else if (protocol == kPdf417)
    {
        // PDF417 has no cell size here and jointAuto is not written for it.
        m_panel.m_pdf417.jointFlag = joined ? 1 : 0;
        m_panel.m_pdf417.jointData = m_jointData->GetValue();
    }
}

void CBcdPanelWnd::SaveAsDefault()
{
    // Applies first, so the defaults saved are the values on screen.
    Apply();
    m_panel.SaveDefaults();
}

void CBcdPanelWnd::ShowProtocolRecord(int p)
{
    // The cell size and joining shown are the protocol's own.
    if (p == kQrCode || p == kDataMatrix)
    {
        // For any protocol other than these three, the shared controls keep what they held;
        // UpdateEnabled disables them then.
        const bool qr = p == kQrCode;
        const QrCodeParams& q = m_panel.m_qrCode;
        const DataMatrixParams& d = m_panel.m_dataMatrix;
        m_cellSize->SetValue(std::clamp(qr ? q.cellSize : d.cellSize, 2, 6));
        m_joined->SetValue((qr ? q.jointFlag : d.jointFlag) != 0);
        m_jointAuto->SetValue((qr ? q.jointAuto : d.jointAuto) != 0);
        m_jointData->SetValue(std::clamp(qr ? q.jointData : d.jointData, 1, 16));
    }
    else if (p == kPdf417)
    {
        m_joined->SetValue(m_panel.m_pdf417.jointFlag != 0);
        // The automatic joining box is cleared for PDF417 and stays disabled for it.
        m_jointAuto->SetValue(false);
        m_jointData->SetValue(std::clamp(m_panel.m_pdf417.jointData, 1, 16));
    }
}

void CBcdPanelWnd::UpdateEnabled()
{
    const int p = GetSelectedProtocol();
    // Only a change of protocol reloads the shared controls, so the checkbox clicks that also call
    // this don't overwrite edits.
    if (p != m_lastShown)
    {
        ShowProtocolRecord(p);
        m_lastShown = p;
    }
    const bool linear = IsLinear(p);
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_width, m_ratio, m_align, m_lengthAuto, m_char, m_checkDigit, m_margin, m_height})
        control->Enable(linear);
    // Length is editable only for a linear protocol with "Length from the data" off.
    m_length->Enable(linear && !m_lengthAuto->GetValue());
    // Start/stop applies only to protocol 6, and parenthesis removal only to protocol 8.
    m_startStop->Enable(p == 6);
    m_removeParenthesis->Enable(p == 8);

    const bool qr = p == kQrCode;
    const bool cells = qr || p == kDataMatrix;
    m_qrModel->Enable(qr);
    m_qrLevel->Enable(qr);
    m_qrVersionAuto->Enable(qr);
    m_qrVersionByMouse->Enable(qr);
    // The version spin is editable only when the smallest version is not chosen automatically.
    m_qrVersion->Enable(qr && !m_qrVersionAuto->GetValue());
    m_cellSize->Enable(cells);
    m_joined->Enable(IsTwoDimensional(p));
    // The joint count needs joining on, and automatic joining is offered only for QR Code and
    // DataMatrix, matching its being cleared for PDF417.
    m_jointData->Enable(IsTwoDimensional(p) && m_joined->GetValue());
    m_jointAuto->Enable(cells && m_joined->GetValue());
    m_pdfLevel->Enable(p == kPdf417);
    m_pdfWidth->Enable(p == kPdf417);
    m_dmModel->Enable(p == kDataMatrix);
}
