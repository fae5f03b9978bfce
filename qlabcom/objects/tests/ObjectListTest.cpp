// The object list and the font record: the archive primitives in the label
// server's rule, class tags and references, and refusal of what a label
// cannot hold.

#include "objects/tests/RecordTestBytes.h"

#include "objects/Cutline.h"
#include "objects/FontObj.h"
#include "objects/RectObj.h"
#include "objects/TlObjList.h"

#include <gtest/gtest.h>

TEST(LabelObjectList, ClassTagsOnceThenClassReferencesAndEmptyObjectsLeftOut)
{
    CTlObjList list;
    for (int i = 0; i < 3; ++i)
    {
        auto* rect = new CRectObj();
        rect->m_rect = (i == 1) ? CRect() : CRect(0, 0, 10, 10); // the empty one is not written
        list.AddTail(rect);
    }
    BaseRecord base;
    base.rect = {0, 0, 10, 10};
    const Bytes own = ByteBuilder().w(0).w(0).d(0).d(0);
    const Bytes expected = ByteBuilder()
                               .w(2)
                               .newClass(0, "CRectObj")
                               .append(base.bytes())
                               .append(own)
                               .w(0x8001) // the class read first
                               .append(base.bytes())
                               .append(own);
    EXPECT_EQ(StoreLabel([&](CArchive& ar) { list.Serialize(ar); }), expected);
}

TEST(LabelObjectList, NullEntriesAreSkippedAndLongNamesUseTheOlderRule)
{
    CTlObj named;
    named.m_rect = CRect(0, 0, 1, 1);
    named.m_strName = CString(std::string(0xFFFE, 'n').c_str());
    const Bytes record = StoreLabel([&](CArchive& ar) { named.Serialize(ar); });
    // The name's prefix in the older rule: 0xFFFE is no WORD length any
    // more, so 0xFF, the WORD 0xFFFF and the DWORD 0xFFFE.
    const size_t at = 16 + 2 + 16 + 12 + 4 + 2 + 2 + 4 + 2 + 6;
    const Bytes prefix(record.begin() + at, record.begin() + at + 7);
    EXPECT_EQ(prefix, (Bytes{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}));
    CTlObjList list;
    LoadLabel(ByteBuilder().w(2).w(0).newClass(0, "CTlObj").append(record),
              [&](CArchive& ar) { list.Serialize(ar); });
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->m_strName.GetLength(), 0xFFFE);
}

