/*
 * Checks what a label keeps across open, export, save and print: an embedded item's storage coming
 * back byte for byte and going with its object, a cloned item saved under a storage of its own,
 * arranged texts made once from the summary's descriptors, and pages written in their storage
 * form. Each test writes or builds a label under Path, opens it in a CTlDoc, changes or exports
 * it, and then reads the saved compound file back through ReadStreams to compare its streams and
 * embeddings.
 */
#include "server/testing/LabelWithItem.h"
#include "server/testing/ServerTestSupport.h"

#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/DateTimeObj.h"
#include "objects/MontageObj.h"
#include "objects/RectObj.h"
#include "objects/TextObj.h"
#include "objects/TlOleObj.h"
#include "server/CompoundFile.h"
#include "server/TlItem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace servertest;

namespace
{
class LabelContent : public ServerTest
{
protected:
    // Reads a saved label's compound file into its streams. It uses EXPECT rather than ASSERT
    // because gtest's ASSERT macros only compile in functions returning void. A failed read is
    // still reported, but the streams come back as read, so callers assert sizes before indexing
    // into them.
    static LabelStreams ReadStreams(const std::string& path)
    {
        LabelStreams streams;
        CString error;
        EXPECT_TRUE(CompoundFile::Read(path.c_str(), streams, error)) << error.GetString();
        return streams;
    }
};
} // namespace

TEST_F(LabelContent, ALabelWithAnEmbeddedItemOpensPrintsAndKeepsItsItem)
{
    // Each byte is i * 7 cut to a byte, so the pattern repeats every 256 bytes (byte 37 holds 259
    // - 256 = 3). A shifted or shortened copy then fails the comparison below.
    std::vector<BYTE> native(700);
    for (size_t i = 0; i < native.size(); ++i)
        native[i] = static_cast<BYTE>(i * 7);
    WriteLabelWithItem(Path("built.lbl"), native);
    {
        // A label as the server saves it: a text read back takes its runs'
        // font, in the size its line was fitted to, as its own font.
        CTlDoc built;
        ASSERT_TRUE(built.Open(Path("built.lbl").c_str())) << built.GetLastError().GetString();
        ASSERT_TRUE(built.Export(0, Path("item.lbl").c_str(), 0));
    }
    // The baseline is the server's own export, not built.lbl, so the later byte comparison
    // measures only one round trip through Open and Export.
    const LabelStreams before = ReadStreams(Path("item.lbl"));

    CTlDoc doc;
    ASSERT_TRUE(doc.Open(Path("item.lbl").c_str())) << doc.GetLastError().GetString();
    // The text line sits at index 0 and the embedded item's object at index 1.
    ASSERT_EQ(doc.GetCurrentPage().m_objects.GetCount(), 2);
    auto* ole = dynamic_cast<CTlOleObj*>(doc.GetCurrentPage().m_objects.GetAt(1));
    ASSERT_NE(ole, nullptr);
    auto* item = dynamic_cast<CTlItem*>(ole->m_pItem.get());
    ASSERT_NE(item, nullptr);
    // The item must point back to the object that holds it.
    EXPECT_EQ(item->GetOwner(), ole);
    EXPECT_EQ(doc.GetTextIndex("TextLine1"), 0);

    // Saved elsewhere: the archive and the item's storage come back byte
    // for byte.
    ASSERT_TRUE(doc.Export(0, Path("again.lbl").c_str(), 0));
    const LabelStreams after = ReadStreams(Path("again.lbl"));
    ASSERT_EQ(after.contents.size(), before.contents.size());
    // std::mismatch reads before.contents only as far as after's length, and the size assertion
    // above keeps that within range.
    const auto differ =
        std::mismatch(after.contents.begin(), after.contents.end(), before.contents.begin());
    // differ.first reaching the end means every byte matched; otherwise the offset of the first
    // difference is printed.
    EXPECT_TRUE(differ.first == after.contents.end())
        << "first difference at " << (differ.first - after.contents.begin());
    ASSERT_EQ(after.embeddings.size(), 1u);
    EXPECT_STREQ(after.embeddings[0].name.GetString(), "Embedding 3");
    EXPECT_EQ(after.embeddings[0].classId, before.embeddings[0].classId);
    // The item's storage must hold one child stream equal to the native bytes written at the
    // start.
    ASSERT_EQ(after.embeddings[0].children.size(), 1u);
    EXPECT_EQ(after.embeddings[0].children[0].bytes, native);

    CTlPrinterInfo* printer = GetPrinterList().FindPrinter("Save as PDF", 0);
    ASSERT_NE(printer, nullptr);
    doc.GetCurrentPage().m_sheet.SetPrinter(printer);
    ASSERT_TRUE(doc.DoPrint(0, "WithItem,1")) << doc.GetLastError().GetString();
    // The printed job is expected as a PDF named after the job string's first part.
    EXPECT_TRUE(std::filesystem::exists(Path("WithItem.pdf")));

    // The item goes with its object, and so does its storage.
    doc.GetCurrentPage().m_objects.GetAt(1);
    // ReleaseAll hands the objects to the caller, so deleting all[1] destroys the embedded object.
    // Re-adding all[0] leaves the text alone on the page.
    std::vector<CTlObj*> all = doc.GetCurrentPage().m_objects.ReleaseAll();
    delete all[1];
    doc.GetCurrentPage().m_objects.AddTail(all[0]);
    ASSERT_TRUE(doc.Export(0, Path("without.lbl").c_str(), 0));
    // With the object gone, the export writes no embedding storage.
    EXPECT_TRUE(ReadStreams(Path("without.lbl")).embeddings.empty());
}

