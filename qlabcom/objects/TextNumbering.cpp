// The text object's numbering step: the characters of every number range
// count up or down like an odometer, digits and letters, single-byte and
// double-byte, each rolling over into the character before it.

#include "objects/TextObj.h"

#include <algorithm>

namespace
{
// The double-byte forms (code page 932) that count like their single-byte
// twins: full-width digits, capitals and small letters, and the full-width
// space that counts as a blank (the runs' own double-byte space).
constexpr WORD kWideDigitFirst = 0x824F;
constexpr WORD kWideDigitLast = 0x8258;
constexpr WORD kWideUpperFirst = 0x8260;
constexpr WORD kWideUpperLast = 0x8279;
constexpr WORD kWideLowerFirst = 0x8281;
constexpr WORD kWideLowerLast = 0x829A;
constexpr WORD kWideSpace = CTlString::kDoubleByteSpace;

bool Within(WORD code, WORD first, WORD last)
{
    return code >= first && code <= last;
}

// A digit or letter of any counted kind.
bool Counts(WORD code)
{
    return Within(code, '0', '9') || Within(code, 'A', 'Z') || Within(code, 'a', 'z') ||
           Within(code, kWideDigitFirst, kWideDigitLast) ||
           Within(code, kWideUpperFirst, kWideUpperLast) ||
           Within(code, kWideLowerFirst, kWideLowerLast);
}

bool IsBlank(WORD code)
{
    return CTlString::IsSpace(code);
}

// One step up; true when it carries into the character before.
bool StepUp(WORD& code)
{
    switch (code)
    {
    case '9':
        code = '0';
        return true;
    case 'Z':
    case 'z':
    case kWideUpperLast:
    case kWideLowerLast:
        code = static_cast<WORD>(code - 25);
        return true;
    case kWideDigitLast:
        code = kWideDigitFirst;
        return true;
    case ' ':
        code = '1';
        return false;
    case kWideSpace:
        code = kWideDigitFirst + 1;
        return false;
    default:
        if (!Counts(code))
            return true; // not a counting character: the carry passes on
        ++code;
        return false;
    }
}

// One step down; true when it borrows from the character before. `loneOne`
// says that a 1 here stands inside its range after a blank, so that it
// turns into a blank (10 counts down to a blank and 9).
bool StepDown(WORD& code, bool loneOne)
{
    switch (code)
    {
    case '0':
    case ' ':
        code = '9';
        return true;
    case kWideDigitFirst:
    case kWideSpace:
        code = kWideDigitLast;
        return true;
    case 'A':
    case 'a':
    case kWideUpperFirst:
    case kWideLowerFirst:
        code = static_cast<WORD>(code + 25);
        return true;
    default:
        if (loneOne && (code == '1' || code == kWideDigitFirst + 1))
        {
            code = code == '1' ? WORD{' '} : kWideSpace;
            return false;
        }
        if (!Counts(code))
            return true; // not a counting character: the borrow passes on
        --code;
        return false;
    }
}
} // namespace

WORD* CTextObj::CodeAt(int index)
{
    if (index < 0)
        return nullptr;
    for (auto& run : m_runs)
    {
        const int size = static_cast<int>(run->GetSize());
        if (index < size)
            return &run->ElementAt(index);
        index -= size;
    }
    return nullptr;
}

void CTextObj::Notify(int count)
{
    if (m_ranges.empty() || count == 0)
        return;
    const bool up = count > 0;
    const long long steps = up ? count : -static_cast<long long>(count);
    for (long long step = 0; step < steps; ++step)
    {
        for (const auto& [first, end] : m_ranges)
        {
            // A range reaching past the text counts what it holds.
            const int last = std::min(end, m_nCharCount) - 1;
            for (int at = last; at >= std::max(first, 0); --at)
            {
                WORD* code = CodeAt(at);
                if (code == nullptr)
                    break;
                bool rolls = false;
                if (up)
                {
                    rolls = StepUp(*code);
                }
                else
                {
                    const WORD* before = CodeAt(at - 1);
                    const bool loneOne =
                        at != first && at != end - 1 && before != nullptr && IsBlank(*before);
                    rolls = StepDown(*code, loneOne);
                }
                if (!rolls)
                    break;
            }
        }
    }
    LayOut();
}