TEST(LabelObjectList, RefusesWhatALabelCannotHold)
{
    const Bytes rect = ByteBuilder().append(BaseRecord().bytes()).w(0).w(0).d(0).d(0);
    struct Case
    {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        {"an unknown class", ByteBuilder().w(1).newClass(0, "CNoSuchObj").append(rect),
         CArchiveException::badClass},
        {"a class that is no label object", ByteBuilder().w(1).newClass(0, "CCutline").d(0).w(0),
         CArchiveException::badClass},
        {"the same object twice", ByteBuilder().w(2).newClass(0, "CRectObj").append(rect).w(2),
         CArchiveException::badIndex},
        {"a text object of a later schema",
         ByteBuilder().w(1).newClass(2, "CTextObj").append(BaseRecord().bytes()),
         CArchiveException::badSchema},
        {"a bitmap of another schema",
         ByteBuilder().w(1).newClass(3, "CBitmapObj").append(BaseRecord().bytes()),
         CArchiveException::badSchema},
        {"more objects than bytes", ByteBuilder().w(0xFFFF).d(0x7FFFFFFF),
         CArchiveException::endOfFile},
        {"a cut-off record", ByteBuilder().w(1).newClass(0, "CRectObj").append(rect).w(0).w(0), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.bytes;
        if (c.cause == -1)
        {
            bytes.resize(bytes.size() - 9);
            EXPECT_EQ(ObjectListLoadCause(bytes), CArchiveException::endOfFile);
            continue;
        }
        EXPECT_EQ(ObjectListLoadCause(bytes), c.cause);
    }
}

TEST(LabelObjectList, FailureMessagesNameTheCause)
{
    LoadLabel(ByteBuilder().w(1).newClass(0, "CNoSuchObj"),
              [](CArchive& ar)
              {
                  try
                  {
                      CTlObjList list;
                      list.Serialize(ar);
                      FAIL() << "no exception";
                  }
                  catch (const CArchiveException& e)
                  {
                      CString message;
                      e.GetErrorMessage(message);
                      EXPECT_FALSE(message.IsEmpty());
                  }
              });
}

TEST(FontRecordForm, EffectIndexAndCodeMappingSwapsFiveAndSix)
{
    struct Case
    {
        int code;
        DWORD index;
    } cases[] = {{14610, 0}, {14611, 1}, {14613, 3}, {14616, 5}, {14615, 6}, {14617, 7}, {99, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FontRecord::EffectIndexOf(c.code), static_cast<int>(c.index)) << c.code;
    EXPECT_EQ(FontRecord::EffectCodeOf(6), 14615);
    EXPECT_EQ(FontRecord::EffectCodeOf(5), 14616);
    EXPECT_EQ(FontRecord::EffectCodeOf(14613), 14613);
    EXPECT_EQ(FontRecord::EffectCodeOf(8), 14610);
}

TEST(FontRecordForm, FileFormIs176BytesAndSizeDrivesTheHeight)
{
    FontRecord font;
    font.SetSize(5);
    EXPECT_EQ(font.Size, 10);
    font.SetSize(12000);
    EXPECT_EQ(font.Size, 9999);
    EXPECT_EQ(font.lf.lfHeight, -9999);
    font.Effect = 14616;
    font.lf.lfWeight = 700;
    const auto form = font.Export(1);
    EXPECT_EQ(form.size(), 176u);
    EXPECT_EQ(form[156], 5);
    EXPECT_EQ(form[175], 1);
    FontRecord back;
    back.Import(form.data());
    EXPECT_EQ(back.Effect, 14616);
    EXPECT_EQ(back.Size, 9999);
    EXPECT_EQ(back.lf.lfHeight, -9999);
}

TEST(FontRecordForm, VersionByteDecidesWhetherTheColourFollows)
{
    // Without the version byte the next field follows the 176 bytes at once.
    const Bytes older = ByteBuilder()
                            .append(BaseRecord().bytes())
                            .append(FontBytes("Arial", 100, 700, 0, 6, 0x03))
                            .d(0xDEAD);
    LoadLabel(older,
              [](CArchive& ar)
              {
                  CFontObj object;
                  object.m_font.textColor = 0x0000FF;
                  object.Serialize(ar);
                  EXPECT_EQ(object.m_font.textColor, 0x0000FFu);
                  EXPECT_EQ(object.m_font.Effect, 14615);
                  EXPECT_EQ(object.m_font.flags & 0x03, 0x02u); // bold, not italic
                  DWORD next = 0;
                  ar >> next;
                  EXPECT_EQ(next, 0xDEADu);
              });
    const Bytes newer = ByteBuilder()
                            .append(BaseRecord().bytes())
                            .append(FontBytes("Arial", 100, 400, 0, 0, 0x01000001))
                            .d(0x00FF00)
                            .d(0)
                            .d(0xBEEF);
    LoadLabel(newer,
              [](CArchive& ar)
              {
                  CFontObj object;
                  object.Serialize(ar);
                  EXPECT_EQ(object.m_font.textColor, 0x00FF00u);
                  EXPECT_EQ(object.m_font.flags & 0x03, 0u); // the stored italic bit is rebuilt
                  DWORD next = 0;
                  ar >> next;
                  EXPECT_EQ(next, 0xBEEFu);
              });
}

TEST(FontRecordForm, PackedOlderFormTakesItsWordsAndOlderEffectTable)
{
    BYTE packed[FontRecord::kPackedSize] = {};
    auto put16 = [&](int at, int value)
    {
        packed[at] = static_cast<BYTE>(value);
        packed[at + 1] = static_cast<BYTE>(value >> 8);
    };
    put16(0, -30);
    put16(2, 12);
    put16(8, 700);
    packed[10] = 1;
    packed[13] = 128;
    packed[15] = 0x55; // not taken
    std::memcpy(packed + 18, "Mincho", 6);
    std::memcpy(packed + 114, "Bold", 4);
    put16(146, 24);
    put16(148, 1);
    put16(152, 3);
    FontRecord font;
    font.SetPacked(packed);
    EXPECT_EQ(font.lf.lfWidth, 12);
    EXPECT_EQ(font.lf.lfWeight, 700);
    EXPECT_EQ(font.lf.lfCharSet, 128);
    EXPECT_EQ(font.lf.lfClipPrecision, 0);
    EXPECT_STREQ(font.lf.lfFaceName, "Mincho");
    EXPECT_STREQ(font.style, "Bold");
    EXPECT_EQ(font.Size, 240);
    EXPECT_EQ(font.Underline, 1);
    EXPECT_EQ(font.Effect, 14614);
    put16(152, 7);
    font.SetPacked(packed);
    EXPECT_EQ(font.Effect, 14610);
}
