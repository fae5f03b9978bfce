#include "server/TlDoc.h"

#include "objects/BitmapObj.h"
#include "objects/GrpObj.h"
#include "objects/ImageObj.h"
#include "objects/TableObj.h"
#include "server/TlDocObjects.h"

#include <filesystem>
#include <fstream>

namespace
{
using tldoc::Collect;
using tldoc::kStateMergeBound;

// The kinds of undo step the document begins.
constexpr int kStepPictureGrade = 1204;
constexpr int kStepMove = 1;

// Finds the list under `list` (itself or, depth first, a member list)
// that holds `object`; `after` gets the objects that follow it there.
bool ObjectsAfterIn(CTlObjList& list, const CTlObj* object, std::vector<CTlObj*>& after)
{
    const int at = list.Find(object);
    if (at >= 0)
    {
        for (int i = at + 1; i < list.GetCount(); ++i)
            after.push_back(list.GetAt(i));
        return true;
    }
    for (CTlObj* each : list)
        if (CTlObjList* members = each->GetMembers())
            if (ObjectsAfterIn(*members, object, after))
                return true;
    return false;
}

// Unbinds the object and every member of it: a group or table answers for
// its members, so they must not keep the binding it drops.
void DropBindings(CTlObj& object)
{
    object.m_nMergeField = 0;
    if (auto* group = dynamic_cast<CGrpObj*>(&object))
        for (CTlObj* member : group->m_members)
            DropBindings(*member);
    if (auto* table = dynamic_cast<CTableObj*>(&object))
        for (const auto& cell : table->GetCells())
            if (cell->m_pContent)
                DropBindings(*cell->m_pContent);
}
} // namespace

// --- Merge ------------------------------------------------------------------------

BOOL CTlDoc::ReopenDatabase(const CString* path)
{
    if (!m_merge.HasBindings())
        return FALSE;
    const CString file = path != nullptr ? *path : CDBMerge::GetDefaultDatabasePath();
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file.ToUtf8(), ec))
        in.open(file.ToUtf8(), std::ios::binary);
    if (!in.is_open())
    {
        ResetMergeBindings(false);
        return FALSE;
    }
    return TRUE;
}

void CTlDoc::RefreshMergeTexts(bool names, bool keep)
{
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
    {
        if (!object->IsBound())
            continue;
        const int field = object->m_nMergeField - 1;
        if (m_merge.HasBindings() && names)
        {
            // The object names its field by its caption, or keeps the one it
            // has; the merge data learns a binding it lacks.
            const CString text = object->GetText();
            for (int i = 0; i < GetMergeFieldCount(); ++i)
                if (text == m_merge.GetFieldNameCaption({i}))
                    object->m_nMergeField = i + 1;
            if (!keep && !m_merge.HasBinding(object->m_nMergeField - 1))
                m_merge.AddBinding(object->m_nMergeField - 1);
        }
        else if (keep)
        {
            object->m_nMergeField = 0;
        }
        else
        {
            m_merge.RemoveBinding(field);
        }
    }
}

void CTlDoc::ResetMergeBindings(bool remove)
{
    for (int p = 0; p < m_pages.GetCount(); ++p)
    {
        CLayoutPage& page = m_pages.GetAt(p);
        // Undo steps may name the objects about to go.
        page.m_undo.Clear();
        std::vector<CTlObj*> kept;
        for (CTlObj* object : page.m_objects.ReleaseAll())
        {
            if (object->QueryState(kStateMergeBound) != 0)
            {
                // A placeholder stands for its field alone and goes with it.
                if (remove &&
                    object->GetText() == m_merge.GetFieldNameCaption({object->m_nMergeField - 1}))
                {
                    std::unique_ptr<CTlObj> placeholder(object);
                    continue;
                }
                DropBindings(*object);
            }
            kept.push_back(object);
        }
        for (CTlObj* object : kept)
            page.m_objects.AddTail(object);
    }
    m_merge.Clear();
}

