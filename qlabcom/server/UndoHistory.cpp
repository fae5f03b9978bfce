/*
 * Keeps a page's steps in a vector, with m_nRedo splitting done steps from undone ones. Undo walks
 * the index down and Redo walks it up. Beginning a new step drops everything past m_nRedo, so redo
 * is lost as soon as a new edit is recorded.
 */
#include "server/UndoHistory.h"

#include "objects/TlObj.h"

void CUndoHistory::Clear()
{
    m_steps.clear();
    m_nRedo = 0;
}

void CUndoHistory::BeginStep(int kind, int maxSteps)
{
    // Drops the undone steps first. With maxSteps 3 and three done steps, the oldest is erased
    // before the new one is added, keeping three.
    m_steps.resize(m_nRedo);
    if (static_cast<int>(m_steps.size()) >= std::max(1, maxSteps))
        m_steps.erase(m_steps.begin());
    m_steps.push_back(std::make_unique<CUndoStep>(kind));
    m_nRedo = m_steps.size();
}

void CUndoHistory::AddAction(CTlObjList* list, CTlObj* object, int kind)
{
    // Actions recorded before any BeginStep are dropped.
    if (m_steps.empty() || object == nullptr)
        return;
    if (CTlObj* top = object->GetTopOwner(); top != nullptr && top != object)
    {
        object = top;
        if (kind != CUndoAction::kChangedNotify)
            kind = CUndoAction::kChanged;
    }
    m_steps.back()->AddAction(list, object, kind);
    if (kind == CUndoAction::kChangedNotify)
        object->m_bChanged = 0;
}

int CUndoHistory::GetUndoCount() const
{
    return static_cast<int>(m_nRedo);
}

int CUndoHistory::GetRedoCount() const
{
    return static_cast<int>(m_steps.size() - m_nRedo);
}

void CUndoHistory::Undo(int steps)
{
    // When an action exchanges an object with its copy, every action in the history whose held
    // object is the old pointer is pointed at the new one.
    auto swap = [this](CTlObj* from, CTlObj* to) { ReplaceObject(from, to); };
    for (int i = 0; i < steps && m_nRedo > 0; ++i)
    {
        --m_nRedo;
        m_steps[m_nRedo]->Undo(swap);
    }
}

void CUndoHistory::Redo(int steps)
{
    auto swap = [this](CTlObj* from, CTlObj* to) { ReplaceObject(from, to); };
    for (int i = 0; i < steps && m_nRedo < m_steps.size(); ++i)
    {
        m_steps[m_nRedo]->Redo(swap);
        ++m_nRedo;
    }
}

void CUndoHistory::ReplaceObject(CTlObj* from, CTlObj* to, const CUndoAction* except)
{
    for (auto& step : m_steps)
        for (auto& action : step->GetActions())
        {
            if (action.get() == except)
                return;
            action->ReplaceObject(from, to);
        }
}
