#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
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

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace objectnames
{
TEST(ObjectNames, EachClassNamesItsKindOfObject)
{
    struct Case
    {
        std::function<std::unique_ptr<CTlObj>()> make;
        const char* name;
    } cases[] = {
        {[] { return std::make_unique<CTlObj>(); }, "Shape"},
        {[] { return std::make_unique<CSineObj>(); }, "Shape"},
        {[] { return std::make_unique<CRectObj>(); }, "Rectangle"},
        {[]
         {
             auto r = std::make_unique<CRectObj>();
             r->m_nShape = 1;
             return r;
         },
         "Rounded rectangle"},
        {[]
         {
             auto r = std::make_unique<CRectObj>();
             r->m_nShape = 2;
             return r;
         },
         "Ellipse"},
        {[] { return std::make_unique<CPolyObj>(); }, "Polygon"},
        {[]
         {
             auto p = std::make_unique<CPolyObj>();
             p->m_nPolyType = 1;
             return p;
         },
         "Polyline"},
        {[]
         {
             auto p = std::make_unique<CPolyObj>();
             p->m_nPolyType = 2;
             return p;
         },
         "Line"},
        {[] { return std::make_unique<CGrpObj>(); }, "Group"},
        {[]
         {
             auto g = std::make_unique<CGrpObj>();
             g->m_strGroupName = "Address block";
             return g;
         },
         "Named group"},
        // Only the part after the line feed of their shared string.
        {[] { return std::make_unique<CArtObj>(); }, "Art text"},
        {[] { return std::make_unique<CArrangeObj>(); }, "Art text"},
        {[] { return std::make_unique<CDateTimeObj>(); }, "Date/time"},
        {[]
         {
             auto d = std::make_unique<CDateTimeObj>();
             d->m_settings.kind = 2;
             return d;
         },
         "Calendar"},
        {[] { return std::make_unique<CBkgrObj>(); }, "Background"},
        {[] { return std::make_unique<CFrameObj>(); }, "Frame"},
        {[] { return std::make_unique<CSymbolObj>(); }, "Symbol"},
        {[] { return std::make_unique<CTableObj>(); }, "Table"},
        {[] { return std::make_unique<CTextObj>(); }, "Text"},
        {[] { return std::make_unique<CBitmapObj>(); }, "Bitmap"},
        {[] { return std::make_unique<CClipartObj>(); }, "Clip art"},
        {[] { return std::make_unique<CMontageObj>(); }, "Montage"},
        {[] { return std::make_unique<CPictObj>(); }, "Picture"},
    };
    for (const Case& c : cases)
    {
        const auto object = c.make();
        EXPECT_EQ(std::string(object->GetTypeName()), c.name);
        EXPECT_EQ(std::string(object->GetDescription(0)), c.name);
        EXPECT_TRUE(object->GetDescription(1).IsEmpty());
    }
}

TEST(ObjectNames, KindsAreNamedFromTheirTableAndUnknownKindsAsObjects)
{
    struct Case
    {
        WORD kind;
        const char* name;
    } cases[] = {{1, "Kind 1"}, {12, "Kind 12"}, {46, "Kind 46"}, {32767, "Kind 32767"},
                 {0, "Object"}, {5, "Object"},   {39, "Object"},  {65535, "Object"}};
    for (const Case& c : cases)
    {
        CRectObj object;
        object.m_nKind = c.kind;
        EXPECT_EQ(std::string(object.GetDescription(2)), c.name) << c.kind;
    }
}

TEST(ObjectNames, HandlesAskForTheSizingCursorOfTheirDirection)
{
    const CTlObj object(CRect(0, 0, 100, 100));
    const HandleCursor expected[] = {
        HandleCursor::Program,  HandleCursor::SizeNwse, HandleCursor::SizeNs,
        HandleCursor::SizeNesw, HandleCursor::SizeWe,   HandleCursor::SizeWe,
        HandleCursor::SizeNesw, HandleCursor::SizeNs,   HandleCursor::SizeNwse,
        HandleCursor::Program,
    };
    for (int handle = 0; handle <= 9; ++handle)
        EXPECT_EQ(object.GetHandleCursor(handle), expected[handle]) << handle;
}
} // namespace objectnames
