#include "server/tests/ServerTestSupport.h"

#include "objects/ArrangeObj.h"
#include "objects/RectObj.h"
#include "objects/TlOleObj.h"
#include "server/CompoundFile.h"
#include "server/TlItem.h"

#include <cstdio>

using namespace servertest;

namespace
{
class LabelContent : public ServerTest
{
protected:
    // The two-line label with an embedded item beside its texts, and the
    // item's storage holding `native` in a stream of its own.
    void WriteLabelWithItem(const std::string& path, const std::vector<BYTE>& native)
    {
        CTlDoc doc;
        Build(doc, "label 720 2880\ntext 60 30 1400 170 110 TextLine1\n");
        auto ole = std::make_unique<CTlOleObj>();
        ole->m_rect = CRect(1500, 100, 2500, 600);
        auto item = std::make_unique<CTlItem>(ole.get());
        item->SetItemNumber(3);
        ole->m_pItem = std::move(item);
        ole->m_extra = {1, 2, 3, 4, 5, 6, 7, 8};
        doc.GetCurrentPage().m_objects.AddTail(ole.release());
        LabelStreams streams;
        streams.contents = doc.WriteContents();
        streams.summary = doc.GetSummary().Write();
        StorageNode storage;
        storage.name = "Embedding 3";
        storage.isStorage = true;
        storage.classId[0] = 0x42;
        StorageNode stream;
        stream.name = "\001Ole10Native";
        stream.bytes = native;
        storage.children.push_back(stream);
        streams.embeddings.push_back(storage);
        CString error;
        ASSERT_TRUE(CompoundFile::Write(path.c_str(), streams, error)) << error.GetString();
    }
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
    std::vector<BYTE> native(700);
    for (size_t i = 0; i < native.size(); ++i)
        native[i] = static_cast<BYTE>(i * 7);
    WriteLabelWithItem(Path("item.lbl"), native);
    const LabelStreams before = ReadStreams(Path("item.lbl"));

    CTlDoc doc;
    ASSERT_TRUE(doc.Open(Path("item.lbl").c_str())) << doc.GetLastError().GetString();
    ASSERT_EQ(doc.GetCurrentPage().m_objects.GetCount(), 2);
    auto* ole = dynamic_cast<CTlOleObj*>(doc.GetCurrentPage().m_objects.GetAt(1));
    ASSERT_NE(ole, nullptr);
    auto* item = dynamic_cast<CTlItem*>(ole->m_pItem.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetOwner(), ole);
    EXPECT_EQ(doc.GetTextIndex("TextLine1"), 0);

    // Saved elsewhere: the archive and the item's storage come back byte
    // for byte.
    ASSERT_TRUE(doc.Export(0, Path("again.lbl").c_str(), 0));
    const LabelStreams after = ReadStreams(Path("again.lbl"));
    ASSERT_EQ(after.contents.size(), before.contents.size());
    const auto differ =
        std::mismatch(after.contents.begin(), after.contents.end(), before.contents.begin());
    EXPECT_TRUE(differ.first == after.contents.end())
        << "first difference at " << (differ.first - after.contents.begin());
    ASSERT_EQ(after.embeddings.size(), 1u);
    EXPECT_STREQ(after.embeddings[0].name.GetString(), "Embedding 3");
    EXPECT_EQ(after.embeddings[0].classId, before.embeddings[0].classId);
    ASSERT_EQ(after.embeddings[0].children.size(), 1u);
    EXPECT_EQ(after.embeddings[0].children[0].bytes, native);

    CTlPrinterInfo* printer = GetPrinterList().FindPrinter("Save as PDF", 0);
    ASSERT_NE(printer, nullptr);
    doc.GetCurrentPage().m_sheet.SetPrinter(printer);
    ASSERT_TRUE(doc.DoPrint(0, "WithItem,1")) << doc.GetLastError().GetString();
    EXPECT_TRUE(std::filesystem::exists(Path("WithItem.pdf")));

    // The item goes with its object, and so does its storage.
    doc.GetCurrentPage().m_objects.GetAt(1);
    std::vector<CTlObj*> all = doc.GetCurrentPage().m_objects.ReleaseAll();
    delete all[1];
    doc.GetCurrentPage().m_objects.AddTail(all[0]);
    ASSERT_TRUE(doc.Export(0, Path("without.lbl").c_str(), 0));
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
    std::unique_ptr<CTlObj> clone(ole->Clone());
    clone->m_rect.OffsetRect(0, 700);
    doc.GetCurrentPage().m_objects.AddTail(clone.release());

