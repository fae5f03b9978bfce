/*
 * Checks FileNameRule against fixed inputs. Acme gives inputs with every preference on and a
 * failed result. Each table-driven case changes one part of a copy and compares the exact path
 * that BuildFileName, CustomerFolder or FreeFileName returns. The cases cover each preference,
 * typed names holding separators or dot names, an empty data folder, and counters for taken names.
 */
#include "program/rules/FileNameRule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
FileNameRule::Inputs Acme()
{
    FileNameRule::Inputs inputs;
    inputs.m_strDataDirectory = "/data/corvane/Data/";
    inputs.m_strCustomerName = "ACME";
    inputs.m_strSerialNumber = "12345";
    // The time of day never reaches the name: only month, day and year appear, as "03-05-2008".
    inputs.m_InspectionDate = COleDateTime(2008, 3, 5, 14, 30, 0);
    inputs.m_nInspectionResult = 2;
    inputs.m_bFolderPerCustomer = true;
    inputs.m_bCustomerSerialName = true;
    inputs.m_bFailedSuffix = true;
    return inputs;
}
} // namespace

TEST(FileNameRule, NamesTheFileByCustomerSerialAndDateInTheCustomersFolder)
{
    EXPECT_EQ(FileNameRule::BuildFileName(Acme()),
              "/data/corvane/Data/ACME/ACME-12345-03-05-2008-Failed.crv");
}

TEST(FileNameRule, FollowsEachPreference)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because none of the lambdas capture.
        void (*change)(FileNameRule::Inputs&);
        const char* expected;
    };
    // Each case changes one input of Acme(). An empty customer gives no customer folder and a
    // serial-only name. An empty serial gives "Untitled" while the customer folder is kept.
    const Case cases[] = {
        {"no customer folder", [](FileNameRule::Inputs& i) { i.m_bFolderPerCustomer = false; },
         "/data/corvane/Data/ACME-12345-03-05-2008-Failed.crv"},
        {"serial number name", [](FileNameRule::Inputs& i) { i.m_bCustomerSerialName = false; },
         "/data/corvane/Data/ACME/12345-Failed.crv"},
        {"no failed suffix", [](FileNameRule::Inputs& i) { i.m_bFailedSuffix = false; },
         "/data/corvane/Data/ACME/ACME-12345-03-05-2008.crv"},
        {"passed", [](FileNameRule::Inputs& i) { i.m_nInspectionResult = 1; },
         "/data/corvane/Data/ACME/ACME-12345-03-05-2008.crv"},
        {"empty customer", [](FileNameRule::Inputs& i) { i.m_strCustomerName = ""; },
         "/data/corvane/Data/12345-Failed.crv"},
        {"empty serial", [](FileNameRule::Inputs& i) { i.m_strSerialNumber = ""; },
         "/data/corvane/Data/ACME/Untitled-Failed.crv"},
        {"directory without separator",
         [](FileNameRule::Inputs& i) { i.m_strDataDirectory = "/data/corvane/Data"; },
         "/data/corvane/Data/ACME/ACME-12345-03-05-2008-Failed.crv"},
    };
    for (const Case& c : cases)
    {
        FileNameRule::Inputs inputs = Acme();
        c.change(inputs);
        EXPECT_EQ(FileNameRule::BuildFileName(inputs), c.expected) << c.what;
    }
}

