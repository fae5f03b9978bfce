#pragma once
// The inspector editor page: lists the active inspectors with their PSI
// numbers, adds one, saves a changed PSI number (the name is not edited
// here), deletes (hides) one after asking, and merges duplicates.

#include "database/core/Inspectors.h"
#include "editors/RecordEditor.h"

class InspectorEditor : public RecordEditor<InspectorEditor>
{
public:
    using RecordEditor::RecordEditor;

    using Recordset = CInspectors;
    static constexpr const char* kWindowTitle = "Inspector Editor";
    static constexpr const char* kListArea = "inspectorList";
    static constexpr const char* kTableClass = "InspectorList";
    static constexpr const char* kCellClass = "InspectorName";
    static constexpr int kMergeKind = 1;
    static constexpr const char* kNoun = "inspector";
    static constexpr const char* kDeleteStatement =
        "UPDATE Inspectors Set IsDeleted = 1 Where ID = ?";
    // A table that cannot be opened adds nothing, without a message.
    static constexpr const char* kOpenFailedMessage = nullptr;
    static constexpr const char* kListModeText =
        "To add a new inspector click on the <STRONG>Add New</STRONG> button on the right. To "
        "update information for a particular inspector, please change the appropriate field "
        "values and click <STRONG>Update</STRONG> button in that row. To delete an inspector "
        "click on the <STRONG>Delete</STRONG> button in that inspectors row.";
    static constexpr const char* kAddModeText =
        "To add a new inspector fill out fields below and click on <STRONG>Add New</STRONG>. "
        "If you don't have PSI Inspector number you can leave that field blank.";

    // The name is shown, not edited: only the PSI number saves from a row.
    static constexpr RecordField<CInspectors> kFields[] = {
        {"<STRONG>Name</STRONG>", "<STRONG>Name</STRONG>", "Name", nullptr,
         &CInspectors::m_strName},
        {"<STRONG>PSI Inspector Number</STRONG>", "<STRONG>PSI Inspector Number</STRONG>",
         "PSIEditControlID", "PSIEditControlID_", &CInspectors::m_strPSIInspectorNumber},
    };
};
