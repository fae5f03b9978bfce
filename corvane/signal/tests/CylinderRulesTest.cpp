/*
 * Checks the CylinderRules functions that choose an alloy code from a maker name, a manufacture
 * date and, for some makers, a model code looked up in a table of transition dates. The fixture
 * builds that table before each test and frees it after. GetAlloyTransitionDate reads the table
 * and, when a model is needed but blank, calls the installed model-selection handler, which
 * ModelQuestion swaps in and later restores. Message boxes are scripted, so tests can check that
 * only a model with no date in the table reports an error. Alloy names and minimum thread spans
 * are tested apart from the date rules.
 */
#include "signal/CylinderRules.h"

#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using namespace CylinderRules;

// Hour, minute and second default to zero, so At(1990, 2, 1) is the very start of that day.
COleDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return COleDateTime(year, month, day, hour, minute, second);
}

// A fixed date with its status forced, for the cases of a missing or invalid date.
COleDateTime WithStatus(COleDateTime::DateTimeStatus status)
{
    COleDateTime date = At(1988, 3, 15);
    date.SetStatus(status);
    return date;
}

// Installs a model-selection handler for one test: it answers with `answer`
// (OK with that model) or, without one, ends the question the way `otherwise`
// says.
class ModelQuestion
{
public:
    explicit ModelQuestion(std::optional<CString> answer,
                           ModelAnswer otherwise = ModelAnswer::Declined)
        : m_answer(std::move(answer)), m_otherwise(otherwise)
    {
        // Keeps the replaced handler so the destructor can put it back. The lambda captures this,
        // so copying is deleted and the object must outlive every call made while it is installed.
        m_previous = SetModelSelectionHandler(
            [this](const CMapStringToPtr& table, CString& model)
            {
                ++m_asked;
                // Recorded so tests can check the handler received the whole table.
                m_tableSize = table.GetCount();
                if (!m_answer)
                {
                    // A handler that gives up leaves whatever it wrote behind.
                    model = "half typed";
                    return m_otherwise;
                }
                model = *m_answer;
                return ModelAnswer::Chosen;
            });
    }
    ~ModelQuestion() { SetModelSelectionHandler(std::move(m_previous)); }
    ModelQuestion(const ModelQuestion&) = delete;
    ModelQuestion& operator=(const ModelQuestion&) = delete;

    int Asked() const { return m_asked; }
    INT_PTR TableSize() const { return m_tableSize; }

private:
    std::optional<CString> m_answer;
    ModelAnswer m_otherwise;
    int m_asked = 0;
    INT_PTR m_tableSize = 0;
    ModelSelectionHandler m_previous;
};

class CylinderRulesTest : public testing::Test
{
protected:
    // A fresh table for each test, so one that frees or adds entries changes only its own copy.
    CylinderRulesTest() { BuildModelTable(m_table); }
    ~CylinderRulesTest() override { FreeModelTable(m_table); }

    int Alloy(const char* maker, const COleDateTime& made, CString& model)
    {
        return GetAlloyTransitionDate(m_table, "SN123", maker, made, model);
    }
    int Alloy(const char* maker, const COleDateTime& made)
    {
        CString model;
        return Alloy(maker, made, model);
    }

