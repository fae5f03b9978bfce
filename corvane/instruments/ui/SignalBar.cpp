/*
 * Shows a signal on a gauge whose zero is the clamped minimum: with minimum 200 and value 700 the
 * range is 823 and the bar holds 500, which Value turns back into 700.
 */
#include "instruments/ui/SignalBar.h"

#include <algorithm>
#include <wx/gauge.h>

namespace
{
int Bottom(int minimum)
{
    return std::clamp(minimum, 0, SignalBar::kTop - 1);
}
} // namespace

void SignalBar::Show(wxGauge* bar, int minimum, int value)
{
    const int bottom = Bottom(minimum);
    const int range = kTop - bottom;
    if (bar->GetRange() != range)
        bar->SetRange(range);
    bar->SetValue(std::clamp(value - bottom, 0, range));
}

int SignalBar::Value(const wxGauge* bar, int minimum)
{
    return bar->GetValue() + Bottom(minimum);
}
