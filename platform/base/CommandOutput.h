#pragma once
// What a command-line tool (pdftotext, pdfinfo, unzip) prints, for tests that
// read back the files the program writes; empty when the tool cannot start.

#include <cstdio>
#include <string>

inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}
