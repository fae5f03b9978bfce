/*
 * Keeps a document's owned pages in order with a current index and the highest number seen, and
 * moves them between two forms. One is a single archive stream: a count, four reserved dwords,
 * then each page's number string and record. The other is one byte stream per page, named by its
 * number. Every load starts from an empty list and calls Reset when nothing was read, so an empty
 * load still leaves one page.
 */
#include "server/LayoutPageList.h"

#include "base/Archive.h"
#include "base/MemFile.h"
#include "objects/RecordIo.h"

#include <cstdlib>

void CLayoutPageList::Reset()
{
    m_pages.clear();
    m_pages.push_back(std::make_unique<CLayoutPage>(1));
    m_nCurrent = 0;
    m_nNextNumber = 1;
}

void CLayoutPageList::Append(std::unique_ptr<CLayoutPage> page)
{
    // m_nNextNumber holds the largest number appended, not one past it; appending pages 3 then 2
    // leaves 3.
    m_nNextNumber = std::max(m_nNextNumber, page->GetNumber());
    m_pages.push_back(std::move(page));
}

void CLayoutPageList::SelectPage(const CString& name)
{
    if (m_pages.empty())
    {
        Reset();
        return;
    }
    m_nCurrent = 0;
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->GetName() == name)
        {
            m_nCurrent = i;
            return;
        }
}

void CLayoutPageList::Serialize(CArchive& ar, bool currentOnly)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        // The count must match the records that follow, so with currentOnly it is 1 and only the
        // current page is written.
        const DWORD count = currentOnly ? 1 : static_cast<DWORD>(m_pages.size());
        ar << count << DWORD{0} << DWORD{0} << DWORD{0} << DWORD{0};
        for (size_t i = 0; i < m_pages.size(); ++i)
        {
            if (currentOnly && i != m_nCurrent)
                continue;
            CString number;
            number.Format("%d", m_pages[i]->GetNumber());
            ar << number;
            m_pages[i]->Serialize(ar);
        }
        return;
    }
    m_pages.clear();
    m_nCurrent = 0;
    m_nNextNumber = 1;
    const DWORD count = LoadDword(ar);
    // Every page record is far longer than this: a count the stream cannot
    // hold is refused before anything is made.
    ar.RequireAvailable(count, 16);
    for (int i = 0; i < 4; ++i)
        LoadDword(ar);
    for (DWORD i = 0; i < count; ++i)
    {
        CString number;
        ar >> number;
        // The number string written before each record names the page; atoi gives 0 when it is not
        // a number.
        auto page = std::make_unique<CLayoutPage>(std::atoi(number.GetString()));
        page->Serialize(ar);
        Append(std::move(page));
    }
    if (m_pages.empty())
        Reset();
}

void CLayoutPageList::LoadFromStreams(
    const std::vector<std::pair<CString, std::vector<BYTE>>>& streams)
{
    m_pages.clear();
    m_nCurrent = 0;
    m_nNextNumber = 1;
    for (const auto& [name, bytes] : streams)
    {
        auto page = std::make_unique<CLayoutPage>(std::atoi(name.GetString()));
        // An empty stream still adds a page, with the constructor's defaults.
        if (!bytes.empty())
        {
            // The archive reads from a copy of the bytes that lives until the end of this block.
            std::vector<BYTE> copy(bytes);
            CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
            CArchive ar(&file, CArchive::load, 4096);
            ar.SetStringRule(CArchive::StringRule::older);
            page->Serialize(ar);
        }
        page->SetNumber(std::atoi(name.GetString()));
        Append(std::move(page));
    }
    if (m_pages.empty())
        Reset();
}

std::vector<std::pair<CString, std::vector<BYTE>>> CLayoutPageList::SaveToStorage()
{
    std::vector<std::pair<CString, std::vector<BYTE>>> streams;
    for (const auto& page : m_pages)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store, 4096);
            ar.SetStringRule(CArchive::StringRule::older);
            page->Serialize(ar);
            ar.Close();
        }
        CString name;
        name.Format("%d", page->GetNumber());
        streams.emplace_back(name,
                             std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength()));
    }
    return streams;
}

int CLayoutPageList::CountAnswering(int code) const
{
    int count = 0;
    for (const auto& page : m_pages)
        for (CTlObj* object : page->m_objects)
            if (object->QueryState(code) != 0)
                ++count;
    return count;
}
