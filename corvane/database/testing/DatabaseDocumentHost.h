#pragma once
// A document host whose database is the one a test opened, for saving and
// loading documents through it.

#include "document/StandaloneDocumentHost.h"

class IDocumentDatabase;

class DatabaseHost : public CStandaloneDocumentHost
{
public:
    IDocumentDatabase& GetDatabase() override { return *m_database; }
    IDocumentDatabase* m_database = nullptr;
};
