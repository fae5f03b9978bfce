// The sheet's side of its printer: asking the printer for the paper the
// sheet wants and taking back what it answers, the printer's default
// margins, page and media flags.

#include "server/LayoutSheet.h"

#include "printing/TlPageSetup.h"
#include "printing/TlPrinterInfo.h"

#include <algorithm>
#include <cstdlib>

// Starts true. TakeBack, and a Refresh with kTakeNothing and kContinuousOnly, record the latest
// sheet's continuous flag here; SetProperty reads it when new media may make a roll continuous.
bool CLayoutSheet::s_bContinuousDefault = true;

namespace
{
// Only these bits of a code go to ApplyPageSetup as changes; the high bits below steer Refresh and
// are never passed on.
constexpr DWORD kChangeMask = 0x31F;
constexpr DWORD kKeepLength = 0x10000000;
constexpr DWORD kNoMargins = 0x20000000;
constexpr DWORD kContinuousOnly = 0x40000000;
constexpr DWORD kTakeNothing = 0x80000000;
// Compared with the whole code, not tested as a bit: only this exact value makes TakeBack keep the
// sheet's own margins.
constexpr DWORD kKeepMarginsCode = 542;
// Bit number 4 of the feature word: the tape models have it, the label-roll
// models do not.
constexpr DWORD kFeatureContinuous = 0x10;
constexpr DWORD kStateNoContinuous = 0x08 | 0x10;
constexpr DWORD kStateForcedLength = 0x20;

// Label units to dots and back, each rounded to the nearest, so that a
// size the printer gave comes back to it as it was.
int ToDots(long long units, int dpi)
{
    // At 300 dpi, 1984 units become 827 dots, which come back as 1985 units, which give 827 dots
    // again.
    return static_cast<int>((units * dpi + 360) / 720);
}

int ToUnits(long long dots, int dpi)
{
    // A resolution of 0 or less gives 0 instead of dividing.
    return dpi > 0 ? static_cast<int>((dots * 720 + dpi / 2) / dpi) : 0;
}

// The model code's lowest byte here, and its next byte below, read as characters for the model
// tests.
char First(DWORD code)
{
    return static_cast<char>(code & 0xFF);
}

char Second(DWORD code)
{
    return static_cast<char>((code >> 8) & 0xFF);
}
} // namespace

bool CLayoutSheet::IsPlainNonAGKind() const
{
    // Without a printer the model code is 0, so second is '\0' and any plain sheet passes.
    const char second = Second(GetModelCode());
    return IsPlainKind(m_nKind) && second != 'A' && second != 'G';
}

bool CLayoutSheet::HasNarrowMarginModel() const
{
    const DWORD code = GetModelCode();
    // Two families: first character '0' with a second from 'O' to 'S', or any code whose first
    // character is '4'.
    return (First(code) == '0' && Second(code) >= 'O' && Second(code) <= 'S') || First(code) == '4';
}

void CLayoutSheet::SetDefaultMargins(bool vertical, bool horizontal)
{
    int topBottom = 0; // along the feed
    int leftRight = 0; // across it
    // Order matters. A plain sheet on a narrow-margin model wins first. Next, a printer without
    // the continuous feature, or a refresh that reported no continuous length, gets zero margins.
    // Otherwise the sheet gets 57 units along the feed and 14 across.
    if (IsPlainKind(m_nKind) && HasNarrowMarginModel())
    {
        topBottom = leftRight = 43; // 1.5 mm
    }
    else if ((GetFeatureFlags() & kFeatureContinuous) == 0 || (m_nState & kStateNoContinuous))
    {
        topBottom = leftRight = 0;
    }
    else
    {
        topBottom = 57; // 2.0 mm
        leftRight = 14; // 0.5 mm
    }
    // Only the chosen pair is written; the other pair keeps its values.
    if (vertical)
        m_margins.top = m_margins.bottom = topBottom;
    if (horizontal)
        m_margins.left = m_margins.right = leftRight;
}

