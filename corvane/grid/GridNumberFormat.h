#pragma once
// The user's number conventions the grid formats and reads numbers with:
// the decimal and thousands separators and the currency symbol of the
// locale the user runs the program in (grouping by three, the leading zero
// and a leading minus sign, which every locale of the desktop keeps).

#include "base/String.h"

struct GridNumberFormat
{
    char decimal = '.';
    // None ('\0') where the locale groups no thousands.
    char thousands = '\0';
    bool leadingZero = true;
    CString currencySymbol;

    // The user's conventions, read from the locale once.
    static GridNumberFormat& User();
    // The conventions of a named locale ("" the user's; the C locale's when
    // it cannot be had), in the program's code page.
    static GridNumberFormat FromLocale(const char* name);
};

// `plain` is a number as "%f" writes it ("-1234.5"); the result has exactly
// `digits` decimals, grouped thousands and the user's separators.
CString FormatNumberText(const CString& plain, int digits, const GridNumberFormat& format);
// Reads a number as far as the text forms one, after taking out thousands
// separators and the currency symbol.
double ParseNumberText(const CString& text, const GridNumberFormat& format);
