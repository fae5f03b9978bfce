/*
 * A step's actions use the same Apply in both directions, and only the order of the calls differs.
 */
#include "server/UndoStep.h"

BOOL CUndoStep::AddAction(CTlObjList* list, CTlObj* object, int kind)
{
    auto action = std::make_unique<CUndoAction>();
    if (!action->Init(list, object, kind))
        return FALSE;
    m_actions.push_back(std::move(action));
    return TRUE;
}

void CUndoStep::Undo(const std::function<void(CTlObj*, CTlObj*)>& swap)
{
    // Runs last first, so each action finds the list as it left it.
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it)
        (*it)->Apply(swap);
}

void CUndoStep::Redo(const std::function<void(CTlObj*, CTlObj*)>& swap)
{
    for (auto& action : m_actions)
        action->Apply(swap);
}
