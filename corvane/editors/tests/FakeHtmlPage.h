#pragma once
// An editor page without a browser: it holds the markup put into each area
// of the shell and finds the text inputs in it, with their values read out
// of the VALUE attributes the way a browser would (character references
// undone). A test types into an input and clicks as a user would.

#include "editors/HtmlPage.h"

#include <map>
#include <string>
#include <vector>

class FakeHtmlPage : public HtmlPage
{
public:
    // The element ids the page's shell has (its areas).
    explicit FakeHtmlPage(std::vector<std::string> areas);

    bool SetInnerHtml(const CString& id, const CString& markup) override;
    bool GetValue(const CString& id, CString& value) override;

    // The markup of an area ("" when nothing was written there).
    std::string Area(const std::string& id) const;
    // Types into an input; false when the page shows no such input.
    bool Type(const std::string& id, const std::string& value);
    bool HasInput(const std::string& id) const { return m_inputs.count(id) != 0; }
    // The values of the VALUE attributes of the row buttons of that id.
    std::vector<std::string> ButtonValues(const std::string& id) const;

    // Every write, in order, as "area" names.
    std::vector<std::string> m_writes;

private:
    void ParseInputs();

    std::map<std::string, std::string> m_areas;
    std::map<std::string, std::string> m_inputs;
};

HtmlClick Click(const char* id, const std::string& value = "", bool inForm = false);
