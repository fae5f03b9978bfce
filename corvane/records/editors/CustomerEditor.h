#pragma once
// The customer editor page: lists the active customers with every field
// editable in place, adds one, saves a changed row, deletes (hides) one
// after asking, and merges duplicates.

#include "records/editors/HtmlEditorPage.h"

class CustomerEditor : public HtmlEditorPage
{
public:
    static constexpr const char* kListArea = "customerList";
    static constexpr const char* kOpenFailedMessage = "Could not open customer records table.";
    // A customer's name names its folder of inspection files, so the
    // inspection header refuses these characters in it: the editor refuses
    // them too rather than store a name no inspection can take.
    static constexpr const char* kSpecialCharacters = "~`!@\"#'$%^&*()\\/?+=|";
    static constexpr const char* kSpecialCharactersMessage =
        "Please don't use any special characters '~`!@\"#'$%^&*()\\/?+=|' in customer names.";

    CustomerEditor(HtmlPage& page, CDatabaseConnection* connection);

protected:
    CString BuildList() override;
    CString BuildAddForm() override;
    const char* ListModeText() const override;
    const char* AddModeText() const override;
    int MergeKind() const override { return 0; }
    void OnAddNewForm() override;
    void OnUpdate(const CString& idText) override;
    void OnDelete(const CString& idText) override;

private:
    // False, after saying so, for a name with a special character.
    static bool IsNameAccepted(const CString& name);
};
