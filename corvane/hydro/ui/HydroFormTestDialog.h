#pragma once
// The running hydro test window as the inspection form's Hydro page asks
// for it: one test with the page's settings on the jackets it names (the
// form uses jacket 1), then its end state, maximum pressure, status line,
// a jacket's result and its samples. The window is kept after it closes so
// that those can be read.

#include "hydro/sequence/IHydroTestInputs.h"
#include "forms/psi/IHydroTestDialog.h"

#include <memory>

class CHydroAcqTestDlg;
class wxWindow;

class CHydroFormTestDialog : public IHydroTestDialog
{
public:
    // `inputs` are the readings of the test: the instruments or the loaded
    // simulation. Jacket count and enable mask are the installation's.
    CHydroFormTestDialog(wxWindow* parent, std::unique_ptr<IHydroTestInputs> inputs,
                         int jacketCount, int jacketEnableMask);
    ~CHydroFormTestDialog() override;

    bool RunModal(const Settings& settings) override;
    bool IsCompleted() const override;
    double GetMaxPressure() const override;
    CString GetStatusText() const override;
    // Jackets counted from 1, as the form names them.
    JacketResult GetJacketResult(int jacket) const override;
    std::vector<Sample> GetSamples(int jacket) const override;

    // The window of the last run; null before the first.
    const CHydroAcqTestDlg* GetDialog() const { return m_pDialog.get(); }

private:
    wxWindow* m_pParent;
    std::unique_ptr<IHydroTestInputs> m_pInputs;
    int m_nJacketCount;
    int m_nJacketEnableMask;
    std::unique_ptr<CHydroAcqTestDlg> m_pDialog;
};
