#pragma once
// A stretch of a recorded trace that no reading covered: the probe passed it
// while the line brought nothing usable (noise, a dropped stretch of the
// stream), and the trace filled it in from the readings at its ends. What
// lay there (a crack among it) is not in the trace. Indices are the trace's;
// the readings at both ends are real.

struct FilledStretch
{
    int firstIndex = 0;
    int lastIndex = 0;

    int Steps() const { return lastIndex - firstIndex; }
    bool operator==(const FilledStretch&) const = default;
};
