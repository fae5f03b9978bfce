#pragma once
// A test that prints through the real label server: the server is registered
// in a registry of the test's own, its printer is the file printer writing
// into the test's folder, no CUPS server is reachable, and the named label
// template is copied into the test's configuration folder.

#include "contract/LabelServerRegistration.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class RealLabelServerFixture : public ::testing::Test
{
protected:
    explicit RealLabelServerFixture(std::string templateName)
        : m_templateName(std::move(templateName))
    {
    }
    void SetUp() override
    {
        m_folder = m_config.Root() + "/printed";
        std::filesystem::create_directories(m_folder);
        // No CUPS server here: the file printer is the only printer.
        ::setenv("CUPS_SERVER", (m_config.Root() + "/no-cups.sock").c_str(), 1);
        std::filesystem::copy_file(std::string(SHARE_FOLDER) + m_templateName, Template());
        CWinApp app("Tagkit");
        app.SetRegistryKey("Halden");
        app.WriteProfileString("Settings", "DefPrn", "Save as PDF");
        app.WriteProfileString("Settings\\Print", "FileFolder", m_folder.c_str());
        ASSERT_TRUE(LabelServerContract::Register(QLABCOM_PROGRAM));
    }
    void TearDown() override { ::unsetenv("CUPS_SERVER"); }

    std::string Template() const { return m_config.Root() + "/" + m_templateName; }

    TempConfigHome m_config;
    std::string m_folder;

private:
    std::string m_templateName;
};
