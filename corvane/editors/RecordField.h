#pragma once
// One field of the records an editor page lists: its column heading in the
// list, its label and input on the add form, where the record keeps it, and
// whether the list lets it be edited in place (a field the list only shows,
// as the inspector's name, has no row inputs).

#include "base/String.h"

template <class Recordset> struct RecordField
{
    const char* listLabel;
    const char* addLabel;
    const char* addInputID;
    // A row's input is this prefix and the row's id; nullptr for a field
    // the list only shows.
    const char* listInputPrefix;
    CString Recordset::*member;
};
