#pragma once
// The undo history of one layout page: its steps oldest first and the redo
// position (the first undone step, or none).

#include "server/UndoStep.h"

#include <memory>
#include <vector>

class CUndoHistory
{
public:
    void Clear();
    // Discards the undone steps and, at `maxSteps` (at least 1), the
    // oldest; appends a new step.
    void BeginStep(int kind, int maxSteps);
    // Into the last step; an object inside a group or table is recorded as
    // its top owner, changed.
    void AddAction(CTlObjList* list, CTlObj* object, int kind);
    int GetUndoCount() const;
    int GetRedoCount() const;
    void Undo(int steps);
    void Redo(int steps);
    void ReplaceObject(CTlObj* from, CTlObj* to, const CUndoAction* except = nullptr);
    int GetStepCount() const { return static_cast<int>(m_steps.size()); }

private:
    std::vector<std::unique_ptr<CUndoStep>> m_steps;
    // Index of the first undone step; size() when none is undone.
    size_t m_nRedo = 0;
};
