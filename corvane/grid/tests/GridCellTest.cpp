/*
 * Tests CGridCell's defaults, how it reads text as numbers, how numbers show through the user's
 * number conventions, how currency is parsed, how laying properties over differs from replacing
 * them, and how data blocks are shared. UserFormat swaps the process-wide user format for its
 * scope and restores the old one, so the locale tests can nest and leave nothing changed behind
 * them.
 */
#include "grid/GridCell.h"
#include "grid/GridNumberFormat.h"

#include <gtest/gtest.h>

TEST(GridCell, FreshCellHasNoValueAndItsDefaults)
{
    CGridCell cell;
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_EQ(cell.GetNumber(), 0.0);
    EXPECT_EQ(cell.GetDataType(), 1);
    EXPECT_EQ(cell.GetCellType(), 0);
    EXPECT_EQ(cell.GetAlignment(), 1);
    CString text;
    // With no text set, GetTextCopy answers 1.
    EXPECT_EQ(cell.GetTextCopy(text), 1);
}

TEST(GridCell, TextAndNumbers)
{
    CGridCell cell;
    cell.SetText("");
    // An empty text does not count as a value.
    EXPECT_FALSE(cell.IsPropertySet(GCP_VALUE));
    cell.SetText("12");
    // A numeric text keeps the text data type, yet GetNumber still parses it, here to 12.
    EXPECT_EQ(cell.GetDataType(), GDT_TEXT);
    EXPECT_EQ(cell.GetNumber(), 12.0);
}

namespace
{
// The user's number conventions for the length of a test.
class UserFormat
{
public:
    // Saves the current user format before replacing it; the destructor restores it, and copying
    // is deleted so that restore runs once.
    explicit UserFormat(const GridNumberFormat& format) : m_saved(GridNumberFormat::User())
    {
        GridNumberFormat::User() = format;
    }
    ~UserFormat() { GridNumberFormat::User() = m_saved; }
    UserFormat(const UserFormat&) = delete;
    UserFormat& operator=(const UserFormat&) = delete;

private:
    GridNumberFormat m_saved;
};

// The locales the tests read are built for them; without them the tests
// say what they could not use.
GridNumberFormat LocaleFormat(const char* name)
{
    GridNumberFormat format = GridNumberFormat::FromLocale(name);
    // An empty currency symbol is taken to mean the locale is missing; ADD_FAILURE does not stop
    // the test, which goes on with whatever format came back.
    if (format.currencySymbol.IsEmpty())
        ADD_FAILURE() << "the locale " << name << " is not installed";
    return format;
}
} // namespace

TEST(GridCell, TheUserLocaleGivesTheSeparatorsAndTheCurrencySymbol)
{
    const GridNumberFormat american = LocaleFormat("en_US.UTF-8");
    EXPECT_EQ(american.decimal, '.');
    EXPECT_EQ(american.thousands, ',');
    EXPECT_EQ(american.currencySymbol, "$");
    const GridNumberFormat german = LocaleFormat("de_DE.UTF-8");
    EXPECT_EQ(german.decimal, ',');
    EXPECT_EQ(german.thousands, '.');
    EXPECT_EQ(german.currencySymbol, "\x80"); // the euro sign of the code page
    const GridNumberFormat plain = GridNumberFormat::FromLocale("C");
    EXPECT_EQ(plain.decimal, '.');
    // The C locale gives no thousands separator and no currency symbol.
    EXPECT_EQ(plain.thousands, '\0');
    EXPECT_TRUE(plain.currencySymbol.IsEmpty());
}

