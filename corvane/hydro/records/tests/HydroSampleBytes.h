#pragma once
// Stored bytes of hydro samples, built by hand from the record layout (not
// by the writer under test), for the tests of the samples and of the data
// file that holds them.

#include "base/testing/ArchiveBytes.h"

#include <vector>

namespace hydrobytes
{

struct Sample
{
    double time;
    double pressure;
    double expansion;
    int stability;
};

// One node's own record (version 1).
inline void AppendNode(ByteBuilder& bytes, const Sample& sample)
{
    bytes.i(1).f64(sample.time).f64(sample.pressure).f64(sample.expansion).i(sample.stability);
}

// The sample list as the first record of an archive: version 1, the count,
// the first node with the new-class tag (the class becomes index 1) and the
// later ones referring back to it with 0x8001. With `classIndex` the class
// was brought by an earlier record of the archive, and every node refers
// back to it.
inline Bytes SampleList(const std::vector<Sample>& samples, WORD classIndex = 0)
{
    ByteBuilder bytes;
    bytes.i(1);
    if (samples.size() < 0xFFFF)
        bytes.w(static_cast<WORD>(samples.size()));
    else
        bytes.w(0xFFFF).d(static_cast<DWORD>(samples.size()));
    bool first = classIndex == 0;
    for (const Sample& sample : samples)
    {
        if (first)
            bytes.newClass(1, "CHydroAcqSingleDataNode");
        else
            bytes.w(static_cast<WORD>(0x8000 | (classIndex == 0 ? 1 : classIndex)));
        first = false;
        AppendNode(bytes, sample);
    }
    return bytes;
}

} // namespace hydrobytes
