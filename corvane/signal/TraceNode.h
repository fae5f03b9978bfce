#pragma once
// One point of a trace as the earliest data files kept it. Files before
// version 7 hold a list of these; they are read (by class name) and dropped.
// Nothing creates one otherwise.
//
// Nothing names this class except archives, so a program that links the app
// library statically must make sure its registration is linked in
// (AfxEnsureClassRegistered(RUNTIME_CLASS(CTraceNode)) or a whole-archive
// link), or such files fail with badClass.

#include "base/Archive.h"
#include "base/Object.h"

class CTraceNode : public CObject
{
    DECLARE_SERIAL(CTraceNode)

public:
    static constexpr int kVersion = 1;

    CTraceNode() = default;

    void Serialize(CArchive& ar) override;

    int m_nVersion = kVersion;
    double m_dFirst = 0.0;
    double m_dSecond = 0.0;
    int m_nValue = 0;
};
