#pragma once
// The folder the inspection data files live in, and the one rule every
// command that writes, backs up or restores there checks first.
//
// The "Data Directory" setting may be empty: that means "not set", and the
// program then uses its default data folder (the "Data/" folder of the
// application path). An empty setting never stands for the root of the
// disk.
//
// A data folder is usable when it is a full path to a folder of its own:
// - not the root of the file system;
// - not a folder that holds the system's or other users' folders (/home,
//   /media, /mnt, /opt, /run, /srv, /tmp, /var) nor the user's whole home
//   folder;
// - nothing inside the system's own folders (/bin, /boot, /dev, /etc,
//   /lib…, /proc, /sbin, /sys, /usr).
// Any other folder (another disk, a shared folder) is the user's choice.
// The folder is checked as written and, when it leads through links, where
// the links lead (there only the folders themselves, so that a home folder
// kept below /var on some systems stays usable).

#include "base/String.h"

namespace DataFolderRule
{
// The folder used when the setting is empty, ending in '/'.
CString DefaultFolder();
// Whether the setting names a folder (blanks alone name none).
bool IsSet(const CString& setting);
// The folder the setting stands for: the setting without blanks at its
// ends and with a separator at its end, or the default folder when it is
// not set.
CString Resolve(const CString& setting);
// Why the folder cannot be used, as the end of a sentence ("it is the root
// of the file system"); empty when it can be.
CString Problem(const CString& folder);
// The message that refuses `action` ("save inspections") in the folder,
// with what to do; empty when the folder can be used.
CString Refusal(const CString& folder, const char* action);
// Creates `folder` (the data folder or one below it) when `dataFolder`
// can be used; false when it cannot, or the folder could not be made.
bool EnsureFolderBelow(const CString& dataFolder, const CString& folder);
// Before `action` writes into `folder` (the data folder or one below it):
// the rule's refusal of `dataFolder`, or, when the folder is not there and
// cannot be made, the message that says so; empty when the folder is ready.
CString Prepare(const CString& dataFolder, const CString& folder, const char* action);
} // namespace DataFolderRule
