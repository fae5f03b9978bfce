#pragma once
// The user's number conventions the grid formats and reads numbers with:
// decimal and thousands separators, grouping by three, the leading zero and
// the currency symbol. The default is the program's usual one ("1,234.5");
// the window layer may set the desktop's.

#include "base/String.h"

struct GridNumberFormat
{
    char decimal = '.';
    char thousands = ',';
    bool leadingZero = true;
    CString currencySymbol = "$";

    static GridNumberFormat& User();
};

// `plain` is a number as "%f" writes it ("-1234.5"); the result has exactly
// `digits` decimals, grouped thousands and the user's separators.
CString FormatNumberText(const CString& plain, int digits, const GridNumberFormat& format);
// Reads a number as far as the text forms one, after taking out thousands
// separators and the currency symbol.
double ParseNumberText(const CString& text, const GridNumberFormat& format);
