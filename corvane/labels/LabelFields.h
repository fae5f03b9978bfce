#pragma once
// The fields of a label open in the label server, as a label fills them:
// its text objects by name, its barcodes and pictures by index. A picture
// the server refuses is a failure that is kept (the first one, for the user)
// while the label goes on being filled; a call the server fails throws
// COleDispatchException, which ends the filling.

#include "base/String.h"

class COleDispatchDriver;

class CLabelFields
{
public:
    explicit CLabelFields(COleDispatchDriver& label) : m_label(label) {}
    CLabelFields(const CLabelFields&) = delete;
    CLabelFields& operator=(const CLabelFields&) = delete;

    // The text object named `field` gets `text`; a template without it is
    // left as it is, and so is a line the server does not change.
    void SetText(const char* field, const CString& text);
    // A template without barcode `index` answers FALSE, which is no failure:
    // the label then has no barcode there. Data the barcode refuses answers
    // FALSE as well; the server then refuses to print the label, which the
    // print tells (CLabelServerClient).
    void SetBarcode(long index, const CString& data);
    // Picture `index` is loaded from the file at `path`.
    void ReplacePicture(long index, const CString& path);

    // Keeps `reason` unless an earlier failure is kept already.
    void Failed(const CString& reason);
    // The first failure; empty when none.
    const CString& GetFailure() const { return m_strFailure; }

private:
    COleDispatchDriver& m_label;
    CString m_strFailure;
};
