// Saving an inspection when the embedded database fails: a row the database
// refuses, a data file that cannot be written after its rows were, a
// database another program holds locked, a read-only database and a full
// disk. Whatever fails, the program says so, the inspection stays open and
// unsaved, and the database and the data file agree.

#include "database/testing/DatabaseDocumentFixture.h"

#include "document/CorvaneDoc.h"
#include "database/DocumentDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A folder whose file system is made full or read-only, where the test may
// mount one (as root); empty otherwise.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const std::filesystem::path& folder) : m_folder(folder)
    {
        std::filesystem::create_directories(folder);
        m_mounted =
            ::geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool IsMounted() const { return m_mounted; }
    // Fills what is left of it.
    void Fill() const
    {
        std::ofstream filler(m_folder / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    bool MakeReadOnly() const
    {
        return ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
};

class SaveFaults : public DatabaseDocumentFixture
{
protected:
    void SetUp() override
    {
        // A lock is given up on soon: the tests wait for it to run out.
        m_db.m_nBusyTimeoutMs = 200;
        DatabaseDocumentFixture::SetUp();
    }

    static void Fill(CCorvaneDoc& doc)
    {
        doc.m_strCustomerName = "ACME";
        doc.m_strInspectorName = "Jane";
        doc.m_strSerialNumber = "SN-9";
        doc.m_strManufacturer = "Luxfer";
        doc.m_strComments = "unsaved work";
        doc.m_InspectionDate = COleDateTime(2024, 3, 4, 5, 6, 7);
        for (int i = 0; i < 5000; ++i)
            doc.m_InspectionTrace.AddSample(static_cast<WORD>((i * 37) % 1024), i % 1440);
        // A hydro result: the save writes a hydro row before the inspection
        // row.
        doc.m_PSIFormData.m_strTestedBy = "Jane";
        doc.SetModifiedFlag(TRUE);
    }

    long Rows(const char* table)
    {
        return m_test.CountRows((std::string("SELECT COUNT(*) AS N FROM ") + table).c_str());
    }

    // The save failed, said why, and left nothing behind.
    void ExpectNothingSaved(const CCorvaneDoc& doc, const std::string& path, long hydroRows,
                            const char* what)
    {
        EXPECT_TRUE(const_cast<CCorvaneDoc&>(doc).IsModified()) << what;
        EXPECT_EQ(doc.m_nInspectionRecordID, 0) << what;
        EXPECT_EQ(doc.m_nHydroRecordID, 0) << what;
        EXPECT_EQ(doc.m_nDataFileID, 0) << what;
        EXPECT_EQ(doc.m_strComments, "unsaved work") << what;
        EXPECT_FALSE(std::filesystem::exists(path)) << what;
        EXPECT_FALSE(std::filesystem::exists(path + CCorvaneDoc::kBackupSuffix)) << what;
        EXPECT_EQ(Rows("InspectionRecords"), 0) << what;
        EXPECT_EQ(Rows("HydroRecords"), hydroRows) << what;
        EXPECT_EQ(Rows("DataFiles"), 0) << what;
    }
};

TEST_F(SaveFaults, TheRowsAndTheDataFileAreSavedTogetherOrNotAtAll)
{
    const long hydroRows = Rows("HydroRecords");
    SmallFileSystem small(m_test.m_folder / "small");
    struct Case
    {
        const char* what;
        std::function<bool()> arrange; // false: the case cannot run here
        std::string path;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"the database refuses the inspection row",
         [&]
         {
             m_test.Execute("CREATE TRIGGER Refuse BEFORE INSERT ON InspectionRecords BEGIN "
                            "SELECT RAISE(ABORT, 'refused by the test'); END");
             return true;
         },
         (m_test.m_folder / "refused.crv").string(),
         [&] { m_test.Execute("DROP TRIGGER Refuse"); }},
        {"the data file cannot be written after its rows were", [] { return true; },
         (m_test.m_folder / "no such folder" / "x.crv").string(), [] {}},
        {"the disk is full",
         [&]
         {
             if (!small.IsMounted())
                 return false;
             small.Fill();
             return true;
         },
         (m_test.m_folder / "small" / "full.crv").string(), [] {}},
    };
    for (const Case& c : cases)
    {
        if (!c.arrange())
            continue;
        CCorvaneDoc doc;
        Fill(doc);
        m_boxes.Clear();
        EXPECT_FALSE(doc.OnSaveDocument(c.path.c_str())) << c.what;
        EXPECT_EQ(m_boxes.Count(), 1u) << c.what;
        ExpectNothingSaved(doc, c.path, hydroRows, c.what);
        c.undo();
    }

    // Nothing was left half done: the same inspection saves whole.
    CCorvaneDoc doc;
    Fill(doc);
    const std::string path = (m_test.m_folder / "saved.crv").string();
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str())) << m_boxes.Last().GetString();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Rows("InspectionRecords"), 1);
    EXPECT_EQ(Rows("HydroRecords"), hydroRows + 1);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SaveFaults, ALockedDatabaseStopsEachStepWithAMessageAndKeepsTheInspection)
{
    // An inspection in the database to open while it is locked.
    CCorvaneDoc stored;
    Fill(stored);
    ASSERT_TRUE(stored.SaveToDatabase(TRUE, 0, 0, 0, FALSE)) << m_boxes.Last().GetString();
    const long dataFiles = Rows("DataFiles");
    const long hydroRows = Rows("HydroRecords");

    CCorvaneDoc doc;
    Fill(doc);
    const std::string path = (m_test.m_folder / "locked.crv").string();
    {
        // Another program holds the database past the busy time-out.
        CDatabase other;
        m_test.OpenRaw(other);
        other.ExecuteSQL("BEGIN EXCLUSIVE");

        m_boxes.Clear();
        EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Last().Find(CCorvaneDoc::kDatabaseSaveFailedMessage), 0);
        EXPECT_GE(m_boxes.Last().Find("locked"), 0) << m_boxes.Last().GetString();

        m_boxes.Clear();
        EXPECT_FALSE(doc.SaveToDatabase(TRUE, 0, 0, 0, FALSE));
        EXPECT_EQ(m_boxes.Count(), 1u);

        m_boxes.Clear();
        EXPECT_FALSE(doc.OpenFromDatabaseRecord(stored.m_nInspectionRecordID));
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Last().Find(CCorvaneDoc::kDatabaseReadFailedMessage), 0);

        m_boxes.Clear();
        EXPECT_FALSE(doc.LoadShopInfo());
        EXPECT_EQ(m_boxes.Count(), 1u);
        other.ExecuteSQL("ROLLBACK");
    }
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.m_bLoaded);
    EXPECT_EQ(doc.m_strComments, "unsaved work");
    EXPECT_EQ(doc.m_nInspectionRecordID, 0);
    EXPECT_EQ(doc.m_nDataFileID, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Rows("DataFiles"), dataFiles);
    EXPECT_EQ(Rows("HydroRecords"), hydroRows);
    EXPECT_EQ(Rows("InspectionRecords"), 1);

    // Once the lock is gone the same inspection saves.
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str())) << m_boxes.Last().GetString();
    EXPECT_EQ(Rows("InspectionRecords"), 2);
}

