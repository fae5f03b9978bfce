#include "server/testing/ServerTestSupport.h"
#include "server/tests/CfbBuilder.h"

#include "base/Archive.h"
#include "base/MemFile.h"
#include "base/testing/KillBetweenSteps.h"
#include "objects/BcdObj.h"
#include "objects/GrpObj.h"
#include "objects/TextObj.h"
#include "objects/testing/FlatFileBytes.h"
#include "printing/TlPaper.h"
#include "registry/WinApp.h"
#include "server/CompoundFile.h"
#include "server/LegacyLabelImport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace servertest;

namespace
{
using Bytes = std::vector<BYTE>;

// Archive bytes written by hand: words, dwords and the older length rule's
// strings (one length byte below 255).
struct Hand
{
    Bytes b;
    Hand& W(WORD v)
    {
        b.push_back(static_cast<BYTE>(v));
        b.push_back(static_cast<BYTE>(v >> 8));
        return *this;
    }
    Hand& D(DWORD v) { return W(static_cast<WORD>(v)).W(static_cast<WORD>(v >> 16)); }
    Hand& S(const std::string& text)
    {
        b.push_back(static_cast<BYTE>(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        return *this;
    }
    Hand& Raw(const Bytes& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// A sheet record as the file holds it: 1080 x 2160 units, margins 10, 20,
// 30, 40, rotated, two label columns, media id 7, no printer.
Bytes SheetRecord(WORD version)
{
    Hand h;
    h.W(version).D(720).W(4).D(1080).D(2160).D(10).D(20).D(30).D(40).W(1).D(0xFFFFFF).D(0);
    if (version == 1)
        h.W(2).D(7).D(0).D(0).D(0).D(0);
    else
        h.D(0);
    h.D(0).S("");
    return h.b;
}

// The records of a page's background and of an empty object list, as our
// object classes write them (the object records belong to their classes).
Bytes BackgroundAndEmptyList()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.SetStringRule(CArchive::StringRule::older);
        CBkgrObj background;
        background.Serialize(ar);
        CTlObjList list;
        list.Serialize(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

Bytes CutlineRecord()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CCutline cuts;
        cuts.Serialize(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// "Contents" of version 0x0400 or 0x0420 with one page named "Sheet3".
Bytes PageContents(WORD version)
{
    Hand h;
    h.W(0x544C).W(version);
    if (version == 0x0420)
        h.W(2).S("Name").S("City");
    h.W(0).S("Sheet3").D(1).D(0).D(0).D(0).D(0).S("3");
    h.W(0x544C).W(1).S("").S("Sheet3").Raw(SheetRecord(1)).Raw(CutlineRecord());
    h.Raw(BackgroundAndEmptyList()).D(0);
    return h.b;
}

std::string Python(const std::string& script)
{
    std::string out;
    FILE* pipe = popen(("/usr/bin/python3 -c '" + script + "' 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

class LabelFile : public ServerTest
{
};
} // namespace

TEST_F(LabelFile, WhatOurWriterWritesReadsBackEqual)
{
    CTlDoc written;
    Build(written, kTwoLineLabel);
    written.GetMergeFieldNames() = {"Serial", "Customer"};
    written.GetCurrentPage().m_sheet.m_margins = CRect(5, 6, 7, 8);
    ASSERT_TRUE(written.SetText(1, "Second line"));
    ASSERT_TRUE(written.SetBarcodeData(0, "1234567"));
    ASSERT_TRUE(written.OnSaveDocument(Path("round.lbl").c_str()))
        << written.GetLastError().GetString();

    CTlDoc read;
    ASSERT_TRUE(read.OnOpenDocument(Path("round.lbl").c_str())) << read.GetLastError().GetString();
    EXPECT_EQ(read.GetMergeFieldNames().size(), 2u);
    CString text;
    ASSERT_TRUE(read.GetText(1, text));
    EXPECT_STREQ(text.GetString(), "Second line");
    EXPECT_EQ(read.GetSummary().m_strRevision, CString("1"));
    EXPECT_EQ(read.GetSummary().m_strAppName, CString("Tagkit"));
    // Read back, a text takes its runs' font, in the size its line was
    // fitted to, as its own; from then on what is written reads back equal.
    ASSERT_TRUE(read.OnSaveDocument(Path("again.lbl").c_str())) << read.GetLastError().GetString();
    CTlDoc again;
    ASSERT_TRUE(again.OnOpenDocument(Path("again.lbl").c_str()))
        << again.GetLastError().GetString();
    EXPECT_EQ(again.WriteContents(), read.WriteContents());
}

// The streams are fixed here: a document's save stamps its summary with the
// time, and each child must write the same bytes.
TEST_F(LabelFile, AKilledSaveLeavesTheOldOrTheNewLabelWhole)
{
    CTlDoc document;
    Build(document, kTwoLineLabel);
    ASSERT_TRUE(document.OnSaveDocument(Path("old.lbl").c_str()));
    const std::string oldBytes = killbetweensteps::ReadFile(Path("old.lbl"));
    ASSERT_TRUE(document.SetText(1, "A changed second line"));
    LabelStreams streams;
    streams.contents = document.WriteContents();
    streams.summary = document.GetSummary().Write();
    const std::string path = Path("killed.lbl");
    killbetweensteps::ExpectOldOrNewWholeAfterEveryStep(
        path, oldBytes,
        [&]
        {
            CString error;
            if (!CompoundFile::Write(path.c_str(), streams, error))
                throw std::runtime_error(error.GetString());
        });
}

TEST_F(LabelFile, AnotherReaderFindsTheStreamsAndTheContentsHeader)
{
    if (Python("import olefile").find("Error") != std::string::npos)
        GTEST_SKIP() << "python3-olefile is not installed";
    CTlDoc document;
    Build(document, kTwoLineLabel);
    ASSERT_TRUE(document.OnSaveDocument(Path("olefile.lbl").c_str()));
    const std::string out =
        Python("import olefile; f = olefile.OleFileIO(\"" + Path("olefile.lbl") +
               "\"); print(sorted(\"/\".join(e) for e in f.listdir())); "
               "print(f.openstream(\"Contents\").read(4).hex()); "
               "print(f.getproperties(\"\\x05SummaryInformation\")[18])");
    EXPECT_NE(out.find("Contents"), std::string::npos) << out;
    EXPECT_NE(out.find("\\x05SummaryInformation"), std::string::npos) << out;
    EXPECT_NE(out.find("4c542004"), std::string::npos) << out;
    EXPECT_NE(out.find("Tagkit"), std::string::npos) << out;
}

TEST_F(LabelFile, HandAssembledFilesOfEveryVersionOpen)
{
    struct Case
    {
        const char* name;
        Bytes contents;
        size_t fieldNames;
    };
    const Case cases[] = {
        {"v0420.lbl", PageContents(0x0420), 2},
        {"v0400.lbl", PageContents(0x0400), 0},
    };
    for (const Case& c : cases)
    {
        WriteFile(Path(c.name), cfbtest::Build({{"Contents", c.contents}}));
        CTlDoc document;
        ASSERT_TRUE(document.OnOpenDocument(Path(c.name).c_str()))
            << c.name << ": " << document.GetLastError().GetString();
        EXPECT_EQ(document.GetMergeFieldNames().size(), c.fieldNames) << c.name;
        EXPECT_EQ(document.GetPages().GetCount(), 1);
        EXPECT_EQ(document.GetCurrentPage().GetName(), CString("Sheet3"));
        const CLayoutSheet& sheet = document.GetCurrentPage().m_sheet;
        EXPECT_EQ(sheet.m_nWidth, 1080u);
        EXPECT_EQ(sheet.m_nColumns, 2);
        EXPECT_EQ(sheet.m_nMediaId, 7u);
        EXPECT_TRUE(sheet.IsRotated());
        EXPECT_EQ(document.GetPages().GetNextNumber(), 3);
    }

    // Version 0x0300: the sheet (of record version 0), merge flag,
    // background and objects of the one page; header and cuts absent.
    Hand old;
    old.W(0x544C).W(0x0300).Raw(SheetRecord(0)).W(0).Raw(BackgroundAndEmptyList()).D(0);
    WriteFile(Path("v0300.lbl"), cfbtest::Build({{"Contents", old.b}}));
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(Path("v0300.lbl").c_str()))
        << document.GetLastError().GetString();
    EXPECT_EQ(document.GetPages().GetCount(), 1);
    EXPECT_EQ(document.GetCurrentPage().GetName(), CString("Sheet1"));
    EXPECT_EQ(document.GetCurrentPage().m_sheet.m_nLength, 2160u);
    EXPECT_EQ(document.GetCurrentPage().m_sheet.m_nColumns, 1); // version 0 reads as 1
}

TEST_F(LabelFile, DamagedTruncatedAndHostileFilesAreRefusedWithAMessage)
{
    CTlDoc good;
    Build(good, kTwoLineLabel);
    ASSERT_TRUE(good.OnSaveDocument(Path("good.lbl").c_str()));
    const Bytes whole = ReadFile(Path("good.lbl"));
    Bytes half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));

    auto contents = [](Bytes b) { return cfbtest::Build({{"Contents", std::move(b)}}); };
    Bytes badMagic = PageContents(0x0420);
    badMagic[0] = 'X';
    Bytes badVersion = PageContents(0x0420);
    badVersion[3] = 0x05;
    Bytes merged = PageContents(0x0400);
    merged[4] = 1; // merge flag set: the merge record cannot be read
    Bytes hugePages = Hand().W(0x544C).W(0x0400).W(0).S("Sheet1").D(0xFFFFFFF0).b;
    Bytes hugeNames = Hand().W(0x544C).W(0x0420).W(0xFFFF).D(0x7FFFFFFF).b;
    Bytes cut = PageContents(0x0420);
    cut.resize(cut.size() - 9);
    Bytes badPage = PageContents(0x0400);
    // the page header's magic: before the sheet record (69 bytes) and its own
    // 12 bytes, counted back from the cut line, background, list and items
    badPage[badPage.size() - 4 - BackgroundAndEmptyList().size() - CutlineRecord().size() - 69 -
            12] ^= 0xFF;

    const std::pair<const char*, Bytes> cases[] = {
        {"truncated", half},
        {"garbage", Bytes(3000, 0x5A)},
        {"empty", Bytes()},
        {"no contents", cfbtest::Build({{"Other", Bytes(10, 1)}})},
        {"bad magic", contents(badMagic)},
        {"bad version", contents(badVersion)},
        {"merge flag", contents(merged)},
        {"huge page count", contents(hugePages)},
        {"huge name count", contents(hugeNames)},
        {"cut short", contents(cut)},
        {"bad page", contents(badPage)},
    };
    for (const auto& [name, bytes] : cases)
    {
        WriteFile(Path("bad.lbl"), bytes);
        CTlDoc document;
        EXPECT_FALSE(document.OnOpenDocument(Path("bad.lbl").c_str())) << name;
        EXPECT_FALSE(document.GetLastError().IsEmpty()) << name;
        // The document stays usable: one empty page.
        EXPECT_EQ(document.GetPages().GetCount(), 1) << name;
    }
}

TEST_F(LabelFile, ALabelWithMergeBindingsIsSavedSoThatItOpensAgain)
{
    CTlDoc document;
    Build(document, kTwoLineLabel);
    document.GetMerge().AddBinding(1);
    document.GetCurrentPage().m_objects.GetAt(0)->m_nMergeField = 1;
    ASSERT_TRUE(document.OnSaveDocument(Path("merge.lbl").c_str()));
    const Bytes contents = document.WriteContents();
    EXPECT_EQ(contents[4], 0); // no names
    EXPECT_EQ(contents[6], 0); // merge flag clear
    CTlDoc again;
    EXPECT_TRUE(again.OnOpenDocument(Path("merge.lbl").c_str()))
        << again.GetLastError().GetString();
}

TEST_F(LabelFile, OlderFlatFilesAreImportedWithTheirRecordSizes)
{
    // header: first page at 98, mark, version, 2 records, resolution 360
    auto file = [](WORD version, DWORD firstPage, DWORD resolution)
    {
        Bytes b(98, 0);
        cfbtest::Put32(b, 0, firstPage);
        cfbtest::Put16(b, 4, 0x524F);
        cfbtest::Put16(b, 6, version);
        cfbtest::Put16(b, 58, 2);
        cfbtest::Put32(b, 66, resolution);
        return b;
    };
    auto page = [](Bytes& b, size_t size, WORD number, DWORD width, DWORD height)
    {
        const size_t at = b.size();
        b.resize(at + size, 0);
        cfbtest::Put32(b, at, static_cast<std::uint32_t>(size));
        cfbtest::Put16(b, at + 4, 1);
        cfbtest::Put16(b, at + 6, number);
        cfbtest::Put32(b, at + 58, height);
        cfbtest::Put32(b, at + 62, width);
        cfbtest::Put32(b, at + 66, 36); // 0.1 inch
        cfbtest::Put32(b, at + 70, 18);
    };
    EXPECT_EQ(LegacyLabelImport::PageRecordSize(49), 122u);
    EXPECT_EQ(LegacyLabelImport::PageRecordSize(31), 82u);

    Bytes v49 = file(49, 98, 360);
    page(v49, 122, 1, 360, 720);
    page(v49, 122, 2, 720, 0);
    WriteFile(Path("old49.lbl"), v49);
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(Path("old49.lbl").c_str()));
    // Both records go into the current page; the last one's paper stands.
    ASSERT_EQ(document.GetPages().GetCount(), 1);
    const CLayoutSheet& sheet = document.GetCurrentPage().m_sheet;
    EXPECT_EQ(sheet.m_nWidth, 1440u);
    EXPECT_TRUE(sheet.IsContinuous());
    EXPECT_TRUE(sheet.m_margins == CRect(36, 72, 36, 72));
    EXPECT_TRUE(document.IsModified());

    // Version 31: 82-byte records, the paper colour defaults to white.
    Bytes v31 = file(31, 98, 720);
    page(v31, 82, 1, 500, 900);
    WriteFile(Path("old31.lbl"), v31);
    CTlDoc older;
    ASSERT_TRUE(older.OnOpenDocument(Path("old31.lbl").c_str()));
    EXPECT_EQ(older.GetPages().GetAt(0).m_sheet.m_nLength, 900u);
    EXPECT_EQ(older.GetPages().GetAt(0).m_sheet.m_crPaper, 0xFFFFFFu);

    // Offsets and sizes beyond the file end the import; nothing is read
    // from outside it. A file with no resolution for its lengths is refused;
    // the others open with what was read before the damage.
    const std::pair<const char*, Bytes> hostile[] = {
        {"first page beyond the file", file(49, 0x7FFFFFF0, 360)},
        {"record size beyond the file",
         [&]
         {
             Bytes b = file(49, 98, 360);
             page(b, 122, 1, 360, 720);
             cfbtest::Put32(b, 98, 0x10000000);
             return b;
         }()},
        {"record cut short",
         [&]
         {
             Bytes b = file(49, 98, 0);
             page(b, 122, 1, 360, 720);
             b.resize(b.size() - 30);
             return b;
         }()},
        {"objects claiming more than the record",
         [&]
         {
             Bytes b = file(49, 98, 360);
             page(b, 122 + 14, 1, 360, 720);
             cfbtest::Put32(b, 98 + 122, 0xFFFFFF00); // object size
             cfbtest::Put16(b, 98 + 122 + 8, 6);
             return b;
         }()},
    };
    for (const auto& [name, bytes] : hostile)
    {
        WriteFile(Path("hostile.lbl"), bytes);
        CTlDoc imported;
        const bool refused = std::string(name) == "record cut short";
        EXPECT_EQ(imported.OnOpenDocument(Path("hostile.lbl").c_str()), !refused) << name;
        EXPECT_GE(imported.GetPages().GetCount(), 1) << name;
    }
}

// Every page record of an older file goes into the current page of a new
// document: its objects join the page's and its paper becomes the sheet's
// (the last record's stands); the header's page filter imports one record.
// On a sheet whose margins move the label's origin the objects move by
// them and the sheet keeps none.
TEST_F(LabelFile, AnOlderFilesRecordsGoIntoTheCurrentPage)
{
    auto rect = [](RECT r) {
        return FlatObject{3, ByteBuilder().append(FlatCommon(3, 0, 1, r)).append(Bytes(14, 0))};
    };
    FlatPageSpec one;
    one.number = 1;
    one.objects = FlatObjects({rect({10, 10, 20, 20})});
    FlatPageSpec two;
    two.number = 2;
    two.width = 1440;
    two.objects = FlatObjects({rect({30, 5, 40, 50})});
    FlatFileSpec file;
    file.resolution = 720;
    file.pages = {FlatPage(49, one), FlatPage(49, two)};
    WriteFile(Path("pages.lbl"), FlatFile(file));
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(Path("pages.lbl").c_str()));
    ASSERT_EQ(document.GetPages().GetCount(), 1);
    const CTlObjList& objects = document.GetCurrentPage().m_objects;
    ASSERT_EQ(objects.GetCount(), 2);
    EXPECT_EQ(objects.GetAt(0)->m_rect, CRect(10, 10, 20, 20));
    EXPECT_EQ(objects.GetAt(1)->m_rect, CRect(30, 5, 40, 50));
    EXPECT_EQ(document.GetCurrentPage().m_sheet.m_nWidth, 1440u);

    file.onlyOnePage = 1;
    file.wantedPage = 2;
    WriteFile(Path("one.lbl"), FlatFile(file));
    CTlDoc filtered;
    ASSERT_TRUE(filtered.OnOpenDocument(Path("one.lbl").c_str()));
    ASSERT_EQ(filtered.GetCurrentPage().m_objects.GetCount(), 1);
    EXPECT_EQ(filtered.GetCurrentPage().m_objects.GetAt(0)->m_rect, CRect(30, 5, 40, 50));

    // Margins 36 across and 18 along the feed of an unrotated sheet move
    // its label's origin by 18 along x and 36 along y.
    file.onlyOnePage = 0;
    file.pages = {FlatPage(49, one)};
    CLayoutPage page(1);
    page.m_sheet.m_nKind = CLayoutSheet::kMarginKind;
    CString damage;
    ASSERT_TRUE(LegacyLabelImport::Import(FlatFile(file), page, damage)) << damage.GetString();
    EXPECT_EQ(page.m_sheet.m_margins, CRect(0, 0, 0, 0));
    ASSERT_EQ(page.m_objects.GetCount(), 1);
    EXPECT_EQ(page.m_objects.GetAt(0)->m_rect, CRect(10 + 18, 10 + 36, 20 + 18, 20 + 36));
}

// An older file's lengths are of its own resolution; they become label
// units multiplied, then divided, rounded to the nearest. A sheet with a
// label printer then asks it for that paper and keeps the file's margins.
TEST_F(LabelFile, AnOlderFilesSizesRoundAndItsSheetAsksItsPrinterKeepingItsMargins)
{
    FlatPageSpec spec;         // at 300 units an inch:
    spec.width = 127;          // 304.8 label units
    spec.height = 254;         // 609.6
    spec.marginTopBottom = 27; // 64.8
    spec.marginLeftRight = 44; // 105.6
    FlatFileSpec file;
    file.resolution = 300;
    file.pages = {FlatPage(49, spec)};
    WriteFile(Path("rounded.lbl"), FlatFile(file));

    CTlDoc plain;
    ASSERT_TRUE(plain.OnOpenDocument(Path("rounded.lbl").c_str()));
    const CLayoutSheet& sheet = plain.GetCurrentPage().m_sheet;
    EXPECT_EQ(sheet.m_nWidth, 305u);
    EXPECT_EQ(sheet.m_nLength, 610u);
    EXPECT_EQ(sheet.m_margins, CRect(106, 65, 106, 65));

    // The label-roll printer gives its nearest label; the margins stay the
    // file's where they lie within what the printer prints, and along the
    // feed grow to the die-cut label's 35 unprintable dots (84 units).
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    app.WriteProfileString("Settings", "DefPrn", "ShopLabels");
    GetPrinterList().RemoveAll();
    CTlDoc labelled;
    ASSERT_TRUE(labelled.OnOpenDocument(Path("rounded.lbl").c_str()));
    const CLayoutSheet& asked = labelled.GetCurrentPage().m_sheet;
    ASSERT_EQ(asked.GetPrinterName(), CString("ShopLabels"));
    const TlPaper* paper = asked.GetPrinter()->GetCurrentPaper();
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(asked.m_nMediaId, static_cast<DWORD>(paper->id));
    EXPECT_EQ(asked.m_nKind, asked.GetPrinter()->GetMediaKind());
    EXPECT_EQ(asked.m_margins, CRect(106, 84, 106, 84));
    EXPECT_GT(asked.m_minMargins.left, 0);
}

TEST_F(LabelFile, NoObjectOfAnOlderFileStaysBoundToAFieldItDoesNotHave)
{
    // A bound rectangle at the top and a bound one inside a group (bit 5 of
    // the shape flags marked the binding), and an unbound one.
    auto rect = [](WORD flags, RECT r) {
        return FlatObject{3, ByteBuilder().append(FlatCommon(3, flags, 1, r)).append(Bytes(14, 0))};
    };
    const FlatObject group{12,
                           FlatCommon(12, 0, 0, {0, 0, 1, 1}),
                           {rect(0x20, {10, 10, 20, 20}), rect(0, {30, 5, 40, 50})}};
    WriteFile(Path("bound.lbl"),
              FlatFileWith(49, {rect(0x20, {10, 20, 110, 70}), group, rect(0, {0, 0, 5, 5})}));
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(Path("bound.lbl").c_str()));
    CTlObjList& objects = document.GetCurrentPage().m_objects;
    ASSERT_EQ(objects.GetCount(), 3);
    auto* grp = dynamic_cast<CGrpObj*>(objects.GetAt(1));
    ASSERT_NE(grp, nullptr);
    ASSERT_EQ(grp->m_members.GetCount(), 2);
    EXPECT_EQ(document.GetMergeFieldCount(), 0);
    for (CTlObj* object : {objects.GetAt(0), objects.GetAt(1), objects.GetAt(2),
                           grp->m_members.GetAt(0), grp->m_members.GetAt(1)})
    {
        EXPECT_FALSE(object->IsBound());
        EXPECT_EQ(object->QueryState(15), 0);
    }
}