    CMapStringToPtr m_table;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(CylinderRulesTest, ModelTableHoldsTheThirtyThreeTransitions)
{
    EXPECT_EQ(m_table.GetCount(), 33);
    const std::pair<const char*, COleDateTime> rows[] = {
        {"S30", At(1988, 5, 1)},   {"S808", At(1987, 5, 1)}, {"L15", At(1989, 1, 1)},
        {"L45", At(1987, 11, 1)},  {"C1.2", At(1989, 1, 1)}, {"C1.5", At(1989, 1, 1)},
        {"MD15", At(1987, 12, 1)}, {"N88", At(1988, 12, 1)}, {"N122", At(1987, 12, 1)},
    };
    for (const auto& [model, date] : rows)
    {
        void* entry = nullptr;
        ASSERT_TRUE(m_table.Lookup(model, entry)) << model;
        EXPECT_TRUE(*static_cast<COleDateTime*>(entry) == date) << model;
    }
    void* entry = nullptr;
    EXPECT_FALSE(m_table.Lookup("Other", entry));
    // Keys are matched exactly, so a code in lower case is not found.
    EXPECT_FALSE(m_table.Lookup("s30", entry));

    // FreeModelTable leaves the map empty, so the destructor's second call finds nothing to free.
    FreeModelTable(m_table);
    EXPECT_EQ(m_table.GetCount(), 0);
}

TEST_F(CylinderRulesTest, MakersWithoutModelRules)
{
    struct Case
    {
        const char* maker;
        COleDateTime made;
        int alloy;
    };
    // Makers match in any case. For several makers a date up to midnight of the cutoff day gives
    // 6351 and one second later gives 6061: 1990-02-01 00:00:00 gives 6351, 00:00:01 gives 6061.
    // Two makers give 6061 even in 1970. One gives the window code from 1995-01-01 through
    // 1996-01-01 00:00 and 6061 on either side. Any other maker, the empty name included, gives
    // 6351 only strictly before 1990-02-01.
    const Case cases[] = {
        {"WALTER KIDDE", At(1990, 2, 1), kAlloy6351},
        {"walter kidde", At(1990, 1, 31), kAlloy6351},
        {"WALTER KIDDE", At(1990, 2, 1, 0, 0, 1), kAlloy6061}, // later that day counts as after
        {"CATALINA", At(1994, 12, 31, 23, 59, 59), kAlloy6061},
        {"CATALINA", At(1995, 1, 1), kAlloy6061Window},
        {"Catalina", At(1995, 6, 1), kAlloy6061Window},
        {"CATALINA", At(1996, 1, 1), kAlloy6061Window},
        {"CATALINA", At(1996, 1, 1, 0, 0, 1), kAlloy6061},
        {"SCI", At(1970, 1, 1), kAlloy6061},
        {"HY-MARK", At(1980, 1, 1), kAlloy6061},
        {"CLIFF-IMPACT", At(1990, 7, 1), kAlloy6351},
        {"CLIFF-IMPACT", At(1990, 7, 1, 12, 0, 0), kAlloy6061},
        {"CIG GAS CYLINDERS", At(1990, 12, 31), kAlloy6351},
        {"CIG GAS CYLINDERS", At(1990, 12, 31, 8, 0, 0), kAlloy6061},
        {"CIG GAS CYLINDERS", At(1991, 1, 1), kAlloy6061},
        {"ACME", At(1990, 1, 31, 23, 59, 59), kAlloy6351},
        {"ACME", At(1990, 2, 1), kAlloy6061}, // not before
        {"", At(1985, 1, 1), kAlloy6351},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.maker << " " << c.made.Format("%Y-%m-%d %H:%M:%S").str());
        EXPECT_EQ(Alloy(c.maker, c.made), c.alloy);
    }
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CylinderRulesTest, ModelMakersDecideByDateOutsideTheTransitionYears)
{
    // A handler that would answer is installed only to prove it is never called.
    ModelQuestion question(CString("S30"));
    for (const char* maker : {"LUXFER", "US DIVERS", "DACOR", "SCOTT", "luxfer"})
    {
        SCOPED_TRACE(maker);
        CString model;
        // A date before 1987-05-01 gives 6351 and one after 1989-02-01 gives 6061 without the
        // model; 1989-02-01 00:00:01 is already past the upper bound.
        EXPECT_EQ(Alloy(maker, At(1987, 4, 30), model), kAlloy6351);
        EXPECT_EQ(Alloy(maker, At(1989, 3, 1), model), kAlloy6061);
        EXPECT_EQ(Alloy(maker, At(1989, 2, 1, 0, 0, 1), model), kAlloy6061);
        // Outside the window a blank model is neither asked for nor filled in.
        EXPECT_TRUE(model.IsEmpty());
    }
    EXPECT_EQ(question.Asked(), 0);
}

