#include "server/testing/ForeignSummaryKept.h"
#include "server/testing/ServerTestSupport.h"

#include "base/CommandOutput.h"
#include "registry/WinApp.h"
#include "server/CompoundFile.h"
#include "server/TlDocDispatch.h"

#include <cstdlib>

using namespace servertest;
using Bytes = std::vector<BYTE>;

namespace
{
class LabelSummary : public ServerTest
{
protected:
    // A label of ours whose summary information another program rewrote.
    std::string LabelWithSummary(const std::string& name, const Bytes& summary)
    {
        CTlDoc document;
        Build(document, kTwoLineLabel);
        const std::string path = Path(name);
        EXPECT_TRUE(document.OnSaveDocument(path.c_str()));
        LabelStreams streams;
        CString error;
        EXPECT_TRUE(CompoundFile::Read(path.c_str(), streams, error)) << error.GetString();
        streams.summary = summary;
        EXPECT_TRUE(CompoundFile::Write(path.c_str(), streams, error)) << error.GetString();
        return path;
    }

    static Bytes SummaryOf(const std::string& path)
    {
        LabelStreams streams;
        CString error;
        EXPECT_TRUE(CompoundFile::Read(path.c_str(), streams, error)) << error.GetString();
        EXPECT_TRUE(streams.hasSummary);
        return streams.summary;
    }

    // Opens the label, saves it and closes it, as a client would.
    static void OpenSaveClose(const std::string& path)
    {
        CTlDoc document;
        CTlDocDispatch dispatch(document);
        ASSERT_TRUE(Invoke(dispatch, CTlDocDispatch::idOpen, {COleVariant(path.c_str())}))
            << document.GetLastError().GetString();
        ASSERT_TRUE(Invoke(dispatch, CTlDocDispatch::idSave, {}))
            << document.GetLastError().GetString();
        ASSERT_TRUE(Invoke(dispatch, CTlDocDispatch::idClose, {}));
    }

    static CString AuthorOf(const std::string& path)
    {
        CSummaryInfo summary;
        CString reason;
        EXPECT_TRUE(summary.Read(SummaryOf(path), reason)) << reason.GetString();
        EXPECT_EQ(summary.m_strLastAuthor, summary.m_strAuthor);
        return summary.m_strAuthor;
    }

    static bool Invoke(CTlDocDispatch& dispatch, DISPID id, const std::vector<COleVariant>& args)
    {
        std::vector<COleVariant> results;
        return dispatch.Invoke(id, args, results) == S_OK && !results.empty() &&
               results[0].GetBool();
    }
};
} // namespace

// Opened and saved again through the automation interface, a label keeps
// every property and section of its summary; only what a save stamps
// (author, last author, revision, editing time, last saved) changes.
TEST_F(LabelSummary, ALabelSavedThroughTheAutomationKeepsEveryForeignProperty)
{
    const std::string path = LabelWithSummary("foreign.lbl", foreignsummary::Stream());
    CTlDoc document;
    CTlDocDispatch dispatch(document);
    ASSERT_TRUE(Invoke(dispatch, CTlDocDispatch::idOpen, {COleVariant(path.c_str())}))
        << document.GetLastError().GetString();
    EXPECT_EQ(document.GetSummary().m_strTitle, CString("Cylinder"));
    ASSERT_TRUE(Invoke(dispatch, CTlDocDispatch::idSave, {}))
        << document.GetLastError().GetString();

    foreignsummary::ExpectKeptBySave(SummaryOf(path));

    // Another reader finds them where they were.
    const std::string out =
        CommandOutput("/usr/bin/python3 -c 'import olefile; f = olefile.OleFileIO(\"" + path +
                      "\"); p = f.getproperties(\"\\x05SummaryInformation\"); "
                      "print(p[2], p[18], p[17], p[19])' 2>&1");
    if (out.find("No module named") != std::string::npos)
        GTEST_SKIP() << "python3-olefile is not installed";
    EXPECT_NE(out.find("Cylinder"), std::string::npos) << out;
    EXPECT_NE(out.find("Labelwerk 9"), std::string::npos) << out;
    EXPECT_NE(out.find("\\xde\\xad\\xbe\\xef"), std::string::npos) << out;
}

