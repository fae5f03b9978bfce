#pragma once
// What the label document's files share about its objects; private to this
// folder, so that the unity build, which batches those files into one unit,
// meets each definition once.

#include "objects/GrpObj.h"
#include "objects/TableObj.h"
#include "objects/TlObjList.h"

#include <vector>

namespace tldoc
{
constexpr int kStateMergeBound = 15;

// Objects of `list` in document order; with `descend` the members of groups
// and tables stand in place of their owner.
inline void Collect(CTlObjList& list, bool descend, std::vector<CTlObj*>& out)
{
    for (CTlObj* object : list)
    {
        if (descend)
        {
            if (auto* group = dynamic_cast<CGrpObj*>(object))
            {
                Collect(group->m_members, true, out);
                continue;
            }
            if (auto* table = dynamic_cast<CTableObj*>(object))
            {
                for (const auto& cell : table->GetCells())
                    if (cell->m_pContent)
                        out.push_back(cell->m_pContent.get());
                continue;
            }
        }
        out.push_back(object);
    }
}
} // namespace tldoc