TEST_F(LabelContent, AClonedItemIsSavedWithAStorageOfItsOwn)
{
    std::vector<BYTE> native(300);
    for (size_t i = 0; i < native.size(); ++i)
        native[i] = static_cast<BYTE>(i * 3 + 1);
    WriteLabelWithItem(Path("item.lbl"), native);
    CTlDoc doc;
    ASSERT_TRUE(doc.Open(Path("item.lbl").c_str())) << doc.GetLastError().GetString();
    auto* ole = dynamic_cast<CTlOleObj*>(doc.GetCurrentPage().m_objects.GetAt(1));
    ASSERT_NE(ole, nullptr);
    // The list takes ownership when the clone is released into it. The offset of 700 only places
    // the copy below the original.
    std::unique_ptr<CTlObj> clone(ole->Clone());
    clone->m_rect.OffsetRect(0, 700);
    doc.GetCurrentPage().m_objects.AddTail(clone.release());

    ASSERT_TRUE(doc.Export(0, Path("cloned.lbl").c_str(), 0));
    const LabelStreams saved = ReadStreams(Path("cloned.lbl"));
    ASSERT_EQ(saved.embeddings.size(), 2u);
    std::vector<std::string> storages;
    for (const StorageNode& storage : saved.embeddings)
        storages.emplace_back(storage.name.GetString());
    // Sorted before comparing, so the test does not depend on the order the storages are listed
    // in.
    std::sort(storages.begin(), storages.end());
    EXPECT_EQ(storages, (std::vector<std::string>{"Embedding 1", "Embedding 3"}));
    for (const StorageNode& storage : saved.embeddings)
    {
        // Both storages must share the original's class id byte and its one native stream.
        EXPECT_EQ(storage.classId[0], 0x42);
        ASSERT_EQ(storage.children.size(), 1u);
        EXPECT_EQ(storage.children[0].bytes, native);
    }

    // Read again, each object names its own storage, with the original's
    // record otherwise.
    CTlDoc again;
    ASSERT_TRUE(again.Open(Path("cloned.lbl").c_str())) << again.GetLastError().GetString();
    ASSERT_EQ(again.GetCurrentPage().m_objects.GetCount(), 3);
    std::vector<CString> names;
    // Index 1 is the original and index 2 the clone appended after it.
    for (int i : {1, 2})
    {
        auto* object = dynamic_cast<CTlOleObj*>(again.GetCurrentPage().m_objects.GetAt(i));
        ASSERT_NE(object, nullptr);
        auto* item = dynamic_cast<CTlItem*>(object->m_pItem.get());
        ASSERT_NE(item, nullptr);
        names.push_back(item->GetStorageName());
        // The stored extent is compared with the first document's object, which is still alive
        // here.
        EXPECT_EQ(CTlItem::GetStoredExtent(*object), CTlItem::GetStoredExtent(*ole));
    }
    // The original keeps its storage name and the clone gets another one.
    EXPECT_STREQ(names[0].GetString(), "Embedding 3");
    EXPECT_STREQ(names[1].GetString(), "Embedding 1");

    // The original gone, the clone keeps its storage.
    std::vector<CTlObj*> all = again.GetCurrentPage().m_objects.ReleaseAll();
    // The original is destroyed, and the text and the clone are re-added in their old order.
    delete all[1];
    again.GetCurrentPage().m_objects.AddTail(all[0]);
    again.GetCurrentPage().m_objects.AddTail(all[2]);
    ASSERT_TRUE(again.Export(0, Path("clone-only.lbl").c_str(), 0));
    const LabelStreams kept = ReadStreams(Path("clone-only.lbl"));
    ASSERT_EQ(kept.embeddings.size(), 1u);
    // The surviving storage is the clone's, not a renamed copy of the original's.
    EXPECT_STREQ(kept.embeddings[0].name.GetString(), "Embedding 1");
}

