#pragma once
// Looking a row up by its name and adding it when the name is not there must
// be one step that two stations on one database cannot both pass: otherwise
// both look the new name up, both find nothing and both add it, and the
// name is stored twice. The tables have no unique index on their names (the
// databases earlier versions made may hold a name twice already, and must
// open and work as they are), so the step locks instead.
//
// One lock serves every such step of every table, so that no two steps can
// wait for each other. While it is held, the step looks the name up again
// and adds the row only when it is still missing; a look-up that finds the
// name needs no lock.
//
// - On PostgreSQL a SELECT locks nothing: the step takes a transaction-level
//   advisory lock, which the server releases when the transaction ends.
// - On the embedded SQLite file every transaction begins with the write lock
//   (BEGIN IMMEDIATE), which another connection waits for within its busy
//   time-out.
// - Access and SQL Server keep their statements: the step is a transaction.
//
// A step inside a transaction that is open already (a save takes the
// inspection's header in its own transaction) joins it: the lock then lasts
// until that transaction ends, so another station never finds the new row
// missing while it is not yet committed. Otherwise the step is a transaction
// of its own, committed by Commit and rolled back when the lock goes out of
// scope without it (a database error).

#include "database/core/DatabaseConnection.h"

#include <functional>

class CNamedRowLock
{
public:
    // Takes the lock; throws the database's error.
    explicit CNamedRowLock(CDatabaseConnection& connection);
    ~CNamedRowLock();
    CNamedRowLock(const CNamedRowLock&) = delete;
    CNamedRowLock& operator=(const CNamedRowLock&) = delete;

    // Ends the step's own transaction (nothing inside an outer one, which
    // keeps the lock until it ends). Throws the commit's error; the step is
    // then rolled back.
    void Commit();

    // The steps call this once the look-up under the lock found nothing, just
    // before they add the row.
    void BeforeAdd() const;
    // Tests set this to act at BeforeAdd: another connection that tries the
    // same name then meets the lock.
    static std::function<void()> s_beforeAdd;

    // The advisory lock's key on PostgreSQL (its two 32-bit halves).
    static constexpr int kLockClass = 0x43564E4D;
    static constexpr int kLockObject = 1;

private:
    CDatabaseConnection& m_connection;
    bool m_bOwnTransaction = false;
};