TEST_F(CylinderRulesTest, ModelDecidesWithinTheTransitionYears)
{
    ModelQuestion question(std::nullopt);
    struct Case
    {
        const char* maker;
        COleDateTime made;
        const char* model;
        int alloy;
    };
    // Inside the window the model's table date decides: made strictly before it gives 6351, on or
    // after it 6061, and a model not in the table gives 6061. The window includes both 1987-05-01
    // and 1989-02-01.
    const Case cases[] = {
        {"luxfer", At(1988, 3, 15), "S808", kAlloy6061},
        {"luxfer", At(1988, 3, 15), "S30", kAlloy6351},
        {"LUXFER", At(1988, 3, 15), "X99", kAlloy6061}, // not in the table
        {"LUXFER", At(1988, 3, 15), "s30", kAlloy6061}, // codes are compared exactly
        {"US DIVERS", At(1988, 4, 30, 23, 59, 59), "S30", kAlloy6351},
        {"DACOR", At(1988, 5, 1), "S30", kAlloy6061}, // on the transition date: not before
        {"SCOTT", At(1987, 5, 1), "S808", kAlloy6061},
        {"SCOTT", At(1987, 5, 1), "S30", kAlloy6351},
        {"LUXFER", At(1989, 2, 1), "L15", kAlloy6061}, // on the upper bound: the model decides
        {"LUXFER", At(1988, 12, 31), "L15", kAlloy6351},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maker << " " << c.model);
        CString model = c.model;
        EXPECT_EQ(Alloy(c.maker, c.made, model), c.alloy);
        // A model the caller typed is kept as given, and the handler is not asked.
        EXPECT_EQ(model, c.model);
    }
    EXPECT_EQ(question.Asked(), 0);
}

TEST_F(CylinderRulesTest, ModelTextIsTrimmedAndWrittenBack)
{
    CString model = "  S30\t";
    EXPECT_EQ(Alloy("LUXFER", At(1988, 3, 15), model), kAlloy6351);
    EXPECT_EQ(model, "S30");
}

TEST_F(CylinderRulesTest, MissingModelIsAskedFor)
{
    struct Case
    {
        std::optional<CString> answer;
        ModelAnswer otherwise;
        int alloy;
        const char* model;
    };
    // A chosen code is written back even when it is not in the table, where it gives 6061. A
    // question ended without a choice leaves the model empty, whatever the handler wrote, and
    // gives 6351.
    const Case cases[] = {
        {CString("S30"), ModelAnswer::Declined, kAlloy6351, "S30"},
        {CString("S808"), ModelAnswer::Declined, kAlloy6061, "S808"},
        {CString("Other"), ModelAnswer::Declined, kAlloy6061, "Other"},
        // The question was shown and ended another way: 6351.
        {std::nullopt, ModelAnswer::Declined, kAlloy6351, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.alloy);
        ModelQuestion question(c.answer, c.otherwise);
        CString model = "   ";
        EXPECT_EQ(Alloy("LUXFER", At(1988, 3, 15), model), c.alloy);
        EXPECT_EQ(model, c.model);
        // Asked exactly once, and given the whole 33-entry table.
        EXPECT_EQ(question.Asked(), 1);
        EXPECT_EQ(question.TableSize(), 33);
    }
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CylinderRulesTest, TheQuestionIsAskedOnlyWhereTheModelDecides)
{
    // A date outside the transition years, a model already typed, or
    // another maker never reaches the question.
    ModelQuestion question(std::nullopt);
    CString typed = "S30";
    EXPECT_EQ(Alloy("SCOTT", At(1988, 3, 15), typed), kAlloy6351);
    EXPECT_EQ(Alloy("LUXFER", At(1987, 4, 30)), kAlloy6351);
    EXPECT_EQ(Alloy("DACOR", At(1989, 3, 1)), kAlloy6061);
    EXPECT_EQ(Alloy("ACME", At(1988, 3, 15)), kAlloy6351);
    EXPECT_EQ(question.Asked(), 0);
    // Only a maker whose alloy depends on the model, with a date inside the window and a blank
    // model, reaches the handler; declining gives 6351.
    EXPECT_EQ(Alloy("US DIVERS", At(1988, 3, 15)), kAlloy6351);
    EXPECT_EQ(question.Asked(), 1);
}