// Writes a label of the label objects' harder cases to look at when
// printed (scripts/print-label): quarter-turned art text, a turned text
// holding a date, a vertical date, a montage and an embedded item with its
// copy.
TEST_F(LabelContent, WritesTheShowcaseLabelWhenAsked)
{
    // The environment variable names the output path. When it is unset the test is skipped, so
    // ordinary runs write nothing.
    const char* target = std::getenv("CORVANE_WRITE_SHOWCASE_LABEL");
    if (target == nullptr)
        GTEST_SKIP() << "CORVANE_WRITE_SHOWCASE_LABEL not set";
    WriteLabelWithItem(Path("item.lbl"), std::vector<BYTE>(64, 7), "label 2880 2880",
                       HalvesPresentation());
    CTlDoc doc;
    ASSERT_TRUE(doc.Open(Path("item.lbl").c_str())) << doc.GetLastError().GetString();
    CTlObjList& objects = doc.GetCurrentPage().m_objects;
    auto* ole = dynamic_cast<CTlOleObj*>(objects.GetAt(1));
    ASSERT_NE(ole, nullptr);
    // The item and its copy are stacked in the right-hand column, 600 x 500 units each.
    ole->m_rect = CRect(2200, 1500, 2800, 2000);
    std::unique_ptr<CTlObj> copy(ole->Clone());
    copy->m_rect = CRect(2200, 2100, 2800, 2600);
    objects.AddTail(copy.release());

    // The face name buffer is zeroed before the copy so no stale bytes follow the name. Weight 400
    // is the normal LOGFONT weight.
    const auto face = [](FontRecord& font, const char* name, int size)
    {
        std::memset(font.lf.lfFaceName, 0, sizeof font.lf.lfFaceName);
        std::strcpy(font.lf.lfFaceName, name);
        font.lf.lfWeight = 400;
        font.SetSize(size);
    };
    auto art = std::make_unique<CArtObj>();
    art->m_rect = CRect(100, 250, 1500, 1000);
    face(art->m_font, "Arial", 300);
    art->m_nArtShape = 0;
    art->m_nOrientation = 2;
    art->m_bFitToPath = 1;
    art->SetShapeDefaults();
    art->SetText("ART", 0);
    objects.AddTail(art.release());

    auto text = std::make_unique<CTextObj>();
    text->m_rect = CRect(100, 1700, 1900, 2100);
    // Pen style 5 and brush style 1 are the Win32 null pen and hollow brush, so the frame draws
    // neither outline nor fill.
    text->m_logpen.lopnStyle = 5;
    text->m_logbrush.lbStyle = 1;
    face(text->m_font, "Arial", 200);
    text->SetTextControlMode(0);
    ASSERT_TRUE(text->SetPlainText("Due "));
    auto date = std::make_unique<CDateTimeObj>();
    date->m_rect = CRect(0, 0, 900, 240);
    face(date->m_font, "Arial", 200);
    date->m_settings.formatId = 13020;
    date->m_settings.year = 2027, date->m_settings.month = 12, date->m_settings.day = 14;
    // The caret goes after the four characters of "Due ", so the date object is inserted at the
    // end of the text.
    text->SetSelection(4, 4);
    ASSERT_TRUE(text->InsertChar(0, std::move(date)));
    // The text is laid out before the turn and again after it, so the final layout follows the
    // 90-degree rotation.
    text->LayOut();
    text->SetRotation(90);
    text->LayOut();
    objects.AddTail(text.release());

    auto vertical = std::make_unique<CDateTimeObj>();
    vertical->m_rect = CRect(1700, 100, 2000, 2000);
    face(vertical->m_font, "Arial", 200);
    vertical->m_logpen.lopnStyle = 5;
    vertical->m_settings.formatId = 13020;
    // Sets the date field to its vertical form.
    vertical->m_settings.vertical = 1;
    vertical->m_settings.year = 2027, vertical->m_settings.month = 6, vertical->m_settings.day = 30;
    objects.AddTail(vertical.release());

    auto montage = std::make_unique<CMontageObj>();
    montage->m_rect = CRect(2200, 100, 2800, 1300);
    montage->m_logpen.lopnStyle = 5;
    objects.AddTail(montage.release());

    // The export goes straight to the requested path, with any error text shown on failure.
    ASSERT_TRUE(doc.Export(0, target, 0)) << doc.GetLastError().GetString();
}

