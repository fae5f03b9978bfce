/*
 * A browserless page that keeps the markup written into each known area, keyed by element id.
 * Writes to ids that were not named at construction are refused. Every accepted write rescans all
 * areas and rebuilds the map of text inputs from their VALUE attributes. Values entered through
 * Type therefore last only until the next write. GetValue and Type work on that map, while
 * ButtonValues and Click let a test press the row buttons the markup shows.
 */
#include "editors/tests/FakeHtmlPage.h"

#include <regex>

namespace
{

// A single left-to-right pass. "&amp;lt;" becomes "&lt;", not "<", because the pass moves past the
// "&amp;" it replaced before looking further.
std::string Unescape(const std::string& text)
{
    static const std::pair<const char*, const char*> references[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    std::string out;
    for (std::size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        for (const auto& [reference, character] : references)
        {
            const std::string ref = reference;
            if (text.compare(i, ref.size(), ref) == 0)
            {
                out += character;
                i += ref.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

} // namespace

FakeHtmlPage::FakeHtmlPage(std::vector<std::string> areas)
{
    // Each area starts as an empty entry, so Area returns "" for it until something is written
    // there.
    for (auto& area : areas)
        m_areas[area];
}

bool FakeHtmlPage::SetInnerHtml(const CString& id, const CString& markup)
{
    auto it = m_areas.find(id.GetString());
    if (it == m_areas.end())
        return false;
    // Each write replaces the area's markup entirely, and its name is recorded for tests that
    // check the order of writes.
    it->second = markup.GetString();
    m_writes.push_back(it->first);
    ParseInputs();
    return true;
}

bool FakeHtmlPage::GetValue(const CString& id, CString& value)
{
    auto it = m_inputs.find(id.GetString());
    if (it == m_inputs.end())
        return false;
    value = it->second.c_str();
    return true;
}

std::string FakeHtmlPage::Area(const std::string& id) const
{
    auto it = m_areas.find(id);
    return it == m_areas.end() ? std::string() : it->second;
}

bool FakeHtmlPage::Type(const std::string& id, const std::string& value)
{
    auto it = m_inputs.find(id);
    if (it == m_inputs.end())
        return false;
    it->second = value;
    return true;
}

void FakeHtmlPage::ParseInputs()
{
    // A text input's value is what its VALUE attribute says, up to the
    // closing quote: a quote inside a value would end it early here as in
    // a browser.
    static const std::regex input(R"(<INPUT ([^>]*)>)");
    static const std::regex id(R"(ID=([^ >]+))");
    static const std::regex value("VALUE=\"([^\"]*)\"");
    // Rebuilding from scratch drops every value given through Type, and every input no longer
    // present in any area.
    m_inputs.clear();
    for (const auto& [name, markup] : m_areas)
    {
        for (std::sregex_iterator it(markup.begin(), markup.end(), input), end; it != end; ++it)
        {
            const std::string attributes = (*it)[1];
            // TYPE, ID and VALUE are matched in the unquoted uppercase form the markup uses. An
            // input of any other type is ignored.
            if (attributes.find("TYPE=text") == std::string::npos)
                continue;
            std::smatch idMatch;
            if (!std::regex_search(attributes, idMatch, id))
                continue;
            std::smatch valueMatch;
            // An input without a VALUE attribute reads as "". If two areas hold the same id, the
            // area whose name sorts later wins.
            m_inputs[idMatch[1]] =
                std::regex_search(attributes, valueMatch, value) ? Unescape(valueMatch[1]) : "";
        }
    }
}

std::vector<std::string> FakeHtmlPage::ButtonValues(const std::string& id) const
{
    std::vector<std::string> values;
    // The id is placed into the pattern as-is, and the button's ID must be followed by exactly one
    // space and a numeric VALUE.
    const std::regex button("ID=" + id + " VALUE=([0-9]+)");
    for (const auto& [name, markup] : m_areas)
        for (std::sregex_iterator it(markup.begin(), markup.end(), button), end; it != end; ++it)
            values.push_back((*it)[1]);
    return values;
}

// Builds the click record an editor receives. The value defaults to empty and the click is outside
// a form unless stated.
HtmlClick Click(const char* id, const std::string& value, bool inForm)
{
    HtmlClick click;
    click.m_strID = id;
    click.m_strValue = value.c_str();
    click.m_bInForm = inForm;
    return click;
}
