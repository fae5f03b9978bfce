#pragma once
// The inspector editor page: lists the active inspectors with their PSI
// numbers, adds one, saves a changed PSI number (the name is not edited
// here), deletes (hides) one after asking, and merges duplicates.

#include "records/editors/HtmlEditorPage.h"

class InspectorEditor : public HtmlEditorPage
{
public:
    static constexpr const char* kListArea = "inspectorList";
    static constexpr const char* kRowInputPrefix = "PSIEditControlID_";

    InspectorEditor(HtmlPage& page, CDatabaseConnection* connection);

protected:
    CString BuildList() override;
    CString BuildAddForm() override;
    const char* ListModeText() const override;
    const char* AddModeText() const override;
    int MergeKind() const override { return 1; }
    void OnAddNewForm() override;
    void OnUpdate(const CString& idText) override;
    void OnDelete(const CString& idText) override;
};