TEST_F(LabelContent, ArrangementFieldsGetTheirArrangedTextsOnOpen)
{
    CTlDoc doc;
    Build(doc, "label 720 2880\n");
    // Two invisible ellipses: fields 1 and 2; an ellipse with a pen is none.
    for (int pen : {5, 0, 5})
    {
        auto ellipse = std::make_unique<CRectObj>();
        // Pen 5 leaves an ellipse invisible, which makes it an arrangement field; the middle
        // ellipse has a pen and is none.
        ellipse->m_nShape = 2;
        ellipse->m_logpen.lopnStyle = pen;
        ellipse->m_logbrush.lbStyle = 1;
        ellipse->m_rect = CRect(100, 100, 700, 600);
        doc.GetCurrentPage().m_objects.AddTail(ellipse.release());
    }
    // Field 2 is named twice, field 1 not at all (it takes the default).
    const CString descriptors =
        "<Arrange>=2,0,0,100,0,0,0,0,\"Around, here\",\n<Arrange>=2,1,0,100,0,0,0,0,Second,\n";
    doc.GetSummary().m_strComments = descriptors;
    ASSERT_TRUE(doc.OnSaveDocument(Path("arranged.lbl").c_str()));

    CTlDoc opened;
    ASSERT_TRUE(opened.Open(Path("arranged.lbl").c_str())) << opened.GetLastError().GetString();
    CTlObjList& list = opened.GetCurrentPage().m_objects;
    // Three ellipses plus three arranged texts: field 1's default and field 2's two named ones.
    ASSERT_EQ(list.GetCount(), 3 + 3);
    std::vector<CString> texts;
    // The arranged texts follow the ellipses at indices 3 to 5. texts[0] is field 1's default and
    // is not compared.
    for (int i = 3; i < list.GetCount(); ++i)
    {
        auto* arranged = dynamic_cast<CArrangeObj*>(list.GetAt(i));
        ASSERT_NE(arranged, nullptr);
        texts.push_back(arranged->GetText());
    }
    EXPECT_STREQ(texts[1].GetString(), "Around, here");
    EXPECT_STREQ(texts[2].GetString(), "Second");

    // Saved and opened again, the label keeps its three arranged texts and
    // gains no second set; the summary keeps the descriptors that carry
    // the arrangement.
    EXPECT_EQ(opened.GetSummary().m_strComments, descriptors);
    // The export and reopen must not add a second set of arranged texts, so the count stays 3 + 3.
    ASSERT_TRUE(opened.Export(0, Path("again.lbl").c_str(), 0));
    CTlDoc again;
    ASSERT_TRUE(again.Open(Path("again.lbl").c_str())) << again.GetLastError().GetString();
    EXPECT_EQ(again.GetCurrentPage().m_objects.GetCount(), 3 + 3);
    EXPECT_EQ(again.GetSummary().m_strComments, descriptors);
    // A label without descriptors gets one arranged text from the default
    // spec on its field, and no second one when saved and opened again.
    CTlDoc plain;
    Build(plain, "label 720 2880\n");
    auto ellipse = std::make_unique<CRectObj>();
    ellipse->m_nShape = 2;
    ellipse->m_logpen.lopnStyle = 5;
    ellipse->m_logbrush.lbStyle = 1;
    ellipse->m_rect = CRect(100, 100, 700, 600);
    plain.GetCurrentPage().m_objects.AddTail(ellipse.release());
    ASSERT_TRUE(plain.OnSaveDocument(Path("plain.lbl").c_str()));
    CTlDoc plainOpened;
    ASSERT_TRUE(plainOpened.Open(Path("plain.lbl").c_str()));
    // The one ellipse plus the single arranged text made from the default spec.
    ASSERT_EQ(plainOpened.GetCurrentPage().m_objects.GetCount(), 2);
    EXPECT_NE(dynamic_cast<CArrangeObj*>(plainOpened.GetCurrentPage().m_objects.GetAt(1)), nullptr);
    ASSERT_TRUE(plainOpened.OnSaveDocument(Path("plain2.lbl").c_str()));
    // plain2.lbl is reopened and then overwritten, and plain.lbl is then opened and saved over it
    // again. Each pass must still hold two objects.
    for (const char* name : {"plain2.lbl", "plain.lbl"})
    {
        CTlDoc reopened;
        ASSERT_TRUE(reopened.Open(Path(name).c_str()));
        EXPECT_EQ(reopened.GetCurrentPage().m_objects.GetCount(), 2) << name;
        ASSERT_TRUE(reopened.OnSaveDocument(Path("plain2.lbl").c_str()));
    }
}

