/*
 * Tests that document edits become undo steps: each picture command is one step that can be undone
 * and redone, moving every object is a single step, and saving clears the history. A further test
 * covers how refreshing merge texts rebinds objects to field names or drops their bindings, along
 * with the list helpers that find objects by position. Each test starts from the two-line label
 * fixture, whose fourth object holds an 8 x 8 colour picture.
 */
#include "server/testing/ServerTestSupport.h"

#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "objects/BitmapObj.h"

using namespace servertest;

namespace
{
class UndoWiring : public ServerTest
{
protected:
    // Building the label has to come first so that the document has a first picture object whose
    // file can be replaced.
    void SetUp() override
    {
        Build(m_doc, kTwoLineLabel);
        // A colour picture in the first picture object.
        CImageDC dc(8, 8, RGB(10, 100, 200));
        const std::unique_ptr<CDib> dib = dc.ToDib();
        CString error;
        ASSERT_TRUE(CImageFile::Save(Path("colour.bmp").c_str(), *dib, ImageFormat::Bmp, error))
            << error.GetString();
        // Index 0 counts picture objects only; in the object list that picture is element 3, which
        // is why the lookups below use that position.
        ASSERT_TRUE(m_doc.ReplaceImageFile(0, Path("colour.bmp").c_str(), 0))
            << m_doc.GetLastError().GetString();
        m_picture = dynamic_cast<CBitmapObj*>(m_doc.GetCurrentPage().m_objects.GetAt(3));
        ASSERT_NE(m_picture, nullptr);
    }
    // Reads element 3 from the list each time rather than keeping m_picture, so checks after undo
    // and redo see whatever object the list holds then.
    CBitmapObj* Picture()
    {
        return dynamic_cast<CBitmapObj*>(m_doc.GetCurrentPage().m_objects.GetAt(3));
    }
    CTlDoc m_doc;
    CBitmapObj* m_picture = nullptr;
};
} // namespace

TEST_F(UndoWiring, PictureCommandsAreUndoneAndRedone)
{
    // The automation methods record nothing.
    EXPECT_FALSE(m_doc.CanUndo());
    const int before = m_picture->m_nBrightness;
    // One brightness step raises m_nBrightness by 5, so undo should return it to its starting
    // value exactly.
    ASSERT_TRUE(m_doc.DoObjectCommand(m_picture, CImageObj::kBrightnessUp));
    EXPECT_EQ(Picture()->m_nBrightness, before + 5);
    ASSERT_TRUE(m_doc.CanUndo());
    m_doc.OnEditUndo();
    EXPECT_EQ(Picture()->m_nBrightness, before);
    EXPECT_FALSE(m_doc.CanUndo());
    ASSERT_TRUE(m_doc.CanRedo());
    m_doc.OnEditRedo();
    EXPECT_EQ(Picture()->m_nBrightness, before + 5);
    // Two commands are two steps.
    ASSERT_TRUE(m_doc.DoObjectCommand(Picture(), CImageObj::kContrastDown));
    // The redone brightness step plus this contrast step: 1 + 1 = 2.
    EXPECT_EQ(m_doc.GetCurrentPage().m_undo.GetUndoCount(), 2);
    // A command that changes nothing leaves no step; a text is no picture.
    EXPECT_FALSE(
        m_doc.DoObjectCommand(m_doc.GetCurrentPage().m_objects.GetAt(0), CImageObj::kBrightnessUp));
    EXPECT_EQ(m_doc.GetCurrentPage().m_undo.GetUndoCount(), 2);
    // Saving clears the history.
    ASSERT_TRUE(m_doc.OnSaveDocument(Path("saved.lbl").c_str()));
    EXPECT_FALSE(m_doc.CanUndo());
}

TEST_F(UndoWiring, MovingEveryObjectIsOneStep)
{
    const CRect first = m_doc.GetCurrentPage().m_objects.GetAt(0)->GetNormalRect();
    const CRect last = m_doc.GetCurrentPage().m_objects.GetAt(4)->GetNormalRect();
    m_doc.MoveAllObjects(100, 50);
    EXPECT_EQ(m_doc.GetCurrentPage().m_objects.GetAt(0)->GetNormalRect().left, first.left + 100);
    EXPECT_EQ(m_doc.GetCurrentPage().m_undo.GetUndoCount(), 1);
    m_doc.OnEditUndo();
    EXPECT_EQ(m_doc.GetCurrentPage().m_objects.GetAt(0)->GetNormalRect(), first);
    EXPECT_EQ(m_doc.GetCurrentPage().m_objects.GetAt(4)->GetNormalRect(), last);
}

TEST_F(UndoWiring, MergeTextsFindTheirFieldsAgainOrDropThem)
{
    std::vector<CString>& names = m_doc.GetMergeFieldNames();
    names = {"Serial", "Owner"};
    CTlObj* first = m_doc.GetCurrentPage().m_objects.GetAt(0);
    CTlObj* second = m_doc.GetCurrentPage().m_objects.GetAt(1);
    // The first shows the caption of field 2 (index 1); the second is bound
    // to field 1 and shows its own text.
    first->m_nMergeField = 1;
    ASSERT_TRUE(m_doc.SetText(0, m_doc.GetMerge().GetFieldNameCaption({1})));
    second->m_nMergeField = 1;
    m_doc.GetMerge().AddBinding(0);
    m_doc.RefreshMergeTexts(true, false);
    EXPECT_EQ(first->m_nMergeField, 2);
    EXPECT_TRUE(m_doc.GetMerge().HasBinding(1));
    EXPECT_EQ(second->m_nMergeField, 1);
    // Without names: kept objects drop their binding, else the merge data.
    m_doc.RefreshMergeTexts(false, false);
    EXPECT_FALSE(m_doc.GetMerge().HasBinding(1));
    EXPECT_FALSE(m_doc.GetMerge().HasBinding(0));
    m_doc.RefreshMergeTexts(false, true);
    EXPECT_FALSE(first->IsBound());
    EXPECT_FALSE(second->IsBound());
    // The list helpers name objects by their place.
    CTlObjList& list = m_doc.GetCurrentPage().m_objects;
    EXPECT_EQ(GetListObjectAt(list, 1), second);
    EXPECT_EQ(GetListObjectAt(list, 99), nullptr);
    EXPECT_EQ(FindListObjectIndex(list, second), 1);
    EXPECT_EQ(FindListObjectIndex(list, nullptr), -1);
}
