#pragma once
// Label files: an OLE compound file whose "Contents" stream holds the label
// document's archive (magic, version 0x0420, merge-field names, merge flag,
// current page, the pages, the embedded items) beside the summary
// information stream. This writer and reader cover labels without merge
// bindings or embedded items, which is what the shipped templates are; the
// label document takes them over with its own parts.

#include "base/String.h"
#include "templates/LabelPage.h"

#include <memory>
#include <vector>

class LabelFile
{
public:
    static constexpr WORD kMagic = 0x544C;
    static constexpr WORD kVersion = 0x0420;

    std::vector<std::unique_ptr<LabelPage>> m_pages;
    CString m_strCurrentPage = "Sheet1";

    // The "Contents" stream's bytes.
    std::vector<BYTE> WriteContents() const;
    void ReadContents(const std::vector<BYTE>& bytes);

    // Writes the compound file; false with `error` set on failure.
    bool Save(const CString& path, CString& error) const;
    // Reads the compound file's "Contents"; false with `error` set when the
    // file is not a label file or its contents are damaged.
    bool Load(const CString& path, CString& error);
};
