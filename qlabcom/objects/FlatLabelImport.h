#pragma once
// The import of older flat label files: the file header, the page records
// with their sheet values, and the object records of each page, read into
// object lists by the objects' own ImportRecord. Every offset, size and
// count is checked against the bytes of the file before it is used; each
// object reads from a file that holds exactly its record. A damaged record
// ends the import there, keeps what was read before it and leaves a
// message; a header that cannot be used refuses the file.

#include "base/String.h"
#include "base/WinTypes.h"
#include "objects/ImportBytes.h"
#include "objects/TlObjList.h"

#include <array>
#include <memory>
#include <vector>

// One imported page: its sheet in label units and its objects.
struct FlatLabelPage
{
    int number = 0;
    // The page record as the objects read it (missing bytes filled in and
    // the file's resolution at byte 106).
    std::array<BYTE, flatimport::kPageRecordSize> record{};
    int paperWidth = 0;
    int paperLength = 0;
    bool continuous = false;
    int marginLeftRight = 0;
    int marginTopBottom = 0;
    COLORREF paperColor = 0xFFFFFF;
    COLORREF inkColor = 0;
    CTlObjList objects;
};

class CFlatLabelImport
{
public:
    static constexpr int kHeaderSize = 98;
    static constexpr WORD kMagic = 0x524F;
    static constexpr int kFirstCompoundVersion = 50;
    // Groups nest no deeper than this in a file we accept.
    static constexpr int kMaxNesting = 16;

    // True when the bytes begin as an older flat label file does.
    static bool IsFlatLabelFile(const BYTE* data, size_t size);
    // The size of a page record's stored part in a file of that version.
    static int PageRecordSize(int version);

    // Reads the pages the header asks for. FALSE (with a message) when the
    // bytes are not a usable flat label file; TRUE otherwise, with a message
    // when a damaged record ended the import early.
    // `sourcePath` names the file the bytes came from: an older fixed date
    // or time takes its value from that file's last change.
    BOOL Read(std::vector<BYTE> bytes, const CString& sourcePath = CString());
    // Reads the file at `path`; FALSE with a message when it cannot be read.
    BOOL ReadFile(const CString& path);

    int GetVersion() const { return m_nVersion; }
    std::vector<std::unique_ptr<FlatLabelPage>>& GetPages() { return m_pages; }
    // Empty when everything was read.
    const CString& GetMessage() const { return m_strMessage; }

private:
    bool ReadPage(size_t at, size_t size,
                  const std::array<BYTE, flatimport::kPageRecordSize>& record);
    // Reads the object records in [at, at + size) into `list`.
    bool ReadObjects(size_t at, size_t size, const BYTE* record, CTlObjList& list, int depth);
    void Damaged(size_t at, const char* what);

    std::vector<BYTE> m_bytes;
    CString m_strSourcePath;
    int m_nVersion = 0;
    int m_nResolution = 0;
    std::vector<std::unique_ptr<FlatLabelPage>> m_pages;
    CString m_strMessage;
};
