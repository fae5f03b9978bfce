/*
 * Ties the Corvane link to the base boot-loader steps under the identity "CRBOOT".
 */
#include "instruments/CorvaneBootLoader.h"

#include "instruments/CorvaneLink.h"

namespace
{
constexpr const char* kBootLoaderIdentity = "CRBOOT";
} // namespace

CCorvaneBootLoader::CCorvaneBootLoader(CCorvaneLink& link)
    : CUnitBootLoader(link, kBootLoaderIdentity), m_link(link)
{
}

bool CCorvaneBootLoader::RunsFirmware()
{
    // The checks run in order and stop at the first failure; Ping(false) passes on a closed port.
    return m_link.Ping(false) && m_link.GetFirmwareVersion() &&
           m_link.GetFirmwareVersionNumber() > kHighestBootLoaderVersion &&
           m_link.SetHighSpeed(false);
}
