#pragma once
// Replacing a file so that a crash or a failure at any moment leaves either
// the old file whole or the new file whole at its name, never a mix and
// never nothing. Every writer that puts a whole file in place goes through
// this one class:
//
//   1. the new contents go into a temporary file in the target's folder
//      (one without a name where the file system can make it, so a writer
//      killed on the way leaves nothing behind);
//   2. its data is synced to the disk;
//   3. it is renamed over the target;
//   4. the folder is synced, for the new name.
//
// The new file keeps the old file's permissions when the target existed;
// otherwise it gets `newFileMode` less the umask, as any created file does.
// On any failure the temporary file is removed, the target is untouched and
// the reason is the errno value returned.
//
// The target is replaced as named: a symbolic link there is replaced, not
// written through (callers that want that resolve the link first).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

class FileReplacement
{
public:
    // The mode a file created by a program gets before the umask.
    static constexpr mode_t kDefaultNewFileMode = 0666;

    // The points of a replacement a crash can fall between, for tests that
    // end a process there.
    enum class Step
    {
        Written, // the temporary file holds the new contents
        Synced,  // and they are on the disk
        Renamed, // the new file is in place (the folder is not synced yet)
    };
    using StepHook = void (*)(Step step);
    // Installs a hook called at each step (null for none); returns the
    // previous one. For tests only.
    static StepHook SetStepHookForTests(StepHook hook);

    explicit FileReplacement(std::string target, mode_t newFileMode = kDefaultNewFileMode);
    // Removes the temporary file unless it was put in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The temporary file is named "<prefix><suffix>" with `length` random
    // characters of `letters`: by default "<target>.XXXXXX" with letters and
    // digits. A writer that cleans up after killed writers chooses names it
    // recognises. Set before Open.
    void SetTemporaryName(std::string prefix, std::string_view letters, std::size_t length);
    // Off, the temporary file has a name from the start: for writers that
    // need its path while writing, and for tests of that way.
    void SetUnnamedTemporary(bool unnamed) { m_unnamedAllowed = unnamed; }

    // Creates the temporary file; 0 or the errno value.
    int Open();
    // The open temporary file, to write to; it stays owned by this object.
    int Fd() const { return m_fd; }
    // The temporary file's path; empty while it has no name.
    const std::string& TemporaryPath() const { return m_temporary; }
    // Writes all of `bytes` to the temporary file; 0 or the errno value.
    int Write(const void* bytes, std::size_t size);
    // Syncs the temporary file, runs `beforeRename` (what it throws abandons
    // the replacement, and this object's destructor cleans up), renames it
    // over the target and syncs the folder; 0 or the errno value.
    int Commit(const std::function<void()>& beforeRename = {});
    // After Commit, the new file's descriptor for the caller to keep (and
    // close); without it the destructor closes it.
    int TakeFd();

    // Open, Write and Commit in one: 0 or the errno value.
    static int Replace(const std::string& target, std::string_view bytes,
                       mode_t newFileMode = kDefaultNewFileMode);

private:
    std::string NextTemporaryName();
    int OpenNamed();
    int LinkUnnamed();
    void Discard();

    std::string m_target;
    std::string m_folder;
    mode_t m_newFileMode;
    std::string m_prefix;
    std::string m_letters;
    std::size_t m_length;
    bool m_unnamedAllowed = true;
    int m_fd = -1;
    std::string m_temporary;
    bool m_committed = false;
};