TEST_F(SaveFaults, AReadOnlyDatabaseSaysSoAtStartAndRefusesSaves)
{
    const std::filesystem::path folder = m_test.m_folder / "readonly";
    SmallFileSystem readOnly(folder);
    std::filesystem::copy_file(m_test.m_folder / CDatabaseConnection::kDatabaseFileName,
                               folder / CDatabaseConnection::kDatabaseFileName);
    if (readOnly.IsMounted())
        ASSERT_TRUE(readOnly.MakeReadOnly());
    else
    {
        std::filesystem::permissions(folder / CDatabaseConnection::kDatabaseFileName,
                                     std::filesystem::perms::owner_read);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    }

    CDatabaseConnection db;
    db.m_nShopID = m_db.m_nShopID;
    m_test.Prepare(db);
    m_boxes.Clear();
    ASSERT_TRUE(db.OpenAccessFile(Folder(folder)));
    CString expected;
    expected.Format(CDatabaseConnection::kReadOnlyMessage,
                    static_cast<LPCTSTR>(Folder(folder) + CDatabaseConnection::kDatabaseFileName));
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{expected});

    CDocumentDatabase documents(db);
    m_host.m_database = &documents;
    CCorvaneDoc doc;
    Fill(doc);
    const std::string path = (m_test.m_folder / "readonly.crv").string();
    m_boxes.Clear();
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().Find(CCorvaneDoc::kDatabaseSaveFailedMessage), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(std::filesystem::exists(path));
    m_host.m_database = &m_documentDatabase;
    db.Close();
    if (!readOnly.IsMounted())
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}
} // namespace
