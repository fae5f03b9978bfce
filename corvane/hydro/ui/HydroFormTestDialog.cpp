/*
 * Adapts the hydro test window to the form's IHydroTestDialog. The adapter owns the test inputs
 * and creates a new CHydroAcqTestDlg for each RunModal. The getters read that last window, so they
 * return defaults before the first run. The form counts jackets from 1, and every call converts to
 * the window's index, which counts from 0.
 */
#include "hydro/ui/HydroFormTestDialog.h"

#include "hydro/ui/HydroAcqTestDlg.h"

CHydroFormTestDialog::CHydroFormTestDialog(wxWindow* parent,
                                           std::unique_ptr<IHydroTestInputs> inputs,
                                           int jacketCount, int jacketEnableMask)
    : m_pParent(parent), m_pInputs(std::move(inputs)), m_nJacketCount(jacketCount),
      m_nJacketEnableMask(jacketEnableMask)
{
}

CHydroFormTestDialog::~CHydroFormTestDialog() = default;

bool CHydroFormTestDialog::RunModal(const Settings& settings)
{
    // A window lives for one test: the previous one goes first.
    m_pDialog.reset();
    m_pDialog = std::make_unique<CHydroAcqTestDlg>(m_pParent, *m_pInputs, m_nJacketCount,
                                                   m_nJacketEnableMask);
    m_pDialog->SetTargetPressure(settings.m_dTargetPressure);
    m_pDialog->SetTotalExpansionDuration(settings.m_dTotalExpansionDurationSeconds);
    m_pDialog->SetExtendedMode(settings.m_bExtendedPermanentExpansion ? 1 : 0);
    m_pDialog->SetExtendedDuration(settings.m_nExtendedPermanentExpansionSeconds);
    m_pDialog->SetRejectLimit(settings.m_dRejectPercentPermanent);
    // Only the jackets the settings name are marked loaded: form jacket 1 becomes index 0.
    for (int jacket : settings.m_jackets)
        m_pDialog->SetLoaded(jacket - 1, 1);
    // Only IDOK counts as success, meaning Finish was pressed after the test completed or stopped.
    return m_pDialog->DoModal() == IDOK;
}

bool CHydroFormTestDialog::IsCompleted() const
{
    // A run that returned true but ended stopped or failed still reports false here.
    return m_pDialog != nullptr && m_pDialog->GetState() == CHydroTestSequence::stateCompleted;
}

double CHydroFormTestDialog::GetMaxPressure() const
{
    return m_pDialog != nullptr ? m_pDialog->GetMaxPressure() : 0.0;
}

CString CHydroFormTestDialog::GetStatusText() const
{
    if (m_pDialog == nullptr)
        return CString();
    // A failed instrument leaves the window's status line as it stood; the
    // page's remarks take its reason, as the station's jackets do.
    const CHydroTestSequence& sequence = m_pDialog->GetSequence();
    return sequence.IsInstrumentFailure() ? sequence.GetStopReason() : sequence.GetStatusText();
}

IHydroTestDialog::JacketResult CHydroFormTestDialog::GetJacketResult(int jacket) const
{
    JacketResult out;
    // Jacket 0 maps to index -1, and any index outside the window's jackets gets a null result, so
    // the caller receives a default JacketResult.
    const CHydroJacketResult* result =
        m_pDialog != nullptr ? m_pDialog->GetResult(jacket - 1) : nullptr;
    if (result == nullptr)
        return out;
    // A jacket is stable only when m_nNotStable is 0.
    out.m_bStable = result->m_nNotStable == 0;
    out.m_dActualPressure = result->m_dTestPressure;
    out.m_dTotalExpansion = result->m_dTotalExpansion;
    out.m_dPermanentExpansion = result->m_dPermanentExpansion;
    return out;
}

std::vector<IHydroTestDialog::Sample> CHydroFormTestDialog::GetSamples(int jacket) const
{
    std::vector<Sample> samples;
    if (m_pDialog == nullptr)
        return samples;
    // The list has one entry per tick of the test. Each entry carries the tick's time and pressure
    // with this jacket's expansion and stability.
    for (const CHydroJacketSample& sample : m_pDialog->GetSamples())
        samples.push_back({sample.GetTime(), sample.GetPressure(), sample.GetExpansion(jacket - 1),
                           sample.GetStability(jacket - 1)});
    return samples;
}
