#pragma once
// The property page of the pit-depth filter, "Special Effects": one radio
// button per effect (ids are the effect ids) and an edit per white-balance
// reference, shown in a dialog with OK, Cancel and Apply. The page works on a
// connected settings interface: OnConnect reads the settings, OnActivate puts
// them into the controls, OnApplyChanges writes the controls back.

#include "crqdfilter/IIPQDFilterSettings.h"

#include <wx/dialog.h>

class wxButton;
class wxRadioButton;
class wxTextCtrl;

class CEZrgb24Properties : public wxDialog
{
public:
    explicit CEZrgb24Properties(wxWindow* parent);

    HRESULT OnConnect(IIPQDFilterSettings* settings);
    HRESULT OnDisconnect();
    HRESULT OnActivate();
    HRESULT OnDeactivate();
    HRESULT OnApplyChanges();
    bool IsPageDirty() const { return m_dirty; }

    // Connects, shows the page modally, and disconnects; the answer of the
    // dialog (wxID_OK or wxID_CANCEL), or wxID_NONE without settings.
    static int ShowPage(wxWindow* parent, IIPQDFilterSettings* settings);

private:
    void CreateControls();
    void ReadControls();
    void CheckEffect(int effect);
    void SetDirty(bool dirty);
    void OnControlChanged(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);

    IIPQDFilterSettings* m_settings = nullptr;
    int m_effect = 0;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_initialised = false;
    bool m_dirty = false;

    wxTextCtrl* m_redEdit = nullptr;
    wxTextCtrl* m_greenEdit = nullptr;
    wxTextCtrl* m_blueEdit = nullptr;
    // GTK keeps one button of a radio group checked; this hidden one stands
    // for "no effect button checked" (an effect id the page does not know).
    wxRadioButton* m_noEffectChecked = nullptr;
    wxButton* m_applyButton = nullptr;
};