TEST(GridCell, NumbersShowThroughTheUserFormat)
{
    struct Case
    {
        double number;
        int decimals; // -1 none
        bool plain;
        const char* american;
        const char* german;
    } cases[] = {
        {1.5, -1, false, "1.5", "1,5"},
        {3.0, -1, false, "3", "3"},
        {0.25, -1, false, "0.25", "0,25"},
        {0.0, -1, false, "0", "0"},
        {-0.5, -1, false, "-0.5", "-0,5"},
        {1234.5, -1, false, "1,234.5", "1.234,5"},
        {3.0, 2, false, "3.00", "3,00"},
        {2.5, 3, false, "2.500", "2,500"},
        {1234.5, -1, true, "1234.5", "1234.5"},
        {0.25, -1, true, ".25", ".25"},
        {-1234567.126, 2, false, "-1,234,567.13", "-1.234.567,13"},
    };
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"})
    {
        const UserFormat user(LocaleFormat(locale));
        // The expected column is chosen by the active decimal separator, not by the locale name.
        const bool german = GridNumberFormat::User().decimal == ',';
        for (const Case& c : cases)
        {
            CGridCell cell;
            cell.SetNumber(c.number);
            // With no decimals set, only the digits needed are shown: 1.5 gives "1.5" and 3.0
            // gives "3", while -1234567.126 with 2 decimals rounds to "-1,234,567.13".
            if (c.decimals >= 0)
                cell.SetNumberDecimals(c.decimals);
            // A plain number ignores the user's separators: 1234.5 gives "1234.5" in both locales,
            // and 0.25 drops its leading zero to ".25".
            cell.SetPlainNumber(c.plain);
            EXPECT_STREQ(cell.GetText(), german ? c.german : c.american)
                << locale << " " << c.number;
        }
    }
}

TEST(GridCell, CurrencyKeepsItsCentsAndNumbersConvert)
{
    const UserFormat american(LocaleFormat("en_US.UTF-8"));
    CGridCell cell;
    cell.SetText("$1,234.56");
    cell.SetDataType(GDT_CURRENCY);
    // Parsing as currency drops the dollar sign and the thousands commas.
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 1234.56);

    CGridCell number;
    number.SetNumber(2.5);
    number.SetDataType(GDT_CURRENCY);
    // A number turned into currency shows two decimals and no symbol: 2.5 gives "2.50".
    EXPECT_STREQ(number.GetText(), "2.50");

    CGridCell text;
    text.SetText("1,250.75");
    text.SetDataType(GDT_NUMBER);
    EXPECT_DOUBLE_EQ(text.GetNumber(), 1250.75);

    // Read with the German conventions the same texts mean other numbers.
    const UserFormat german(LocaleFormat("de_DE.UTF-8"));
    CGridCell euros;
    euros.SetText("1.234,56 \x80");
    euros.SetDataType(GDT_CURRENCY);
    EXPECT_DOUBLE_EQ(euros.GetNumber(), 1234.56);
    CGridCell typed;
    typed.SetText("1,250.75");
    // Under German conventions the comma is the decimal mark and the dot groups thousands, so
    // "1,250.75" reads as 1.25075 even though the cell's type is still text.
    EXPECT_DOUBLE_EQ(typed.GetNumber(), 1.25075);
}

TEST(GridCell, AddLaysOverAndCopyReplaces)
{
    CGridCell source;
    // A mask of 0 leaves the source carrying only what is set afterwards, the back colour.
    source.SetPropertyMask(0);
    source.SetBackColor(RGB(1, 2, 3));

    CGridCell target;
    target.SetText("kept");
    target.SetTextColor(RGB(9, 9, 9));
    // Only the properties set in the source are laid over, so the target keeps its text and text
    // colour.
    target.AddInfoFrom(&source);
    EXPECT_STREQ(target.GetText(), "kept");
    EXPECT_EQ(target.GetTextColor(), RGB(9, 9, 9));
    EXPECT_EQ(target.GetBackColor(), RGB(1, 2, 3));

    target.CopyInfoFrom(&source);
    // Replacing copies the mask as well, leaving only the back colour and no text.
    EXPECT_EQ(target.GetPropertyMask(), static_cast<std::uint32_t>(GCP_BACKCOLOR));
    EXPECT_EQ(target.GetText(), nullptr);
}

TEST(GridCell, SharedDataBlockLivesWhileACellHasIt)
{
    // A shared vector of three bytes, each 7.
    auto block = std::make_shared<std::vector<BYTE>>(3, 7);
    CGridCell a;
    a.SetDataBlock(block);
    CGridCell b;
    b.CopyInfoFrom(&a);
    block.reset();
    a.FreeContents();
    // After the test drops its pointer and a frees its contents, b still holds the block, so it
    // lives as long as some cell has it.
    ASSERT_TRUE(b.GetDataBlock());
    EXPECT_EQ((*b.GetDataBlock())[2], 7);
}