void CLayoutSheet::GetPrinterPageRects(CRect& paper, CRect& printable) const
{
    long long width = m_nWidth;
    long long length = m_nLength;
    CRect least = m_minMargins;
    // With a printer, width and length come from its current page setup in dots, each converted at
    // its own axis's resolution; without one, the sheet's values stand.
    if (m_pPrinter != nullptr)
    {
        TlPageSetup setup;
        m_pPrinter->GetPageSetup(setup);
        width = ToUnits(setup.width, m_pPrinter->GetResolutionX());
        length = ToUnits(setup.length, m_pPrinter->GetResolutionY());
    }
    // Across the feed the left and right margins, along it the top and
    // bottom, and a unit more, whatever the orientation.
    width = std::max<long long>(width, m_margins.left + m_margins.right + 1LL);
    length = std::max<long long>(length, m_margins.top + m_margins.bottom + 1LL);
    // A forced length can only lengthen the page: margins of 57 and 57 with a printer length of
    // 100 give 115, and a forced length of 2000 then gives 2000.
    if (m_nState & kStateForcedLength)
        length = std::max<long long>(length, m_nForcedLength);
    paper = IsRotated() ? CRect(0, 0, static_cast<int>(width), static_cast<int>(length))
                        : CRect(0, 0, static_cast<int>(length), static_cast<int>(width));
    printable = paper;
    // The minimum margins are in the printer's frame, so an unrotated sheet (length along x)
    // deflates x by top and bottom.
    if (IsRotated())
        printable.DeflateRect(least.left, least.top, least.right, least.bottom);
    else
        printable.DeflateRect(least.top, least.left, least.bottom, least.right);
}

int CLayoutSheet::GetMaximumLength() const
{
    if (m_pPrinter == nullptr)
        return 0;
    SIZE minimum, maximum;
    m_pPrinter->GetSizeLimits(minimum, maximum);
    // maximum.cy is the feed direction in dots; a value of 0 or less gives 0.
    return maximum.cy > 0 ? ToUnits(maximum.cy, m_pPrinter->GetResolutionY()) : 0;
}

DWORD CLayoutSheet::GetMediaFlags(DWORD mediaId) const
{
    if (m_pPrinter == nullptr)
        return 0;
    const TlPaper* paper = m_pPrinter->FindPaper(static_cast<int>(mediaId));
    return paper != nullptr ? paper->mediaFlags : 0;
}

void CLayoutSheet::UpdateMonochrome()
{
    if (m_pPrinter == nullptr)
        return;
    // A label printer says so in its option word; an ordinary printer by
    // what its queue says of colour.
    const bool monochrome =
        m_pPrinter->GetDriverClass() != 0
            ? (m_pPrinter->GetSupportedOptions() &
               (CTlPrinterInfo::kOptionColour | CTlPrinterInfo::kOptionSecondColour)) == 0
            : !m_pPrinter->IsColorDevice();
    if (monochrome)
        m_wFlags |= kFlagMonochrome;
    else
        m_wFlags &= ~kFlagMonochrome;
}

CLayoutSheet::Shape CLayoutSheet::GetShape() const
{
    const DWORD flags = GetMediaFlags(m_nMediaId);
    // Round is tested first, so media flagged with both 0x1000 and 0x10 counts as round.
    if ((flags & 0x1000) != 0)
        return kRound;
    if ((flags & 0x10) != 0)
        return kDieCut;
    return kRectangle;
}