TEST_F(LabelContent, PagesSavedInTheirStorageFormReadBack)
{
    CTlDoc doc;
    Build(doc, "label 720 2880\ntext 60 30 1400 170 110 TextLine1\n");
    // A non-default cut interval, which must survive the storage form checked at the end.
    doc.GetCurrentPage().m_cuts.m_dwInterval = 720;
    LabelStreams streams;
    // The streams are assembled here and written through CompoundFile::Write, so the layouts
    // stream is exactly what SaveToStorage returns.
    streams.contents = doc.WriteContents();
    streams.summary = doc.GetSummary().Write();
    streams.layouts = doc.GetPages().SaveToStorage();
    ASSERT_EQ(streams.layouts.size(), 1u);
    // The single page is stored under the name "1".
    EXPECT_STREQ(streams.layouts[0].first.GetString(), "1");
    CString error;
    ASSERT_TRUE(CompoundFile::Write(Path("layouts.lbl").c_str(), streams, error))
        << error.GetString();
    const LabelStreams read = ReadStreams(Path("layouts.lbl"));
    ASSERT_TRUE(read.hasLayouts);
    ASSERT_EQ(read.layouts.size(), 1u);
    // The layout bytes read back must equal those written.
    EXPECT_EQ(read.layouts[0].second, streams.layouts[0].second);
    CTlDoc opened;
    ASSERT_TRUE(opened.Open(Path("layouts.lbl").c_str())) << opened.GetLastError().GetString();
    EXPECT_EQ(opened.GetTextIndex("TextLine1"), 0);
    // The cut interval of 720 set before saving comes back through the stored page.
    EXPECT_EQ(opened.GetCurrentPage().m_cuts.m_dwInterval, 720u);
}
