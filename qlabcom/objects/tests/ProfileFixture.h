#pragma once
// A test fixture whose application keeps its profile in an INI file of the
// test's own, with no panels left over from an earlier test.

#include "objects/TlPanel.h"
#include "registry/WinApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

class ProfileFixture : public ::testing::Test
{
protected:
    explicit ProfileFixture(const char* fileStem) : m_stem(fileStem) {}

    void SetUp() override
    {
        CTlPanel::ResetPanels();
        m_base = std::filesystem::temp_directory_path() / (m_stem + std::to_string(::getpid()));
        std::filesystem::remove(m_base.string() + ".ini");
        m_app = std::make_unique<CWinApp>(m_base.string().c_str());
    }
    void TearDown() override
    {
        m_app.reset();
        std::filesystem::remove(m_base.string() + ".ini");
        CTlPanel::ResetPanels();
    }
    // The profile as the application wrote it.
    std::string Ini() const
    {
        std::ifstream in(m_base.string() + ".ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_stem;
    std::filesystem::path m_base;
    std::unique_ptr<CWinApp> m_app;
};
