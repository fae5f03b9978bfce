// Every class in a small label: written, read and written again byte for
// byte, with its fields away from their defaults.

#include "objects/tests/LabelBytes.h"

#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/BkgrObj.h"
#include "objects/ClipartObj.h"
#include "objects/DateTimeObj.h"
#include "objects/FrameObj.h"
#include "objects/GrpObj.h"
#include "objects/MontageObj.h"
#include "objects/PictObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"
#include "objects/SymbolObj.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TlOleObj.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
// Each rectangle is 90 by 90, and rectangles are 100 apart along x; for example, Spot(2) is (200,
// 50)-(290, 140). Objects made with different indexes never overlap and write different
// rectangles.
CRect Spot(int i)
{
    return CRect(100 * i, 50, 100 * i + 90, 140);
}

// A common part away from the defaults.
template <class T> std::unique_ptr<T> Make(int i)
{
    // Every common field is moved away from its default, so a reader that drops or misplaces one
    // makes the second write differ from the first. T must be default-constructible and have all
    // of these members.
    auto object = std::make_unique<T>();
    object->m_rect = Spot(i);
    object->m_strName = "obj";
    // Bit 1 set here is the lock that MakeText must lift before it can put text in.
    object->m_nFlags = 1;
    object->m_nAnchor = 7;
    object->m_dwExtra = 0x01020304;
    object->m_logpen.lopnColor = RGB(9, 8, 7);
    object->m_nRotation = 90;
    return object;
}

// Builds on Make's common part, so a text sample carries the same common fields as every other
// class.
std::unique_ptr<CTextObj> MakeText(int i, const char* text)
{
    auto object = Make<CTextObj>(i);
    object->m_nAlignment = 1;
    object->m_nCharInterval = 12;
    object->SetTextControlMode(3);
    // A locked text takes no text: the sample is filled before it is locked.
    const int flags = object->m_nFlags;
    // Only bit 1 is cleared, and the saved value is restored after the text is in, so the record
    // still carries m_nFlags == 1.
    object->m_nFlags &= ~1;
    object->SetPlainText(text);
    object->m_nFlags = flags;
    object->m_ranges = {{0, 2}};
    return object;
}

using Factory = std::function<std::unique_ptr<CTlObj>(int)>;

// name labels the test case once its non-alphanumeric characters are stripped; make builds a
// sample whose rectangle comes from Spot(i).
struct Sample
{
    const char* name;
    Factory make;
};