int CLayoutSheet::Refresh(DWORD code)
{
    if (m_pPrinter == nullptr)
        return 0;
    // Resolutions are raised to at least 1, so the conversions below never divide by zero.
    const int dpiX = std::max(1, m_pPrinter->GetResolutionX());
    const int dpiY = std::max(1, m_pPrinter->GetResolutionY());
    const DWORD features = GetFeatureFlags();
    DWORD changes = code & kChangeMask;
    // A continuous sheet on a continuous-capable printer takes its media's physical length unless
    // the code keeps the length. That adds a length change even to a code that asked for none.
    if (IsContinuous() && !(code & kKeepLength) && (features & kFeatureContinuous))
        if (const TlPaper* paper = m_pPrinter->FindPaper(static_cast<int>(m_nMediaId)))
        {
            m_nLength = static_cast<DWORD>(ToUnits(paper->physicalLength, dpiY));
            changes |= TlPageSetup::kLength;
        }

    TlPageSetup setup;
    const TlPageSetup* applied = nullptr;
    // With no changes the printer is asked to apply nothing: the default margins are reset and its
    // current setup is read as it is.
    if (changes == 0)
    {
        SetDefaultMargins(true, true);
        m_pPrinter->GetPageSetup(setup);
        applied = &setup;
    }
    else
    {
        m_pPrinter->GetPageSetup(setup);
        setup.mediaId = static_cast<WORD>(m_nMediaId);
        // The width must fit the WORD it is cast to, 1 to 0xFFFF dots; the length only has to be
        // at least 1 dot.
        setup.width = static_cast<WORD>(std::clamp(ToDots(m_nWidth, dpiX), 1, 0xFFFF));
        setup.length = std::max(1, ToDots(m_nLength, dpiY));
        setup.columns = m_nColumns;
        // The margins are the printer's: across the feed (left, right) and
        // along it (top, bottom).
        const CRect& m = m_margins;
        if (code & kNoMargins)
            setup.margins = RECT{0, 0, 0, 0};
        else
            setup.margins = RECT{ToDots(m.left, dpiX), ToDots(m.top, dpiY), ToDots(m.right, dpiX),
                                 ToDots(m.bottom, dpiY)};
        // 1 means rotated and 2 not; TakeBack reads 1 back as the rotated flag.
        setup.orientation = IsRotated() ? 1 : 2;
        applied = m_pPrinter->ApplyPageSetup(changes, setup);
    }

    // With kTakeNothing the sheet's values stay as they are. The continuous default is recorded
    // only when kContinuousOnly is also set and the printer is continuous-capable.
    if (code & kTakeNothing)
    {
        if ((code & kContinuousOnly) && (features & kFeatureContinuous))
            s_bContinuousDefault = IsContinuous();
        return applied != nullptr ? 1 : 0;
    }
    TakeBack(setup, code);
    // The result is 1 only when ApplyPageSetup returned non-null, or when no change was asked for.
    return applied != nullptr ? 1 : 0;
}

