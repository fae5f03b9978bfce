/*
 * Writes values and subkeys straight into the referenced RegKeyNode, which the wrapper does not
 * own; every name passes through NameOrEmpty and each setter builds the byte layout of its type.
 */
#include "registry/SyntheticKey.h"

#include "registry/RegKeyNode.h"
#include "registry/Registry.h"

void SyntheticKey::SetString(const char* name, const CString& value)
{
    std::vector<BYTE> data(value.str().begin(), value.str().end());
    // The string's bytes get a terminating zero before code-page conversion.
    data.push_back(0);
    m_node.SetValue(NameOrEmpty(name), REG_SZ,
                    RegKeyNode::DataFromCodePage(REG_SZ, std::move(data)));
}

void SyntheticKey::SetDword(const char* name, DWORD value)
{
    std::vector<BYTE> data;
    // Little-endian order: 0x12345678 is stored as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8)
        data.push_back(static_cast<BYTE>((value >> shift) & 0xFF));
    m_node.SetValue(NameOrEmpty(name), REG_DWORD, std::move(data));
}

void SyntheticKey::SetBinary(const char* name, const std::vector<BYTE>& data)
{
    // Binary data is stored as given, without code-page conversion.
    m_node.SetValue(NameOrEmpty(name), REG_BINARY, data);
}

void SyntheticKey::SetValue(const char* name, DWORD type, const std::vector<BYTE>& data)
{
    m_node.SetValue(NameOrEmpty(name), type, RegKeyNode::DataFromCodePage(type, data));
}

SyntheticKey SyntheticKey::AddSubkey(const char* name)
{
    std::vector<std::string> names;
    RegKeyNode* node = &m_node;
    // Each backslash-separated part is added or found below the previous one and the deepest key
    // is returned; if SplitPath fails, this key itself is returned.
    if (RegKeyNode::SplitPath(NameOrEmpty(name), names))
        for (const std::string& part : names)
            node = node->AddChild(part).get();
    return SyntheticKey(*node);
}
