#pragma once
// The fake label server registered as the label server in a registry of
// the test's own, with the log of its calls and the folder where it keeps
// the pictures it was given. Environment variables reach the server
// process, which the code under test starts.

#include "registry/testing/TempConfigHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class FakeLabelServerFixture
{
public:
    FakeLabelServerFixture()
    {
        m_log = m_config.Root() + "/label-calls.log";
        m_keep = m_config.Root() + "/kept-pictures";
        std::filesystem::create_directories(m_keep);
        ::setenv("FAKE_LABEL_LOG", m_log.c_str(), 1);
        ::setenv("FAKE_LABEL_KEEP", m_keep.c_str(), 1);
        ::unsetenv("FAKE_LABEL_FIELDS");
        ::unsetenv("FAKE_LABEL_FAIL");
        m_template = m_config.Root() + "/CalibrationLabel.lbl";
        std::ofstream(m_template) << "template";
    }
    ~FakeLabelServerFixture()
    {
        for (const char* name :
             {"FAKE_LABEL_LOG", "FAKE_LABEL_KEEP", "FAKE_LABEL_FIELDS", "FAKE_LABEL_FAIL"})
            ::unsetenv(name);
    }
    FakeLabelServerFixture(const FakeLabelServerFixture&) = delete;
    FakeLabelServerFixture& operator=(const FakeLabelServerFixture&) = delete;

    // "/Regserver" of the fake: true when it registered. The command is
    // built in steps: GCC 12 warns wrongly about the one-expression form
    // once it is inlined into a test.
    static bool Register()
    {
        std::string command = FAKE_LABEL_SERVER;
        command.append(" /Regserver");
        return std::system(command.c_str()) == 0;
    }

    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        std::ifstream log(m_log);
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }
    std::string KeptPicture(int index) const
    {
        return m_keep + "/picture-" + std::to_string(index) + ".bmp";
    }
    const std::string& TemplatePath() const { return m_template; }
    const std::string& Root() const { return m_config.Root(); }

private:
    TempConfigHome m_config;
    std::string m_log;
    std::string m_keep;
    std::string m_template;
};
