#pragma once
// The fixture of the unit-link tests: the simulated unit on a pseudo-terminal
// mapped to COM<kPort> in a temporary per-user hive, the link on that port,
// message boxes recorded, and a firmware-update runner that only counts.

#include "base/ScriptedMessageBoxes.h"
#include "simulators/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <string>

template <class Link, class Simulator, int kPort> class UnitLinkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kPort));
        m_link.SetPortName(CString(("COM" + std::to_string(kPort)).c_str()));
        Link::SetFirmwareUpdateRunner(
            [this](Link&)
            {
                ++m_updates;
                return false;
            });
    }
    void TearDown() override { Link::SetFirmwareUpdateRunner({}); }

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

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    Simulator m_unit;
    Link m_link;
    int m_updates = 0;
};
