#include "registry/RegistryTransaction.h"

#include "registry/RegistryStore.h"

RegistryTransaction::RegistryTransaction() : m_lock(RegistryStore::Instance().Mutex())
{
    m_active = RegistryStore::Instance().BeginUserWrite();
}

RegistryTransaction::~RegistryTransaction()
{
    Rollback();
}

bool RegistryTransaction::Commit()
{
    if (!m_active || m_finished)
        return false;
    m_finished = true;
    return RegistryStore::Instance().EndUserWrite(true);
}

void RegistryTransaction::Rollback()
{
    if (!m_active || m_finished)
        return;
    m_finished = true;
    RegistryStore::Instance().EndUserWrite(false);
}