TEST(FileNameRule, TypedNamesNeverLeaveTheDataDirectory)
{
    struct Case
    {
        const char* customer;
        const char* serial;
        const char* expected;
    };
    // Separators in either field become '_', so "../../etc" turns into the single component
    // ".._.._etc". A bare ".." or "." customer gets no folder of its own but still starts the file
    // name. Any other character, NUL aside, stays as typed.
    const Case cases[] = {
        {"../../etc", "passwd", "/d/Data/.._.._etc/.._.._etc-passwd-03-05-2008.crv"},
        {"..", "..", "/d/Data/..-..-03-05-2008.crv"},
        {".", "7", "/d/Data/.-7-03-05-2008.crv"},
        {"..\\..\\etc", "7", "/d/Data/.._.._etc/.._.._etc-7-03-05-2008.crv"},
        {"/abs/olute", "1\\2", "/d/Data/_abs_olute/_abs_olute-1_2-03-05-2008.crv"},
        // What a Linux name can hold stays as typed.
        {"A<B>C:D\"E|F?G*H", "7", "/d/Data/A<B>C:D\"E|F?G*H/A<B>C:D\"E|F?G*H-7-03-05-2008.crv"},
        {" . Bob . ", "S\n1\t2", "/d/Data/ . Bob . / . Bob . -S\n1\t2-03-05-2008.crv"},
    };
    for (const Case& c : cases)
    {
        FileNameRule::Inputs inputs = Acme();
        inputs.m_strDataDirectory = "/d/Data";
        inputs.m_strCustomerName = c.customer;
        inputs.m_strSerialNumber = c.serial;
        // A passed result keeps "-Failed" out of every expected name.
        inputs.m_nInspectionResult = 1;
        EXPECT_EQ(FileNameRule::BuildFileName(inputs), c.expected) << c.customer;
    }
    EXPECT_EQ(FileNameRule::CustomerFolder("/d/Data/", ".."), "");
    EXPECT_EQ(FileNameRule::CustomerFolder("/d/Data/", "."), "");
    // "x/../.." becomes "x_.._..", which is not a dot name, so it does get a folder.
    EXPECT_EQ(FileNameRule::CustomerFolder("/d/Data/", "x/../.."), "/d/Data/x_.._../");
    // The length-3 constructor keeps the embedded NUL, which SafeComponent drops, giving "AB".
    EXPECT_EQ(FileNameRule::CustomerFolder("/d/Data/", CString("A\0B", 3)), "/d/Data/AB/");
}

// An empty folder names no folder: the rule never turns it into the root.
TEST(FileNameRule, AnEmptyDataDirectoryIsNeverTheRoot)
{
    EXPECT_EQ(FileNameRule::DataDirectoryOf(""), "");
    EXPECT_EQ(FileNameRule::CustomerFolder("", "ACME"), "");
    FileNameRule::Inputs inputs = Acme();
    inputs.m_strDataDirectory = "";
    // With no folder, the path is the bare "ACME-12345-03-05-2008-Failed.crv", which holds no '/'.
    EXPECT_EQ(FileNameRule::BuildFileName(inputs).Find('/'), -1)
        << FileNameRule::BuildFileName(inputs).ToUtf8();
}

TEST(FileNameRule, ATakenNameGetsTheFirstFreeCounter)
{
    struct Case
    {
        const char* path;
        std::vector<std::string> taken;
        const char* expected;
    };
    // With three names taken, "-2" and "-3" are tried and rejected, and "-4" is returned.
    const Case cases[] = {
        {"/d/ACME-1-03-05-2008-Failed.crv", {}, "/d/ACME-1-03-05-2008-Failed.crv"},
        {"/d/ACME-1-03-05-2008-Failed.crv",
         {"/d/ACME-1-03-05-2008-Failed.crv"},
         "/d/ACME-1-03-05-2008-Failed-2.crv"},
        {"/d/A.crv", {"/d/A.crv", "/d/A-2.crv", "/d/A-3.crv"}, "/d/A-4.crv"},
        // A dot in a folder name is no extension.
        {"/d/v1.2/12345", {"/d/v1.2/12345"}, "/d/v1.2/12345-2"},
    };
    for (const Case& c : cases)
    {
        // Compares the candidate's UTF-8 form with the case's list of taken paths.
        const auto taken = [&c](const CString& path)
        { return std::find(c.taken.begin(), c.taken.end(), path.ToUtf8()) != c.taken.end(); };
        EXPECT_EQ(FileNameRule::FreeFileName(c.path, taken), c.expected) << c.path;
    }
    // When every name is taken, counters 2 to 9999 all fail and the result is empty.
    EXPECT_EQ(FileNameRule::FreeFileName("/d/A.crv", [](const CString&) { return true; }), "");
}
