#include "document/StandaloneDocumentHost.h"

#include "document/NoUnitLink.h"
#include "document/ProgramVersion.h"

#include <atomic>

namespace
{
std::atomic<IDocumentHost*> g_installedHost{nullptr};

IDocumentHost& StandaloneHost()
{
    static CStandaloneDocumentHost host;
    return host;
}
} // namespace

IDocumentHost& GetDocumentHost()
{
    IDocumentHost* host = g_installedHost.load();
    return host != nullptr ? *host : StandaloneHost();
}

IDocumentHost* SetDocumentHost(IDocumentHost* host)
{
    return g_installedHost.exchange(host);
}

int CStandaloneDocumentHost::GetVersionNumber()
{
    return ProgramVersion::GetVersionNumber();
}

void CStandaloneDocumentHost::SetHydroScalePort(int scale, const CString& portName)
{
    if (scale < 0)
        return;
    if (static_cast<size_t>(scale) >= m_scalePorts.size())
        m_scalePorts.resize(static_cast<size_t>(scale) + 1);
    m_scalePorts[static_cast<size_t>(scale)] = portName;
}

std::unique_ptr<ICorvaneUnitLink> CStandaloneDocumentHost::CreateUnitLink()
{
    return std::make_unique<CNoUnitLink>();
}
