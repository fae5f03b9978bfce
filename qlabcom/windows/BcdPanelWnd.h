#pragma once
// The barcode settings window: the shared barcode panel's defaults for new
// barcodes (protocol, bars, text, lengths, quiet zones, and the QR Code,
// PDF417 and DataMatrix parameters), shown over the panel and written back
// to it by Apply; "Save as default" also keeps them in the profile.

#include <wx/panel.h>

#include <vector>

class CBcdPanel;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticBoxSizer;

class CBcdPanelWnd : public wxPanel
{
public:
    CBcdPanelWnd(wxWindow* parent, CBcdPanel& panel);

    // The controls from the panel, and the panel from the controls.
    void TransferFromPanel();
    void Apply();
    void SaveAsDefault();

    // The protocols offered, in the protocol list's order.
    const std::vector<int>& GetProtocols() const { return m_protocols; }
    int GetSelectedProtocol() const;
    void SelectProtocol(int protocol);

    wxChoice* m_protocol = nullptr;
    wxChoice* m_width = nullptr;
    wxChoice* m_ratio = nullptr;
    wxChoice* m_align = nullptr;
    wxChoice* m_startStop = nullptr;
    wxCheckBox* m_char = nullptr;
    wxCheckBox* m_checkDigit = nullptr;
    wxCheckBox* m_margin = nullptr;
    wxCheckBox* m_removeParenthesis = nullptr;
    wxCheckBox* m_lengthAuto = nullptr;
    wxSpinCtrl* m_length = nullptr;
    wxSpinCtrl* m_height = nullptr;

    wxChoice* m_qrModel = nullptr;
    wxChoice* m_qrLevel = nullptr;
    wxCheckBox* m_qrVersionAuto = nullptr;
    wxSpinCtrl* m_qrVersion = nullptr;
    wxCheckBox* m_qrVersionByMouse = nullptr;
    wxSpinCtrl* m_cellSize = nullptr;
    wxCheckBox* m_joined = nullptr;
    wxCheckBox* m_jointAuto = nullptr;
    wxSpinCtrl* m_jointData = nullptr;
    wxChoice* m_pdfLevel = nullptr;
    wxChoice* m_pdfWidth = nullptr;
    wxChoice* m_dmModel = nullptr;

private:
    void BuildLinear(wxWindow* box, wxStaticBoxSizer* sizer);
    void BuildTwoDimensional(wxWindow* box, wxStaticBoxSizer* sizer);
    // Only the settings that mean something for the protocol are enabled.
    void UpdateEnabled();
    void ShowProtocolRecord(int protocol);

    CBcdPanel& m_panel;
    std::vector<int> m_protocols;
    int m_lastShown = -1;
};
