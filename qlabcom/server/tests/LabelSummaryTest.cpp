#include "server/testing/ForeignSummaryKept.h"
#include "server/testing/ServerTestSupport.h"

#include "base/CommandOutput.h"
#include "server/CompoundFile.h"
#include "server/TlDocDispatch.h"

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
}
