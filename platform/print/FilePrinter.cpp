#include "print/FilePrinter.h"

#include "print/PrintJob.h"

#include <cstring>

CFilePrinter::CFilePrinter(const CString& folder, Format format)
    : m_strFolder(folder), m_format(format)
{
    if (!m_strFolder.IsEmpty() && m_strFolder.Right(1) != "/")
        m_strFolder += "/";
}

CString CFilePrinter::SafeFileName(const CString& title)
{
    CString name;
    for (int i = 0; i < title.GetLength(); ++i)
    {
        const char c = title[i];
        const bool unsafe = static_cast<unsigned char>(c) < 0x20 || std::strchr("/\\:*?\"<>|", c);
        name += unsafe ? '_' : c;
    }
    name.Trim();
    if (name.IsEmpty() || name == "." || name == "..")
        return "Print";
    return name;
}

bool CFilePrinter::Print(CPrintJob& job, CPrintInfo& info, CString& error)
{
    m_written.clear();
    const CString base = m_strFolder + SafeFileName(job.GetTitle());
    if (m_format == Format::Pdf)
    {
        const CString path = base + ".pdf";
        if (!job.RenderPdf(info, path, error))
            return false;
        m_written.push_back(path);
        return true;
    }
    return job.RenderPng(
        info,
        [&base](UINT page)
        {
            CString path;
            path.Format("%s-%u.png", base.GetString(), page);
            return path;
        },
        m_written, error);
}
