#pragma once
// The actions of one user operation, undone last first and redone first
// first.

#include "server/UndoAction.h"

#include <memory>
#include <vector>

class CUndoStep
{
public:
    explicit CUndoStep(int kind) : m_nKind(kind) {}

    BOOL AddAction(CTlObjList* list, CTlObj* object, int kind);
    void Undo(const std::function<void(CTlObj*, CTlObj*)>& swap);
    void Redo(const std::function<void(CTlObj*, CTlObj*)>& swap);
    int GetKind() const { return m_nKind; }
    const std::vector<std::unique_ptr<CUndoAction>>& GetActions() const { return m_actions; }

private:
    std::vector<std::unique_ptr<CUndoAction>> m_actions;
    int m_nKind;
};
