/*
 * Keeps one hydro test's sample nodes as owned pointers in the array's m_data, deleting any node
 * that is replaced or removed. Storing writes the version, the count and each node as a tagged
 * object. Loading empties the list first, then rebuilds it node by node through ReadNode, and
 * leaves it empty again if anything throws. FormatDataDump turns the non-empty nodes into
 * comma-separated text, and WriteDataDump saves that text to a file.
 */
#include "hydro/records/HydroAcqSingleData.h"

#include "base/File.h"

#include <charconv>

IMPLEMENT_SERIAL(CHydroAcqSingleData, CObArray, CHydroAcqSingleData::kVersion | VERSIONABLE_SCHEMA)

namespace
{
// Every stored node is at least a two-byte tag.
constexpr UINT kMinTaggedObjectSize = 2;
constexpr const char* kDumpHeader = "Time,Pressure,Expansion,Stability\n";

// A number with `decimals` places and a point, whatever the user's locale:
// the file is read back with the point.
void AppendFixed(CString& text, double value, int decimals)
{
    // 400 characters hold any double in fixed notation with 0 or 1 decimals: the largest has 309
    // integer digits, plus a sign, a point and a decimal. If conversion still fails, nothing is
    // appended.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error == std::errc())
        text.Append(buffer, static_cast<int>(end - buffer));
}
} // namespace

CHydroAcqSingleData::~CHydroAcqSingleData()
{
    RemoveAll();
}

void CHydroAcqSingleData::SetAtGrow(INT_PTR index, CHydroAcqSingleDataNode* node)
{
    SetAtGrow(index, std::unique_ptr<CHydroAcqSingleDataNode>(node));
}

void CHydroAcqSingleData::SetAtGrow(INT_PTR index, std::unique_ptr<CHydroAcqSingleDataNode> node)
{
    if (index < 0)
        return;
    // The old pointer is taken before SetAtGrow, which may reallocate m_data.
    CObject* replaced = index < GetSize() ? m_data[static_cast<size_t>(index)] : nullptr;
    CObArray::SetAtGrow(index, node.get());
    // Comparing with the released pointer keeps a node stored again at its own index from being
    // deleted.
    if (replaced != node.release())
        delete replaced;
}

INT_PTR CHydroAcqSingleData::Add(std::unique_ptr<CHydroAcqSingleDataNode> node)
{
    // If Add throws, `node` still owns the pointer and frees it; ownership passes only after the
    // append succeeds.
    const INT_PTR index = CObArray::Add(node.get());
    (void)node.release();
    return index;
}

CHydroAcqSingleDataNode* CHydroAcqSingleData::GetAt(INT_PTR index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return static_cast<CHydroAcqSingleDataNode*>(m_data[static_cast<size_t>(index)]);
}

void CHydroAcqSingleData::RemoveAll()
{
    // The base RemoveAll only drops pointers, so the nodes are deleted here first.
    for (CObject* node : m_data)
        delete node;
    CObArray::RemoveAll();
}

void CHydroAcqSingleData::Copy(const CHydroAcqSingleData& other)
{
    if (&other == this)
        return;
    RemoveAll();
    m_data.reserve(other.m_data.size());
    for (INT_PTR i = 0; i < other.GetSize(); ++i)
    {
        const CHydroAcqSingleDataNode* node = other.GetAt(i);
        // An empty slot is added as null, so every copied node keeps its index.
        Add(node != nullptr ? std::make_unique<CHydroAcqSingleDataNode>(*node) : nullptr);
    }
}

void CHydroAcqSingleData::MoveFrom(CHydroAcqSingleData& other)
{
    if (&other == this)
        return;
    RemoveAll();
    // After RemoveAll our vector is empty, so the swap leaves `other` empty.
    m_data.swap(other.m_data);
}

void CHydroAcqSingleData::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << kVersion;
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (CObject* node : m_data)
            ar.WriteObject(node);
        return;
    }
    // Clearing first keeps loaded nodes from mixing with the old ones.
    RemoveAll();
    try
    {
        int version = 0; // every version holds the same fields
        ar >> version;
        // Each node needs at least two bytes, so a count larger than the remaining bytes allow is
        // refused before any node is read.
        const DWORD_PTR count = ar.ReadCheckedCount(kMinTaggedObjectSize);
        // Grows as nodes arrive rather than by the stored count.
        for (DWORD_PTR i = 0; i < count; ++i)
            Add(ReadNode(ar));
    }
    catch (...)
    {
        // Nodes read before the failure are freed so the list ends empty.
        RemoveAll();
        throw;
    }
}

std::unique_ptr<CHydroAcqSingleDataNode> CHydroAcqSingleData::ReadNode(CArchive& ar)
{
    UINT schema = 0;
    DWORD objectTag = 0;
    CRuntimeClass* runtimeClass =
        ar.ReadClass(RUNTIME_CLASS(CHydroAcqSingleDataNode), &schema, &objectTag);
    if (runtimeClass == nullptr)
    {
        // The null tag is an empty slot. A reference to an object read
        // before is refused: writers never produce one, and the list would
        // own that object twice.
        if (objectTag != 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        return nullptr;
    }
    // A class that cannot be created cannot be read and is reported as a bad class.
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    if (!object)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    std::unique_ptr<CHydroAcqSingleDataNode> node(
        static_cast<CHydroAcqSingleDataNode*>(object.release()));
    // Registering the node keeps the archive's object numbering in step with the writer's
    // WriteObject numbering.
    ar.MapObject(node.get());
    // Lets the node's Serialize read the schema stored with its class.
    ar.SetObjectSchema(schema);
    node->Serialize(ar);
    return node;
}

CString CHydroAcqSingleData::FormatDataDump() const
{
    CString text = kDumpHeader;
    for (const CObject* object : m_data)
    {
        const auto* node = static_cast<const CHydroAcqSingleDataNode*>(object);
        if (node == nullptr)
            continue;
        AppendFixed(text, node->m_time, 1);
        text += ',';
        AppendFixed(text, node->m_pressure, 0);
        text += ',';
        AppendFixed(text, node->m_expansion, 1);
        // The stored flag as it stands (1 stable, 0 not): spreadsheets and
        // other programs read the dump by this format.
        text.AppendFormat(",%d\n", node->m_stability);
    }
    return text;
}

bool CHydroAcqSingleData::WriteDataDump(LPCTSTR path) const
{
    const CString text = FormatDataDump();
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return false;
    try
    {
        file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
        file.Close();
    }
    catch (const CFileException&)
    {
        // Abort closes the file without throwing again.
        file.Abort();
        return false;
    }
    return true;
}