void CLayoutSheet::TakeBack(const TlPageSetup& setup, DWORD code)
{
    const int dpiX = std::max(1, m_pPrinter->GetResolutionX());
    const int dpiY = std::max(1, m_pPrinter->GetResolutionY());
    auto units = [&](const RECT& r)
    {
        // Left and right across the feed, top and bottom along it.
        return CRect(ToUnits(r.left, dpiX), ToUnits(r.top, dpiY), ToUnits(r.right, dpiX),
                     ToUnits(r.bottom, dpiY));
    };
    // The old sizes are held as long long so the differences below can be negative: widening from
    // 680 to 1020 moves the offset x by +340, and narrowing moves it back.
    const long long oldWidth = m_nWidth;
    const long long oldLength = m_nLength;
    m_nWidth = static_cast<DWORD>(ToUnits(setup.width, dpiX));
    m_nLength = static_cast<DWORD>(ToUnits(setup.length, dpiY));
    // The printable offset moves with the paper's new size.
    m_printableOffset.x += static_cast<LONG>(m_nWidth - oldWidth);
    m_printableOffset.y += static_cast<LONG>(m_nLength - oldLength);
    m_nMediaId = setup.mediaId;
    m_nKind = m_pPrinter->GetMediaKind();
    m_nColumns = std::max<WORD>(1, setup.columns);
    m_nState = setup.state;
    m_nForcedLength = (setup.state & kStateForcedLength) ? ToUnits(setup.minLength, dpiY) : 0;
    m_minMargins = units(setup.shiftedMargins);
    m_marginRects[0] = units(setup.unprintableMargins);
    m_marginRects[1] = units(setup.adjustment);
    CRect margins = m_margins;
    // Except for code 542, the margins become the printer's answer.
    if (code != kKeepMarginsCode)
    {
        margins = units(setup.margins);
        // Opposite margins that differ by less than 2 units are one margin.
        if (std::abs(margins.left - margins.right) < 2)
            margins.left = margins.right = (margins.left + margins.right) / 2;
        if (std::abs(margins.top - margins.bottom) < 2)
            margins.top = margins.bottom = (margins.top + margins.bottom) / 2;
    }
    // SetMargins clamps against m_minMargins, which must already hold the values just taken back.
    SetMargins(margins);
    const DWORD features = GetFeatureFlags();
    // A printer without the continuous feature, or a refresh that reports none, clears the flag;
    // otherwise the sheet's flag becomes the default for new sheets.
    if ((features & kFeatureContinuous) == 0 || (m_nState & kStateNoContinuous))
    {
        m_wFlags &= ~kFlagContinuous;
    }
    else
    {
        s_bContinuousDefault = IsContinuous();
    }
    if (setup.orientation == 1)
        m_wFlags |= kFlagRotated;
    else
        m_wFlags &= ~kFlagRotated;
    // The third margin rectangle is cleared first, then filled from the media table only for paper
    // flagged 0x04 or 0x08.
    m_marginRects[2] = CRect(0, 0, 0, 0);
    if (const TlPaper* paper = m_pPrinter->FindPaper(static_cast<int>(m_nMediaId));
        paper != nullptr && (paper->mediaFlags & (0x04 | 0x08)))
        m_marginRects[2] = CRect(paper->extraMargins.left, paper->extraMargins.top,
                                 paper->extraMargins.right, paper->extraMargins.bottom);
}

int CLayoutSheet::SetProperty(int what, DWORD value, bool refresh, const RECT* rect)
{
    DWORD code = 0;
    switch (what)
    {
    // Cases 1 and 8 add kKeepLength, so in Refresh a continuous sheet's media length does not
    // overwrite the length just set.
    case 1:
        m_nLength = value;
        code = TlPageSetup::kLength | kKeepLength;
        break;
    case 2:
        m_nWidth = value;
        if (refresh)
            SetDefaultMargins(true, true);
        code = TlPageSetup::kWidth;
        break;
    case 8:
        // Without a rect nothing changes and 0 is returned. Otherwise the length is the rect's x
        // extent when unrotated and its y extent when rotated; a negative extent becomes 0.
        if (rect == nullptr)
            return 0;
        m_nLength = static_cast<DWORD>(
            std::max<LONG>(0, IsRotated() ? rect->bottom - rect->top : rect->right - rect->left));
        code = TlPageSetup::kLength | kKeepLength;
        break;
    case 0x10:
    case 0x80:
        m_nMediaId = value;
        // Die-cut labels have their own length; a roll keeps its default.
        if (GetMediaFlags(value) & 0x18)
            m_wFlags &= ~kFlagContinuous;
        else if ((GetFeatureFlags() & kFeatureContinuous) && s_bContinuousDefault)
            m_wFlags |= kFlagContinuous;
        // 0x80 also keeps the length, while 0x10 lets Refresh take the media's own length for a
        // continuous sheet.
        code = what == 0x10 ? TlPageSetup::kMedia : TlPageSetup::kMedia | kKeepLength;
        break;
    default:
        return 0;
    }
    // Without refresh the new value is only stored, and 1 is returned.
    return refresh ? Refresh(code) : 1;
}

DWORD CLayoutSheet::DirectPrintDefault() const
{
    return CTlPrinterInfo::DirectPrintSetting(m_pPrinter);
}