    ASSERT_TRUE(doc.Export(0, Path("cloned.lbl").c_str(), 0));
    const LabelStreams saved = ReadStreams(Path("cloned.lbl"));
    ASSERT_EQ(saved.embeddings.size(), 2u);
    std::vector<std::string> storages;
    for (const StorageNode& storage : saved.embeddings)
        storages.emplace_back(storage.name.GetString());
    std::sort(storages.begin(), storages.end());
    EXPECT_EQ(storages, (std::vector<std::string>{"Embedding 1", "Embedding 3"}));
    for (const StorageNode& storage : saved.embeddings)
    {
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
    for (int i : {1, 2})
    {
        auto* object = dynamic_cast<CTlOleObj*>(again.GetCurrentPage().m_objects.GetAt(i));
        ASSERT_NE(object, nullptr);
        auto* item = dynamic_cast<CTlItem*>(object->m_pItem.get());
        ASSERT_NE(item, nullptr);
        names.push_back(item->GetStorageName());
        EXPECT_EQ(CTlItem::GetStoredExtent(*object), CTlItem::GetStoredExtent(*ole));
    }
    EXPECT_STREQ(names[0].GetString(), "Embedding 3");
    EXPECT_STREQ(names[1].GetString(), "Embedding 1");

    // The original gone, the clone keeps its storage.
    std::vector<CTlObj*> all = again.GetCurrentPage().m_objects.ReleaseAll();
    delete all[1];
    again.GetCurrentPage().m_objects.AddTail(all[0]);
    again.GetCurrentPage().m_objects.AddTail(all[2]);
    ASSERT_TRUE(again.Export(0, Path("clone-only.lbl").c_str(), 0));
    const LabelStreams kept = ReadStreams(Path("clone-only.lbl"));
    ASSERT_EQ(kept.embeddings.size(), 1u);
    EXPECT_STREQ(kept.embeddings[0].name.GetString(), "Embedding 1");
}

TEST_F(LabelContent, ArrangementFieldsGetTheirArrangedTextsOnOpen)
{
    CTlDoc doc;
    Build(doc, "label 720 2880\n");
    // Two invisible ellipses: fields 1 and 2; an ellipse with a pen is none.
    for (int pen : {5, 0, 5})
    {
        auto ellipse = std::make_unique<CRectObj>();
        ellipse->m_nShape = 2;
        ellipse->m_logpen.lopnStyle = pen;
        ellipse->m_logbrush.lbStyle = 1;
        ellipse->m_rect = CRect(100, 100, 700, 600);
        doc.GetCurrentPage().m_objects.AddTail(ellipse.release());
    }
    // Field 2 is named twice, field 1 not at all (it takes the default).
    doc.GetSummary().m_strComments =
        "<Arrange>=2,0,0,100,0,0,0,0,\"Around, here\",\n<Arrange>=2,1,0,100,0,0,0,0,Second,\n";
    ASSERT_TRUE(doc.OnSaveDocument(Path("arranged.lbl").c_str()));

    CTlDoc opened;
    ASSERT_TRUE(opened.Open(Path("arranged.lbl").c_str())) << opened.GetLastError().GetString();
    CTlObjList& list = opened.GetCurrentPage().m_objects;
    ASSERT_EQ(list.GetCount(), 3 + 3);
    std::vector<CString> texts;
    for (int i = 3; i < list.GetCount(); ++i)
    {
        auto* arranged = dynamic_cast<CArrangeObj*>(list.GetAt(i));
        ASSERT_NE(arranged, nullptr);
        texts.push_back(arranged->GetText());
    }
    EXPECT_STREQ(texts[1].GetString(), "Around, here");
    EXPECT_STREQ(texts[2].GetString(), "Second");

    // Saved and opened again, the label keeps its three arranged texts and
    // gains no second set.
    ASSERT_TRUE(opened.Export(0, Path("again.lbl").c_str(), 0));
    CTlDoc again;
    ASSERT_TRUE(again.Open(Path("again.lbl").c_str())) << again.GetLastError().GetString();
    EXPECT_EQ(again.GetCurrentPage().m_objects.GetCount(), 3 + 3);
    // A label without descriptors gets no arranged texts.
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
    EXPECT_EQ(plainOpened.GetCurrentPage().m_objects.GetCount(), 1);
}

TEST_F(LabelContent, PagesSavedInTheirStorageFormReadBack)
{
    CTlDoc doc;
    Build(doc, "label 720 2880\ntext 60 30 1400 170 110 TextLine1\n");
    doc.GetCurrentPage().m_cuts.m_dwInterval = 720;
    LabelStreams streams;
    streams.contents = doc.WriteContents();
    streams.summary = doc.GetSummary().Write();
    streams.layouts = doc.GetPages().SaveToStorage();
    ASSERT_EQ(streams.layouts.size(), 1u);
    EXPECT_STREQ(streams.layouts[0].first.GetString(), "1");
    CString error;
    ASSERT_TRUE(CompoundFile::Write(Path("layouts.lbl").c_str(), streams, error))
        << error.GetString();
    const LabelStreams read = ReadStreams(Path("layouts.lbl"));
    ASSERT_TRUE(read.hasLayouts);
    ASSERT_EQ(read.layouts.size(), 1u);
    EXPECT_EQ(read.layouts[0].second, streams.layouts[0].second);
    CTlDoc opened;
    ASSERT_TRUE(opened.Open(Path("layouts.lbl").c_str())) << opened.GetLastError().GetString();
    EXPECT_EQ(opened.GetTextIndex("TextLine1"), 0);
    EXPECT_EQ(opened.GetCurrentPage().m_cuts.m_dwInterval, 720u);
}
