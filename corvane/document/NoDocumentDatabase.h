#pragma once
// The database of a program that has none open: closed, and every step of
// the document succeeds without doing anything.

#include "document/IDocumentDatabase.h"

class CNoDocumentDatabase : public IDocumentDatabase
{
public:
    bool IsOpen() const override { return false; }
    bool WriteDatabaseRecords(CCorvaneDoc&, LPCTSTR, int, int, int, int, bool) override
    {
        return true;
    }
    bool LoadShopInfo(CCorvaneDoc&) override { return false; }
    bool FindPSIInspectorNumber(const CString&, CString&) override { return false; }
    int SaveDataFile(CMemFile&, ULONGLONG, int) override { return 0; }
    bool FindInspectionFile(int, CInspectionFileInfo&) override { return false; }
    bool LoadDataFile(int, CMemFile&) override { return false; }
    bool GetShopRIN(CString&) override { return false; }
};
