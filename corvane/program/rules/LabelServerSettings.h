#pragma once
// The label server's settings the program reads and writes through the
// registry both programs share: the label printer it prints on ("DefPrn")
// and the folder its file printer ("Save as PDF") writes into
// ("Settings\Print" "FileFolder"), under the label server's own key; and
// the label server the program ships with, registered under the label
// server contract's ProgID on a plain start when none usable is registered.

#include "base/String.h"

#include <vector>

namespace LabelServerSettings
{
constexpr const char* kSettingsKey = "Software\\Halden\\Tagkit\\Settings";
constexpr const char* kPrintKey = "Software\\Halden\\Tagkit\\Settings\\Print";

// The chosen label printer; empty before a choice.
CString GetPrinter();
bool SetPrinter(const CString& name);
// Where the file printer writes: the folder chosen, else the label server's
// default ($XDG_DATA_HOME/corvane/Labels).
CString GetFileFolder();
bool SetFileFolder(const CString& folder);

// The PDF files in `folder` (names only), to tell the user which files a
// label job added.
std::vector<CString> ListPdfFiles(const CString& folder);

// The label server beside this program (the build tree's or the installed
// one); empty when there is none.
CString FindShippedServer();
// The same for a program in the given folder.
CString FindShippedServerBeside(const CString& programFolder);
// Registers the shipped label server unless a label server that exists is
// registered already. True when one is registered afterwards.
bool EnsureRegistered();
} // namespace LabelServerSettings