TEST_F(CylinderRulesTest, WithoutAHandlerTheQuestionCountsAsNotAnswered)
{
    // Keeps the old handler and installs none. With no handler the blank model stays blank and the
    // result is 6351, the same as a decline.
    const ModelSelectionHandler none = SetModelSelectionHandler({});
    CString model;
    EXPECT_EQ(Alloy("LUXFER", At(1988, 3, 15), model), kAlloy6351);
    EXPECT_TRUE(model.IsEmpty());
    SetModelSelectionHandler(none);
}

TEST_F(CylinderRulesTest, ModelWithoutADateInTheTableIsReported)
{
    // A key whose date pointer is null is found but has no date; this shows one message and gives
    // 6351.
    m_table.SetAt("NODATE", nullptr);
    CString model = "NODATE";
    EXPECT_EQ(Alloy("LUXFER", At(1988, 3, 15), model), kAlloy6351);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last(), "Could not determine alloy transition date.");
}

// A missing or invalid date is neither earlier nor later than any date of
// the rules: each rule takes its later alloy, and for the makers that
// changed model by model the model decides (its transition date compares
// false too).
TEST_F(CylinderRulesTest, AMissingOrInvalidDateComparesNeitherEarlierNorLater)
{
    for (const COleDateTime& made :
         {WithStatus(COleDateTime::invalid), WithStatus(COleDateTime::null)})
    {
        for (const char* maker : {"WALTER KIDDE", "CATALINA", "CLIFF-IMPACT", "CIG GAS CYLINDERS",
                                  "ACME", "SCI", "HY-MARK"})
        {
            SCOPED_TRACE(maker);
            // Every maker rule gives 6061 for such a date, the rule for unknown makers included.
            EXPECT_EQ(Alloy(maker, made), kAlloy6061);
        }
        for (const char* model : {"S30", "S808", "NOT-LISTED"})
        {
            SCOPED_TRACE(model);
            CString typed = model;
            // Typed models, listed or not, all give 6061.
            EXPECT_EQ(Alloy("LUXFER", made, typed), kAlloy6061);
        }
        // No model: the inspector is asked; no answer gives 6351.
        ModelQuestion chosen(CString("S30"));
        // With a blank model the handler is still asked, and the code it chooses then gives 6061
        // like a typed one.
        EXPECT_EQ(Alloy("SCOTT", made), kAlloy6061);
        EXPECT_EQ(chosen.Asked(), 1);
    }
    ModelQuestion declined(std::nullopt);
    // A decline gives 6351 even with an invalid date, so the no-answer result does not depend on
    // the date.
    EXPECT_EQ(Alloy("DACOR", WithStatus(COleDateTime::invalid)), kAlloy6351);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST(CylinderRulesNamesTest, AlloyNamesAndThreadSpans)
{
    // Codes outside the defined ones, 4 and -1 here, get an empty name and a span of 2, the same
    // span as 6351 and the undetermined code. Both 6061 codes share the name and a span of 3.
    const std::tuple<int, const char*, int> cases[] = {
        {kAlloyNotDetermined, "Unknown", 2},
        {kAlloy6061, "6061", 3},
        {kAlloy6351, "6351", 2},
        {kAlloy6061Window, "6061", 3},
        {4, "", 2},
        {-1, "", 2},
    };
    for (const auto& [code, name, span] : cases)
    {
        EXPECT_EQ(GetAlloyName(code), name) << code;
        EXPECT_EQ(GetMinimumThreadSpan(code), span) << code;
    }
}

} // namespace
