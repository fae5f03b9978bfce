#pragma once
// Several writes to HKEY_CURRENT_USER made as one: while the transaction is
// open the hive file stays locked (other threads and processes wait), the
// writes are made in memory, and Commit saves them together. Without Commit
// (or after Rollback) the keys go back to what the file holds, so a failed
// sequence of writes leaves the settings as they were. Transactions nest;
// only the outermost one saves.

#include <mutex>

class RegistryTransaction
{
public:
    RegistryTransaction();
    ~RegistryTransaction();
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    // False when the hive file could not be locked; writes then fail.
    bool IsActive() const { return m_active; }
    // Both end the transaction and let other threads at the registry again.
    // Commit is true when everything was saved.
    bool Commit();
    void Rollback();

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    bool m_active = false;
    bool m_finished = false;
};