CString CTlDoc::GetMergeFieldText(int field, BOOL names) const
{
    return names ? m_merge.GetFieldNameCaption({field}) : m_merge.GetFieldDataCaption({field});
}

void CTlDoc::UpdateObjectViews(CTlObj* object, int hint)
{
    if (m_onObjectChanged)
        m_onObjectChanged(object, hint);
}

std::vector<CTlObj*> CTlDoc::GetObjectsAfter(const CTlObj* object)
{
    std::vector<CTlObj*> after;
    for (int i = 0; i < m_pages.GetCount(); ++i)
        if (ObjectsAfterIn(m_pages.GetAt(i).m_objects, object, after))
            break;
    return after;
}

void CTlDoc::FillMergeFields(bool names, bool keep)
{
    // Clearing forgets only the run-time value: a barcode's stored data
    // must survive the fill, or the next save would lose it.
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
        if (object->QueryState(kStateMergeBound) != 0)
        {
            if (!keep)
                object->ClearValue();
            object->FillFromMergeField(*this, names ? TRUE : FALSE);
        }
}

CTlObj* CTlDoc::FindObjectInGroups(CTlObjList& list, int code, CTlObj* after, bool descend,
                                   bool* atTopLevel)
{
    std::vector<CTlObj*> all;
    Collect(list, descend, all);
    if (atTopLevel != nullptr)
    {
        *atTopLevel = false;
        for (CTlObj* object : list)
            if (object == after)
                *atTopLevel = true;
    }
    size_t start = 0;
    if (after != nullptr)
    {
        const auto found = std::find(all.begin(), all.end(), after);
        if (found == all.end())
            return nullptr;
        start = static_cast<size_t>(found - all.begin()) + 1;
    }
    for (size_t i = start; i < all.size(); ++i)
        if (all[i]->QueryState(code) != 0)
            return all[i];
    return nullptr;
}

void CTlDoc::MoveAllObjects(int dx, int dy)
{
    const CTlObjList& page = m_pages.GetCurrent().m_objects;
    MoveObjects(std::vector<CTlObj*>(page.begin(), page.end()), dx, dy);
}

void CTlDoc::MoveObjects(const std::vector<CTlObj*>& objects, int dx, int dy)
{
    // One step: undoing it puts every object back.
    for (CTlObj* object : objects)
    {
        RecordUndo(object, CUndoAction::kMoved, kStepMove);
        object->MoveBy(dx, dy);
    }
    EndUndoStep();
    m_bModified = true;
}

BOOL CTlDoc::DoObjectCommand(CTlObj* object, UINT id)
{
    auto* image = dynamic_cast<CImageObj*>(object);
    if (image == nullptr || m_pages.GetCurrent().m_objects.Find(object) < 0)
        return FALSE;
    // The object is copied into the step just before it changes; a command
    // that changes nothing leaves no step.
    const int step = id == CImageObj::kMonoSettings ? static_cast<int>(id) : kStepPictureGrade;
    const BOOL done =
        image->DoCommand(id, [&] { RecordUndo(object, CUndoAction::kChanged, step); });
    EndUndoStep();
    if (done)
    {
        m_bModified = true;
        UpdateObjectViews(object);
    }
    return done;
}

void CTlDoc::OnEditUndo()
{
    if (!CanUndo())
        return;
    m_pages.GetCurrent().m_undo.Undo(1);
    m_bModified = true;
    UpdateObjectViews(nullptr, kHintLayout);
}

void CTlDoc::OnEditRedo()
{
    if (!CanRedo())
        return;
    m_pages.GetCurrent().m_undo.Redo(1);
    m_bModified = true;
    UpdateObjectViews(nullptr, kHintLayout);
}

void CTlDoc::RecordUndo(CTlObj* object, int kind, int stepKind)
{
    CUndoHistory& history = m_pages.GetCurrent().m_undo;
    if (m_nUndoLatch < 0)
    {
        history.BeginStep(stepKind, m_nUndoMax);
        m_nUndoLatch = 0;
    }
    history.AddAction(&m_pages.GetCurrent().m_objects, object, kind);
}
