#pragma once
// Statements run between construction and Commit form one transaction; one
// not committed (an exception left the scope) is rolled back, so that a
// failure leaves nothing of the work applied.

class CDatabase;

class ScopedTransaction
{
public:
    explicit ScopedTransaction(CDatabase& database);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    void Commit();

private:
    CDatabase& m_database;
    bool m_bOpen = false;
};