// CBcdObj has four entries, one per Protocol value, and CTableObj has two, so each of those
// writing paths round-trips on its own.
const Sample kSamples[] = {
    {"CTlObj", [](int i) -> std::unique_ptr<CTlObj> { return Make<CTlObj>(i); }},
    {"CRectObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CRectObj>(i);
         o->m_nShape = 1;
         o->m_nCornerX = 20;
         o->m_nCornerY = 10;
         return o;
     }},
    {"CSineObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CSineObj>(i);
         o->m_nStyle = 1;
         o->m_nLevel1 = 70;
         o->m_nLevel2 = 30;
         return o;
     }},
    {"CPolyObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CPolyObj>(i);
         o->m_nPolyType = 1;
         o->m_points = {{0, 0}, {10, 20}, {30, 5}};
         o->m_nCapacity = 10;
         o->m_rcPoints = CRect(-3, -3, 33, 23);
         o->m_nArrowEnd = 16;
         return o;
     }},
    {"CGrpObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CGrpObj>(i);
         o->m_strGroupName = "pair";
         // The members are handed over with release(), so the unique_ptrs no longer delete them.
         o->AddMember(Make<CRectObj>(i).release());
         o->AddMember(MakeText(i, "in a group").release());
         return o;
     }},
    {"CTableObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CTableObj>(i);
         o->m_colEdges.SetAt(1, 40);
         o->m_colEdges.SetAt(2, 90);
         // GetCell must return a cell for (2, 2) and (1, 1), because the pointers are used without
         // a check.
         o->GetCell(2, 2)->m_pContent = MakeText(i, "cell");
         o->GetCell(1, 1)->m_fill = {3, RGB(1, 1, 1), 4};
         // Laid out, as a table on a label is: its edges become the
         // rectangle's, and its text takes the table's AutoSize setting.
         o->Layout();
         return o;
     }},
    // A pasted text shrunk into a narrow cell of a table without AutoSize.
    {"CTableObj pasted",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CTableObj>(i);
         // m_bAutoSize is cleared before the text is created and before Layout, so both see a
         // table without AutoSize.
         o->m_bAutoSize = 0;
         o->CreateCellText(*o->GetCell(1, 1), "Cylinder 4471-B tested at 300 bar", true);
         o->Layout();
         return o;
     }},
    {"CTextObj", [](int i) -> std::unique_ptr<CTlObj> { return MakeText(i, "TextLine1\r\nTwo"); }},
    {"CArtObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CArtObj>(i);
         o->m_strArtText = "Art";
         o->m_nArtShape = 4;
         o->m_nSpacing = 2;
         o->m_anControl = {90, 95, 90, 10, 15, 10};
         return o;
     }},
    {"CArrangeObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CArrangeObj>(i);
         o->m_text.Add('A');
         o->m_text.Add(0x8260);
         o->m_nKind = 2;
         o->m_baseFrame = CRect(25, 25, 75, 75);
         auto base = Make<CRectObj>(i);
         base->m_nShape = 2;
         // The base shape is a whole rectangle object with its own common part and shape, written
         // inside the arrange object's record.
         o->m_pBaseShape = std::move(base);
         return o;
     }},
    {"CDateTimeObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CDateTimeObj>(i);
         o->m_settings.kind = 1;
         o->m_settings.formatId = 13120;
         o->m_settings.clock = 1;
         o->m_settings.year = 2026;
         o->m_settings.dayMarks[30] = 5;
         o->m_settings.offsetFlag = 1;
         o->m_settings.offsetAmount = -3;
         return o;
     }},
    {"CBitmapObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CBitmapObj>(i);
         o->m_strFileName = "/tmp/logo.bmp";
         o->SetBlob({'B', 'M', 1, 2, 3});
         o->m_bClipping = 1;
         o->m_nClipShape = 2;
         o->m_nEffect = 36213;
         o->m_nPhotoIndex = 7;
         o->m_bTransparent = 1;
         o->m_pictureRect = CRect(0, 0, 500, 400);
         o->m_cropRect = CRect(1, 2, 3, 4);
         o->m_logpen.lopnStyle = 0;
         return o;
     }},
    {"CClipartObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CClipartObj>(i);
         o->m_strFileName = "x,ANIMAL,3";
         o->m_nSetId = 216;
         o->m_strSecond = "second";
         return o;
     }},
    {"CMontageObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CMontageObj>(i);
         o->m_settings.format = 3;
         o->m_settings.partNumbers[12] = 11;
         o->m_settings.effects = {1, 2, 3, 4};
         return o;
     }},
    {"CPictObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CPictObj>(i);
         o->m_nCategory = 13;
         o->m_values = {48, 0, 0, 0};
         return o;
     }},
    {"CBcdObj (Code)",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CBcdObj>(i);
         o->m_settings.Protocol = 6;
         o->m_settings.StartStop = 3;
         o->m_settings.Width = 3;
         o->m_strData = "A1234B";
         // The count and the one entry it covers are set together, so the writer reads no range
         // that was left unset.
         o->m_nRanges = 1;
         o->m_ranges[0] = {1, 3};
         // Encoded, as a saved label's barcode is: its rectangle fits the
         // symbol, and loading fits it the same again.
         o->UpdatePattern();
         return o;
     }},
    {"CBcdObj (PDF417)",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CBcdObj>(i);
         o->m_settings.Protocol = 782;
         o->m_pdf417.columns = 7;
         o->m_strData = "PDF";
         // UpdatePattern runs after the settings and data are final, so the rectangle written is
         // the one fitted to this symbol.
         o->UpdatePattern();
         return o;
     }},
    {"CBcdObj (QR Code)",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CBcdObj>(i);
         o->m_settings.Protocol = 783;
         o->m_qrCode.separateChar = "@";
         o->m_qrCode.versionAuto = 0;
         o->m_qrCode.version = 5;
         o->m_strData = "QR";
         o->UpdatePattern();
         return o;
     }},
    {"CBcdObj (DataMatrix)",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CBcdObj>(i);
         o->m_settings.Protocol = 784;
         o->m_dataMatrix.macro = 2;
         o->m_strData = "DM";
         o->UpdatePattern();
         return o;
     }},
    {"CBkgrObj", [](int i) -> std::unique_ptr<CTlObj> { return Make<CBkgrObj>(i); }},
    {"CFrameObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CFrameObj>(i);
         o->m_nCategory = 2;
         o->m_nStyle = 44;
         o->m_bCenter = 0;
         return o;
     }},
    {"CSymbolObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CSymbolObj>(i);
         o->m_strFace = "Wingdings";
         o->m_dwCode = 0x41;
         return o;
     }},
    {"CTlOleObj",
     [](int i) -> std::unique_ptr<CTlObj>
     {
         auto o = Make<CTlOleObj>(i);
         o->m_extra = {1, 2, 3, 4, 5, 6, 7, 8};
         return o;
     }},
};

