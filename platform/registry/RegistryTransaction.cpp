/*
 * Holds the store's lock from construction until Commit or Rollback and brackets that span with
 * BeginUserWrite and EndUserWrite; m_finished lets only the first ending act, so the destructor's
 * Rollback does nothing after Commit.
 */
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
    if (m_finished)
        return false;
    // The lock is still held when inactive, so it is released here.
    if (!m_active)
    {
        Rollback();
        return false;
    }
    m_finished = true;
    const bool saved = RegistryStore::Instance().EndUserWrite(true);
    m_lock.unlock();
    return saved;
}

void RegistryTransaction::Rollback()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_active)
        RegistryStore::Instance().EndUserWrite(false);
    m_lock.unlock();
}