// Nothing in a damaged summary can be told from damage: the label opens
// and prints, the log says so, and the stream is saved as it was.
TEST_F(LabelSummary, ADamagedSummaryOpensTheLabelAndIsSavedUnchanged)
{
    Bytes damaged = foreignsummary::Stream();
    damaged[72] = 0xFF; // the summary section's property count
    damaged[75] = 0x7F;
    const std::string path = LabelWithSummary("damaged.lbl", damaged);
    CTlDoc document;
    std::vector<CString> log;
    document.SetMessageSink([&log](const CString& line) { log.push_back(line); });
    ASSERT_TRUE(document.OpenFile(path.c_str())) << document.GetLastError().GetString();
    EXPECT_EQ(document.GetTextIndex("TextLine2"), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(std::string(log[0].GetString()).find("summary information"), std::string::npos)
        << log[0].GetString();
    ASSERT_TRUE(document.Save()) << document.GetLastError().GetString();
    EXPECT_EQ(SummaryOf(path), damaged);
    CTlDoc again;
    EXPECT_TRUE(again.OpenFile(path.c_str()));

    // A document nobody gave a sink (the label window's) logs it on the
    // server's standard error.
    testing::internal::CaptureStderr();
    CTlDoc unwatched;
    EXPECT_TRUE(unwatched.OpenFile(path.c_str()));
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("qlabcom: The summary information of the label"), std::string::npos)
        << logged;
}

namespace
{
// The same stream or storage, with everything inside it.
bool SameNode(const StorageNode& a, const StorageNode& b)
{
    if (a.name != b.name || a.isStorage != b.isStorage || a.classId != b.classId ||
        a.bytes != b.bytes || a.children.size() != b.children.size())
        return false;
    for (size_t i = 0; i < a.children.size(); ++i)
        if (!SameNode(a.children[i], b.children[i]))
            return false;
    return true;
}

StorageNode Leaf(const char* name, Bytes bytes)
{
    StorageNode node;
    node.name = name;
    node.bytes = std::move(bytes);
    return node;
}
} // namespace

// Another program's document summary (category, manager, company and a
// section of its own properties) and a storage of its own stay in the label
// through Open, Save and Close, byte for byte, as does the root's class id;
// the label's own streams are written afresh.
TEST_F(LabelSummary, ALabelSavedOverItsFileKeepsWhatOtherProgramsPutInIt)
{
    using namespace foreignsummary;
    const Bytes documentSummary = Set(
        {{Hex("02 D5 CD D5 9C 2E 1B 10 93 97 08 00 2B 2C F9 AE"),
          Section({
              {1, Hex("02 00 00 00 E4 04 00 00")},
              {2, Hex("1E 00 00 00 0A 00 00 00 43 79 6C 69 6E 64 65 72 73 00 00 00")},  // category
              {14, Hex("1E 00 00 00 05 00 00 00 4E 61 67 79 00 00 00 00")},             // manager
              {15, Hex("1E 00 00 00 0A 00 00 00 48 61 72 62 6F 75 72 20 47 00 00 00")}, // company
          })},
         {UserFormatId(), UserSection()}});
    StorageNode storage;
    storage.name = "Inspection Notes";
    storage.isStorage = true;
    storage.classId = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                       0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01};
    storage.children = {Leaf("Notes", Hex("4E 6F 74 65 00")), Leaf("Empty", {})};
    StorageNode inner;
    inner.name = "Inner";
    inner.isStorage = true;
    inner.children = {Leaf("Deeper", Hex("01 02 03"))};
    storage.children.push_back(inner);

    const std::string path = LabelWithSummary("others.lbl", Stream());
    LabelStreams streams;
    CString error;
    ASSERT_TRUE(CompoundFile::Read(path.c_str(), streams, error)) << error.GetString();
    streams.others = {Leaf("\005DocumentSummaryInformation", documentSummary), storage,
                      Leaf("Plain", Hex("AA BB"))};
    streams.rootClassId = storage.classId;
    ASSERT_TRUE(CompoundFile::Write(path.c_str(), streams, error)) << error.GetString();
    const LabelStreams before = [&]
    {
        LabelStreams read;
        EXPECT_TRUE(CompoundFile::Read(path.c_str(), read, error)) << error.GetString();
        return read;
    }();
    ASSERT_EQ(before.others.size(), 3u);

    OpenSaveClose(path);

    LabelStreams after;
    ASSERT_TRUE(CompoundFile::Read(path.c_str(), after, error)) << error.GetString();
    ASSERT_EQ(after.others.size(), before.others.size());
    for (size_t i = 0; i < before.others.size(); ++i)
        EXPECT_TRUE(SameNode(after.others[i], before.others[i]))
            << before.others[i].name.GetString();
    EXPECT_EQ(after.rootClassId, storage.classId);
    foreignsummary::ExpectKeptBySave(after.summary);

    // Another reader finds the document summary's properties.
    const std::string out =
        CommandOutput("/usr/bin/python3 -c 'import olefile; f = olefile.OleFileIO(\"" + path +
                      "\"); p = f.getproperties(\"\\x05DocumentSummaryInformation\"); "
                      "print(p[2], p[14], p[15])' 2>&1");
    if (out.find("No module named") != std::string::npos)
        GTEST_SKIP() << "python3-olefile is not installed";
    EXPECT_NE(out.find("Cylinders"), std::string::npos) << out;
    EXPECT_NE(out.find("Harbour G"), std::string::npos) << out;
}

