#pragma once
// A label file with an embedded item, written by the tests through the
// server's own compound-file writer: the item's record in the label and
// its "Embedding 3" storage beside it.

#include "image/OlePresentation.h"
#include "image/testing/TestPictures.h"
#include "objects/TlOleObj.h"
#include "server/CompoundFile.h"
#include "server/TlItem.h"
#include "server/testing/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace servertest
{
// Where the item lies on the label.
inline const CRect kItemRect(1500, 100, 2500, 600);

// A stream of the item's storage.
inline StorageNode ItemStream(const char* name, std::vector<BYTE> bytes)
{
    StorageNode stream;
    stream.name = name;
    stream.bytes = std::move(bytes);
    return stream;
}

// The item's picture: red on its left half, blue on its right.
inline ImageBuffer Halves()
{
    ImageBuffer picture = testpictures::Make(32, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            testpictures::SetPixel24(picture, x, y, x < 16 ? 0xFF0000 : 0x0000FF);
    return picture;
}

// The picture as the item's presentation: a packed bitmap of its content,
// 35.28 by 17.64 mm.
inline std::vector<StorageNode> HalvesPresentation()
{
    return {ItemStream("\002OlePres000",
                       testpictures::PresentationStream(
                           olepresentation::kDib, olepresentation::kAspectContent, 3528, 1764,
                           testpictures::WithoutHeader(Halves(), dib::kFileHeaderSize)))};
}

// The label of `label` (LabelTemplate's first line) with one text line and
// the embedded item; the item's storage holds `native` in a stream of its
// own and the streams of `more`.
inline void WriteLabelWithItem(const std::string& path, const std::vector<BYTE>& native,
                               const char* label = "label 720 2880",
                               const std::vector<StorageNode>& more = {})
{
    CTlDoc doc;
    std::istringstream description(std::string(label) + "\ntext 60 30 1400 170 110 TextLine1\n");
    CString error;
    ASSERT_TRUE(LabelTemplate::Build(description, doc, error)) << error.GetString();
    auto ole = std::make_unique<CTlOleObj>();
    ole->m_rect = kItemRect;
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
    storage.children.push_back(ItemStream("\001Ole10Native", native));
    storage.children.insert(storage.children.end(), more.begin(), more.end());
    streams.embeddings.push_back(storage);
    ASSERT_TRUE(CompoundFile::Write(path.c_str(), streams, error)) << error.GetString();
}
} // namespace servertest
