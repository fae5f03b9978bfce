#pragma once
// A test with a database of its own, opened before each test, and the
// document host saving and loading documents through it; its settings and
// data files stay in the test's folder.

#include "database/testing/DatabaseDocumentHost.h"
#include "database/testing/DatabaseTestSupport.h"

#include "document/IDocumentHost.h"
#include "base/ScriptedMessageBoxes.h"
#include "database/DocumentDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>

class DatabaseDocumentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", m_test.m_folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_test.m_folder.c_str(), 1);
        ASSERT_TRUE(m_test.Open(m_db));
        m_host.m_database = &m_documentDatabase;
        m_previous = SetDocumentHost(&m_host);
    }
    void TearDown() override { SetDocumentHost(m_previous); }

    ScriptedMessageBoxes m_boxes;
    TestDatabase m_test;
    CDatabaseConnection m_db;
    CDocumentDatabase m_documentDatabase{m_db};
    DatabaseHost m_host;
    IDocumentHost* m_previous = nullptr;
};