// A new label's author is the user's name, else the machine's; an opened
// label keeps the author its summary gives, and every save makes the last
// author the author.
TEST_F(LabelSummary, ANewLabelsAuthorIsTheUsersAndAnOpenedLabelKeepsItsOwn)
{
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    app.WriteProfileString("Settings", "UserName", "Inspector 4");
    const std::string path = LabelWithSummary("author.lbl", foreignsummary::Stream());
    OpenSaveClose(path);
    EXPECT_EQ(AuthorOf(path), CString("K. Varga"));

    const auto newLabel = [this](const char* name)
    {
        CTlDoc document;
        Build(document, kTwoLineLabel);
        const std::string saved = Path(name);
        EXPECT_TRUE(document.OnSaveDocument(saved.c_str()));
        return AuthorOf(saved);
    };
    EXPECT_EQ(newLabel("new.lbl"), CString("Inspector 4"));

    app.WriteProfileString("Settings", "UserName", "");
    const std::string hive = m_config.Root() + "/HKLM.reg";
    TempConfigHome::WriteFile(hive, "Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Halden\\Tagkit\\Settings]\r\n"
                                    "\"UserName\"=\"Harbour Gas Works\"\r\n");
    ::setenv("CORVANE_MACHINE_HIVE", hive.c_str(), 1);
    EXPECT_EQ(newLabel("machine.lbl"), CString("Harbour Gas Works"));
    OpenSaveClose(path);
    EXPECT_EQ(AuthorOf(path), CString("K. Varga"));
}

// A part of another program's that cannot be read (here a storage nested
// past any reader's depth) costs the label only that part: it opens, the
// log names the part, and what could be read is kept by a save.
TEST_F(LabelSummary, AnUnreadablePartOfAnotherProgramCostsOnlyThatPart)
{
    const std::string path = LabelWithSummary("deep.lbl", foreignsummary::Stream());
    LabelStreams streams;
    CString error;
    ASSERT_TRUE(CompoundFile::Read(path.c_str(), streams, error)) << error.GetString();
    StorageNode deep = Leaf("Bottom", {1});
    for (int depth = 0; depth < 20; ++depth)
    {
        StorageNode outer;
        outer.name = "Level";
        outer.isStorage = true;
        outer.children = {deep};
        deep = outer;
    }
    deep.name = "Deep";
    streams.others = {deep, Leaf("Kept", {7, 8})};
    ASSERT_TRUE(CompoundFile::Write(path.c_str(), streams, error)) << error.GetString();

    CTlDoc document;
    std::vector<CString> log;
    document.SetMessageSink([&log](const CString& line) { log.push_back(line); });
    ASSERT_TRUE(document.OpenFile(path.c_str())) << document.GetLastError().GetString();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].Find("(Deep)"), -1) << log[0].GetString();
    ASSERT_TRUE(document.Save()) << document.GetLastError().GetString();
    LabelStreams saved;
    ASSERT_TRUE(CompoundFile::Read(path.c_str(), saved, error)) << error.GetString();
    ASSERT_EQ(saved.others.size(), 1u);
    EXPECT_TRUE(SameNode(saved.others[0], Leaf("Kept", {7, 8})));
}
