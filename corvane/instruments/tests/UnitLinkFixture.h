#pragma once
// The fixture of the unit-link tests: the simulated unit on a pseudo-terminal
// mapped to the unit's COM port in a temporary per-user hive, the link on
// that port, message boxes recorded, and a firmware-update runner that only
// counts.

#include "instruments/tests/SimulatedUnits.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/testing/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <string>

template <class Unit> class UnitLinkFixture : public ::testing::Test
{
protected:
    using Link = typename Unit::Link;
    using Model = typename Unit::Model;

    void SetUp() override
    {
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(Unit::kPort));
        m_link.SetPortName(PortName());
        Link::SetFirmwareUpdateRunner(
            [this](Link&)
            {
                ++m_updates;
                return false;
            });
    }
    void TearDown() override { Link::SetFirmwareUpdateRunner({}); }

    static CString PortName() { return CString(("COM" + std::to_string(Unit::kPort)).c_str()); }

    void ConnectAndForget()
    {
        ASSERT_TRUE(m_link.Connect(true, false, false));
        m_unit.ClearReceived();
    }
    // What the link sent, once `count` bytes have come.
    std::string Sent(std::size_t count)
    {
        m_unit.WaitForReceived(count, 1000);
        return m_unit.Received();
    }
    // The unit answers `command` with `raw` (nothing at all when empty).
    void Override(const std::string& command, const std::string& raw)
    {
        m_unit.Configure([&](Model& unit) { unit.SetReplyOverride(command, raw); });
    }
    void ClearOverrides()
    {
        m_unit.Configure([](Model& unit) { unit.ClearReplyOverrides(); });
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    typename Unit::Simulator m_unit;
    Link m_link;
    int m_updates = 0;
};
