#include "signal/FrequencySweepData.h"

#include "base/MessageBox.h"
#include "base/StdioFile.h"

IMPLEMENT_SERIAL(CFrequencySweepData, CObject, CFrequencySweepData::kVersion | VERSIONABLE_SCHEMA)

namespace
{
// Frequencies come from files: products are formed in 64 bits and the result
// is kept to 32 like the stored field, so no value overflows on the way.
int ToStoredInt(LONGLONG value)
{
    return static_cast<int>(static_cast<DWORD>(value));
}
} // namespace

void CFrequencySweepData::Copy(const CFrequencySweepData& source)
{
    m_amplitudes.Copy(source.m_amplitudes);
    m_nStartFrequency = source.m_nStartFrequency;
    m_nEndFrequency = source.m_nEndFrequency;
    m_nOperatingFrequency = source.m_nOperatingFrequency;
}

int CFrequencySweepData::GetFrequency(INT_PTR index) const
{
    if (IsEmptySweep())
        return 0;
    const LONGLONG span = static_cast<LONGLONG>(m_nEndFrequency) - m_nStartFrequency;
    return ToStoredInt(m_nStartFrequency + span * index / (m_amplitudes.GetSize() - 1));
}

bool CFrequencySweepData::FindFrequencyAbove(DWORD frequency, DWORD level, int& found) const
{
    found = 0;
    const LONGLONG start = m_nStartFrequency;
    const LONGLONG end = m_nEndFrequency;
    if (frequency < start || frequency > end || m_amplitudes.GetSize() <= 2)
        return false;
    const INT_PTR last = m_amplitudes.GetSize() - 1;
    // A version-1 record with step 0 has end = start: every amplitude then
    // stands at the start frequency, so the search begins at the first.
    const INT_PTR first =
        end == start ? 0 : static_cast<INT_PTR>((frequency - start) * last / (end - start));
    for (INT_PTR i = first; i <= last; ++i)
    {
        if (m_amplitudes[i] > level)
        {
            found = GetFrequency(i);
            return true;
        }
    }
    return false;
}

void CFrequencySweepData::GetMinMax(DWORD& minimum, int& minimumFrequency, DWORD& maximum,
                                    int& maximumFrequency) const
{
    minimum = maximum = 0;
    minimumFrequency = maximumFrequency = 0;
    if (IsEmptySweep())
        return;
    minimum = maximum = m_amplitudes[0];
    minimumFrequency = maximumFrequency = m_nStartFrequency;
    for (INT_PTR i = 1; i < m_amplitudes.GetSize(); ++i)
    {
        const DWORD amplitude = m_amplitudes[i];
        if (amplitude < minimum)
        {
            minimum = amplitude;
            minimumFrequency = GetFrequency(i);
        }
        if (amplitude > maximum)
        {
            maximum = amplitude;
            maximumFrequency = GetFrequency(i);
        }
    }
}

bool CFrequencySweepData::ExportCSV(LPCTSTR path) const
{
    CStdioFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
    {
        AfxMessageBox(CString("Error opening file '") + path + "'");
        return false;
    }
    try
    {
        for (INT_PTR i = 0; i < m_amplitudes.GetSize(); ++i)
        {
            CString line;
            line.Format("%d,%d\n", GetFrequency(i), static_cast<int>(m_amplitudes[i]));
            file.WriteString(line);
        }
        file.Close();
    }
    catch (const CFileException& error)
    {
        // A full disk must not pass for a written file.
        file.Abort();
        error.ReportError();
        return false;
    }
    return true;
}

void CFrequencySweepData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        constexpr int kStoredStep = 0; // the step of version 1, no longer used
        ar << kVersion << m_nStartFrequency << kStoredStep << m_nOperatingFrequency;
        m_amplitudes.Serialize(ar);
        ar << m_nEndFrequency;
        return;
    }
    // Read into a copy so that a damaged record changes nothing.
    CFrequencySweepData loaded;
    int version = 0;
    int step = 0;
    ar >> version >> loaded.m_nStartFrequency >> step >> loaded.m_nOperatingFrequency;
    // The array checks its count against the bytes left before it allocates.
    loaded.m_amplitudes.Serialize(ar);
    loaded.m_nEndFrequency =
        ToStoredInt(static_cast<LONGLONG>(loaded.m_nStartFrequency) +
                    static_cast<LONGLONG>(step) * loaded.m_amplitudes.GetSize());
    if (version > 1)
        ar >> loaded.m_nEndFrequency;
    Copy(loaded);
}
