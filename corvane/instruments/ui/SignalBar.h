#pragma once
// The signal bars of the wizard's pages: a range from the signal minimum
// the unit reported to the top of the 10-bit signal, the last value in it.

class wxGauge;

namespace SignalBar
{
constexpr int kTop = 1023;
// Sets the bar's range from `minimum` (below 0: from 0) to kTop and its
// position to `value`, clamped into the range.
void Show(wxGauge* bar, int minimum, int value);
// The value the bar shows.
int Value(const wxGauge* bar, int minimum);
} // namespace SignalBar
