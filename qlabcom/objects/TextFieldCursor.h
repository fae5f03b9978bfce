#pragma once
// One flat numbering of all text fields of a label: the text-bearing
// objects in document order, each giving as many consecutive numbers as it
// has fields (a text object one per line, any other one). The automation
// calls read and change texts and fonts through it; numbers start at 0.

#include "base/String.h"
#include "objects/FontRecord.h"

#include <functional>
#include <optional>
#include <vector>

class CTlObj;

class CTextFieldCursor
{
public:
    // The document's text-bearing objects, in document order.
    using ObjectWalk = std::function<std::vector<CTlObj*>()>;
    // The installed-face list's entry of exactly that face name, if any.
    using FaceLookup = std::function<std::optional<FontRecord>(const CString&)>;

    explicit CTextFieldCursor(ObjectWalk walk);

    long GetCount() const;
    // Makes field n current: a negative n counts as 0, one beyond the last
    // field selects the last object.
    void Select(long n);
    BOOL GetText(long n, CString& text);
    // FALSE when out of range, or when the field's object is locked.
    BOOL SetText(long n, const CString& text);
    // "face,vertical,bold,italic,underline,strikeout,size,effect".
    BOOL GetFontInfo(long n, CString& info);
    // The same fields; an empty field or -1 leaves its value. A face found
    // in the installed-face list brings that entry's record in place of the
    // field's; one not found leaves the font. The field's object takes the
    // result as its masked font change; a text given another size first
    // adjusts the field's line to it.
    BOOL SetFontInfo(long n, const CString& info);

    CTlObj* GetCurrent() const { return m_pCurrent; }
    int GetField() const { return m_nField; }
    void SetFaceLookup(FaceLookup lookup) { m_findFace = std::move(lookup); }

    static int FieldCountOf(CTlObj* object);
    // The entry of the installed-face list whose face name is exactly that
    // one (case and all).
    static std::optional<FontRecord> FindInstalledFace(const CString& face);

private:
    bool InRange(long n) const { return n >= 0 && n < GetCount(); }
    CString FieldText() const;
    bool ReplaceFieldText(const CString& text);

    ObjectWalk m_walk;
    FaceLookup m_findFace;
    CTlObj* m_pCurrent = nullptr;
    int m_nField = 0;
};
