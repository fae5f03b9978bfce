/*
 * Opening the database reports each failure in a message box and leaves the connection closed: a
 * missing blank database, a damaged file, an unknown data source or an unknown connection type.
 */
#include "database/testing/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
TEST(Connection, MissingBlankDatabaseIsReportedAndNothingIsOpened)
{
    ScriptedMessageBoxes boxes;
    TestDatabase test;
    CDatabaseConnection db;
    // The blank folder is a subfolder never created, so the first start has nothing to copy.
    db.m_strBlankDatabaseFolder = Folder(test.m_folder / "nowhere");
    EXPECT_FALSE(db.OpenAccessFile(Folder(test.m_folder)));
    EXPECT_FALSE(db.IsOpen());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Find("Database "), 0);
    EXPECT_NE(boxes.Last().Find("does not exist and blank database"), -1);
}

TEST(Connection, DamagedDatabaseFileIsReportedAndTheProgramGoesOnWithout)
{
    ScriptedMessageBoxes boxes;
    TestDatabase test;
    // Plain text in place of the database file, so the open finds a file it cannot use.
    std::ofstream(test.m_folder / CDatabaseConnection::kDatabaseFileName) << "not a database";
    CDatabaseConnection db;
    EXPECT_FALSE(db.OpenAccessFile(Folder(test.m_folder)));
    EXPECT_FALSE(db.IsOpen());
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().Find("corvane4.mdb"), -1) << boxes.Last().GetString();
}

TEST(Connection, UnknownDataSourceAndConnectionTypeAreReported)
{
    ScriptedMessageBoxes boxes;
    CDatabaseConnection db;
    // The quote inside the name must come back unchanged, between the message's own quotes.
    EXPECT_FALSE(OpenCorvaneDatabase(db, 1, "NoSuchSource'x", ""));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(boxes.Last().Find("Data source: 'NoSuchSource'x'. "), 0);
    EXPECT_FALSE(OpenCorvaneDatabase(db, 7, "", ""));
    EXPECT_EQ(boxes.Last(), "Unknown database connection type.");
}
} // namespace
