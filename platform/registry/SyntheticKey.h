#pragma once
// What a machine-key provider fills: the values and subkeys of one key
// synthesized at run time (see RegisterMachineKeyProvider).

#include "base/String.h"

#include <vector>

class RegKeyNode;

class SyntheticKey
{
public:
    explicit SyntheticKey(RegKeyNode& node) : m_node(node) {}

    void SetString(const char* name, const CString& value);
    void SetDword(const char* name, DWORD value);
    void SetBinary(const char* name, const std::vector<BYTE>& data);
    void SetValue(const char* name, DWORD type, const std::vector<BYTE>& data);
    // Adds (or finds) a subkey; names with a backslash make a path of keys.
    SyntheticKey AddSubkey(const char* name);

private:
    RegKeyNode& m_node;
};
