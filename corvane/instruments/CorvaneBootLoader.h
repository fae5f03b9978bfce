#pragma once
// The Corvane unit's boot-loader operations (CUnitBootLoader), used by the
// firmware update on its worker thread while the user-interface thread waits.
// The boot loader names itself "CRBOOT". The running firmware answers "V"
// with a version above the boot loader's and is brought back to the normal
// line speed before it gets "E319".
//
// After an update the caller closes the link's port, so the next command
// reconnects and reads the new version. SetAbort(false) alone clears the
// abort flag (the update does as it starts), so a cancel that comes before
// the greeting wait begins is not lost.

#include "instruments/UnitBootLoader.h"

class CCorvaneLink;

class CCorvaneBootLoader : public CUnitBootLoader
{
public:
    // A "V" reply above this comes from the running firmware.
    static constexpr LONG kHighestBootLoaderVersion = 128;

    explicit CCorvaneBootLoader(CCorvaneLink& link);

    CCorvaneLink& GetLink() { return m_link; }

protected:
    bool RunsFirmware() override;

private:
    CCorvaneLink& m_link;
};
