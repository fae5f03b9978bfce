#include "objects/TlString.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "objects/RecordIo.h"
#include "objects/TlObj.h"
#include "objects/TlObjList.h"

IMPLEMENT_SERIAL(CTlString, CWordArray, VERSIONABLE_SCHEMA | 0)

namespace
{
constexpr DWORD kTrailerLength = 4;
} // namespace

CTlString::CTlString() = default;

CTlString::CTlString(const FontRecord& font) : m_font(font) {}

CTlString::~CTlString() = default;

void CTlString::SetEmbeddedObject(std::unique_ptr<CTlObj> object)
{
    m_pEmbedded = std::move(object);
}

void CTlString::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        CWordArray::Serialize(ar);
        m_font.Store(ar, 0);
        ar << DWORD{0} << m_nTextAlign << m_nRotation << m_bVertical << DWORD{0} << m_nSpacing
           << static_cast<DWORD>(kRecordVersion);
        ar << static_cast<DWORD>(m_font.textColor) << static_cast<DWORD>(m_font.textColor)
           << static_cast<DWORD>(m_crBack);
        ar.WriteObject(m_pEmbedded.get());
        if (m_pEmbedded)
            ar.WriteObject(m_pEmbedded.get()); // written again: a back-reference
        ar << kTrailerLength << DWORD{0};
        return;
    }

    ar.GetObjectSchema();
    CWordArray::Serialize(ar);
    m_font.Load(ar);
    const DWORD legacyMode = LoadDword(ar);
    m_nTextAlign = LoadInt(ar);
    m_nRotation = LoadInt(ar);
    m_bVertical = LoadInt(ar);
    const DWORD trailing = LoadDword(ar);
    ar.RequireAvailable(trailing, 4);
    m_nSpacing = LoadInt(ar);
    const DWORD version = LoadDword(ar);
    m_pEmbedded.reset();
    if (version == 0 && legacyMode == 1)
        m_nSpacing = 50;
    else if (version == 0 && legacyMode == 2)
        m_nSpacing = 100;
    if (version >= 102)
    {
        LoadDword(ar);
        m_font.textColor = LoadDword(ar); // the second copy wins
        m_crBack = LoadDword(ar);
        m_pEmbedded.reset(ReadLabelObject(ar));
        if (m_pEmbedded)
        {
            // The same object again, as a reference to the first.
            CObject* again = ar.ReadObject(nullptr);
            if (again != m_pEmbedded.get() || !ar.LastReadWasReference())
            {
                if (!ar.LastReadWasReference())
                    delete again;
                ThrowBadIndex(ar);
            }
            CTlObj* slot = m_pEmbedded.get();
            m_pEmbedded->QueryState(37, 0, &slot);
            if (slot != m_pEmbedded.get())
            {
                m_pEmbedded.release(); // owned by the object that stands in for it
                m_pEmbedded.reset(slot);
            }
        }
    }
    if (version >= 200)
        Skip(ar, LoadCheckedLength(ar));
    Skip(ar, static_cast<ULONGLONG>(trailing) * 4);
    m_nRotation &= 0xFFFF;
    m_bVertical &= 1;
    m_font.flags &= ~DWORD{0x03};
    if (m_font.IsItalic())
        m_font.flags |= 0x01;
    if (m_font.IsBold())
        m_font.flags |= 0x02;
}

void CTlString::InsertText(int position, const CString& text)
{
    position = std::clamp(position, 0, static_cast<int>(GetSize()));
    for (int i = 0; i < text.GetLength(); ++i)
        InsertAt(position + i, static_cast<WORD>(static_cast<BYTE>(text[i])));
}

CString CTlString::GetText() const
{
    std::string bytes;
    for (INT_PTR i = 0; i < GetSize(); ++i)
    {
        const WORD code = GetAt(i);
        if (code > 255)
            bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
    }
    if (bytes.empty() && m_pEmbedded)
        return m_pEmbedded->GetText();
    return CString(bytes.c_str(), static_cast<int>(bytes.size()));
}

int CTlString::EndsParagraph() const
{
    if (GetSize() > 0 && GetAt(GetSize() - 1) == 13)
        return 1;
    return m_bParagraphEnd ? 2 : 0;
}

void CTlString::SetRotation(int tenths)
{
    m_nRotation = ((tenths % 3600) + 3600) % 3600;
}
