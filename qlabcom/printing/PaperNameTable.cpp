/*
 * Recognises a spooler paper by its names against fixed tables chosen by the model code, then
 * turns the resulting class code into media flags. Classify picks a table from the code's two low
 * bytes, and Look fills in whichever of the paper's two names is missing, along with its id.
 * ApplyClass takes Classify's answer, so the two run in that order on the same paper.
 */
#include "printing/PaperNameTable.h"

#include "printing/TlPaper.h"

#include <cstring>

namespace
{
struct Record
{
    const char* metric;
    const char* inch;
    WORD classCode;
    WORD paperId;
};

constexpr Record kLabels[] = {
    {"17mm x 54mm", "2/3\" x 2-1/8\"", 10, 269},
    {"17mm x 87mm", "2/3\" x 3-7/16\"", 10, 270},
    {"23mm x 23mm", "10/11\" x 10/11\"", 10, 370},
    {"29mm x 90mm", "1-1/7\" x 3-1/2\"", 10, 271},
    {"38mm x 90mm", "1-1/2\" x 3-1/2\"", 10, 272},
    {"62mm x 29mm", "2-3/7\" x 1-1/7\"", 10, 274},
    {"62mm x 100mm", "2-3/7\" x 4\"", 10, 275},
    {"102mm x 51mm", "4\" x 2\"", 10, 365},
    {"102mm x 152mm", "4\" x 6\"", 10, 366},
    {"12mm Dia", "1/2\" Dia", 11, 362},
    {"24mm Dia", "1\" Dia", 12, 363},
    {"58mm Dia", "2-1/3\" Dia", 13, 273},
    {"12mm", "1/2\"", 1, 257},
    {"29mm", "1-1/7\"", 1, 258},
    {"62mm", "2-3/7\"", 1, 259},
    {"102mm", "4\"", 1, 260},
};

constexpr Record kTapes[] = {
    {"3.5mm", "9/64\"", 1, 263}, {"6mm", "1/4\"", 1, 257},  {"9mm", "3/8\"", 1, 258},
    {"12mm", "1/2\"", 1, 259},   {"18mm", "3/4\"", 1, 260}, {"24mm", "1\"", 1, 261},
    {"36mm", "1 1/2\"", 1, 262},
};

constexpr Record kMobile[] = {{"", "", 0, 0}, {"", "", 0, 0}};

// The inch name is tried against displayName across the whole table before any metric name is
// tried against name, so a display-name match wins. Within a pass, the first record in table order
// wins, and a record whose name is empty never matches. Example: a paper named "62mm" with no
// matching display name gets displayName "2-3/7\"", id 259 and class 1.
template <size_t N> int Look(const Record (&table)[N], TlPaper& paper)
{
    for (const Record& r : table)
        if (r.inch[0] != 0 && paper.displayName == r.inch)
        {
            paper.name = r.metric;
            paper.id = r.paperId;
            return r.classCode;
        }
    for (const Record& r : table)
        if (r.metric[0] != 0 && paper.name == r.metric)
        {
            paper.displayName = r.inch;
            paper.id = r.paperId;
            return r.classCode;
        }
    return 0;
}
} // namespace

namespace PaperNameTable
{
int Classify(DWORD modelCode, TlPaper& paper)
{
    // The code's low byte is its first character and the next byte its second.
    const char first = static_cast<char>(modelCode & 0xFF);
    const char second = static_cast<char>((modelCode >> 8) & 0xFF);
    if (first == '2')
        return Look(kMobile, paper);
    if (first != '0')
        return 10;
    if (second >= 'O' && second <= 'S')
        return Look(kLabels, paper);
    return Look(kTapes, paper);
}

void ApplyClass(int classCode, TlPaper& paper)
{
    if (classCode == 0)
    {
        paper.mediaFlags = TlPaper::kSheet;
        return;
    }
    // Any other class below 10, a negative one included, clears the flags.
    if (classCode < 10)
    {
        paper.mediaFlags = 0;
        return;
    }
    paper.mediaFlags = TlPaper::kDieCut;
    if (classCode == 11 || classCode == 12)
        paper.mediaFlags |= 0x200;
    if (classCode == 13)
    {
        paper.mediaFlags |= 0x1600;
        paper.extraMargins = {232, 232, 232, 232};
    }
}
} // namespace PaperNameTable
