#pragma once
// The server set to code page 932 (Shift-JIS) while the object lives, as
// its start sets it from the "CodePage" setting; Windows-1252 again after.

#include "base/AnsiCodePage.h"
#include "objects/TextObj.h"

class JapaneseCodePage
{
public:
    JapaneseCodePage() { AnsiCodePage::Set(AnsiCodePage::kJapanese); }
    ~JapaneseCodePage() { AnsiCodePage::Set(AnsiCodePage::kWestern); }
    JapaneseCodePage(const JapaneseCodePage&) = delete;
    JapaneseCodePage& operator=(const JapaneseCodePage&) = delete;
};