Bytes WriteList(const CTlObjList& list)
{
    // Serialize is a non-const member, as in the CArchive pattern where one method both reads and
    // writes, so the const list is cast to call it.
    return StoreLabel([&](CArchive& ar) { const_cast<CTlObjList&>(list).Serialize(ar); });
}
} // namespace

class RoundTrip : public ::testing::TestWithParam<Sample>
{
protected:
    // Panel state kept by CTlPanel is reset before each sample, so earlier tests cannot change the
    // bytes written here.
    void SetUp() override { CTlPanel::ResetPanels(); }
};

// The list is written, read back and written again. The second write must equal the first byte for
// byte, and the class name, object name and text of the first object must survive the read.
TEST_P(RoundTrip, SmallLabelWritesReadsAndWritesAgainByteForByte)
{
    const Sample& sample = GetParam();
    CTlObjList list;
    // Two of the class, so that the second takes the class reference, and
    // a plain rectangle between them.
    list.AddTail(sample.make(0).release());
    list.AddTail(Make<CRectObj>(1).release());
    list.AddTail(sample.make(2).release());
    const Bytes first = WriteList(list);

    CTlObjList loaded;
    LoadLabel(first, [&](CArchive& ar) { loaded.Serialize(ar); });
    // ASSERT stops the test here, so the GetAt calls below never run on a shorter list.
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_STREQ(loaded.GetAt(0)->GetRuntimeClass()->m_lpszClassName,
                 list.GetAt(0)->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(loaded.GetAt(0)->m_strName, CString("obj"));
    EXPECT_EQ(loaded.GetAt(0)->GetText(), list.GetAt(0)->GetText());
    EXPECT_EQ(WriteList(loaded), first);

    // A clone writes the same record as its original.
    std::unique_ptr<CTlObj> clone(loaded.GetAt(2)->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ObjectBytes(*clone), ObjectBytes(*loaded.GetAt(2)));
}

INSTANTIATE_TEST_SUITE_P(EveryClass, RoundTrip, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info)
                         {
                             // Test names may hold only letters, digits and underscores, so all
                             // other characters are dropped; for example, "CBcdObj (QR Code)"
                             // becomes "CBcdObjQRCode" and "CTableObj pasted" becomes
                             // "CTableObjpasted".
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(RoundTripText, LinesAreTheTextsTheMainProgramAddresses)
{
    auto text = MakeText(0, "TextLine1\r\nTextLine2\n\rTextLine3");
    text->SetTextControlMode(2);
    EXPECT_EQ(text->GetLineCount(), 3);
    EXPECT_EQ(text->GetLineText(1), CString("TextLine2"));
    EXPECT_EQ(text->GetText(), CString("TextLine1\r\nTextLine2\r\nTextLine3"));
    const auto back = ReadObjectBytes(ObjectBytes(*text));
    auto* loaded = dynamic_cast<CTextObj*>(back.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetLineText(2), CString("TextLine3"));
    // The mode is set after the text, and the loaded object keeps it, so the mode is part of the
    // record.
    EXPECT_EQ(loaded->GetTextControlMode(), 2);
}

// Writes each sample label into the folder named by CORVANE_WRITE_LIST_CORPUS
// (the kept corpus of the object list fuzz target is made this way).
TEST(RoundTripCorpus, WritesTheSampleLabelsWhenAsked)
{
    const char* folder = std::getenv("CORVANE_WRITE_LIST_CORPUS");
    // The test is skipped when the variable is unset, so ordinary runs write no files.
    if (folder == nullptr)
        GTEST_SKIP() << "CORVANE_WRITE_LIST_CORPUS not set";
    for (const Sample& sample : kSamples)
    {
        // Panels are reset for each sample, as SetUp does in the parameterized test, so each file
        // is independent of the one before.
        CTlPanel::ResetPanels();
        CTlObjList list;
        // Here the two samples sit side by side with no rectangle between them, so the second
        // still takes the class reference.
        list.AddTail(sample.make(0).release());
        list.AddTail(sample.make(1).release());
        const Bytes bytes = WriteList(list);
        // The file name is the folder plus the sample's alphanumeric name; for example,
        // folder/CBcdObjPDF417.
        std::string name = std::string(folder) + "/";
        for (const char* p = sample.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        std::FILE* file = std::fopen(name.c_str(), "wb");
        // ASSERT ends the whole loop at the first file that cannot be opened.
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}
