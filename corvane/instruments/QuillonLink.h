#pragma once
// The program's serial link to the Quillon unit, the pit-depth measuring
// device with an internal video probe and an external depth probe. The
// application owns one link; the dialogs drive it from the main thread.
// Commands are one or two letters, some followed by a 16-bit value;
// replies are lines. The port, the connect sequence and the protocol
// primitives are those the Corvane link shares (CUnitLink). The link also
// carries the unit's boot-loader operations (CUnitBootLoader, whose boot
// loader names itself "QDBOOT"), which the firmware update runs on its
// worker thread while the main thread waits; only the abort flag is shared
// between the two.
//
// Every message goes through AfxMessageBox, whose handler the GUI marshals
// to the main thread, so the boot-loader operations may report from the
// worker thread.

#include "base/String.h"
#include "instruments/UnitBootLoader.h"
#include "instruments/UnitLink.h"

#include <cstddef>
#include <functional>
#include <span>

class CQuillonLink : public CUnitLink
{
public:
    static constexpr LONG kRequiredFirmwareVersion = 6;
    static constexpr int kMaxLevel = 1023;
    // The firmware image the boot loader programs: 112 pages of 32 words.
    static constexpr int kPageCount = CUnitBootLoader::kPageCount;
    static constexpr int kWordsPerPage = CUnitBootLoader::kWordsPerPage;
    static constexpr std::size_t kPageBytes = CUnitBootLoader::kPageBytes;
    static constexpr std::size_t kProgrammedBytes = CUnitBootLoader::kProgrammedBytes;

    // Shows the firmware update for a link and tells whether it completed;
    // the GUI installs the dialog. Without one, RunFirmwareUpdate fails.
    using FirmwareUpdateRunner = std::function<bool(CQuillonLink& link)>;
    static void SetFirmwareUpdateRunner(FirmwareUpdateRunner runner);
    // Progress of the page loops in percent (0 to 99), for the update dialog.
    using Progress = CUnitBootLoader::Progress;

    CQuillonLink();
    ~CQuillonLink() override;

    // Connects when needed (version and serial number checked), then
    // identifies the unit and sets data mode 0; closes the port on failure.
    virtual bool Reconnect();
    // Whether a unit answers on the port, asking and showing nothing (for a
    // window that looks for its lost unit again); the port is closed again
    // either way, for Reconnect.
    virtual bool ProbeQuietly();
    void Close() { ClosePort(); }

    // The ping on the open port ("T" answered by "t").
    using CUnitLink::Ping;
    bool SendA();
    bool SetDataMode(bool on);
    // The current depth in inches and whether the unit holds a capture.
    bool DecodeDepthData(double& inches, bool& captured);
    // The captured depth in inches.
    bool ReadG(double& inches);
    bool SetLevel(int level);
    // The LED level read back (1023 when the unit did not answer).
    bool GetLevel(int& level);
    bool SendJ();
    bool RunFirmwareUpdate() override;

    // Boot-loader operations of the firmware update.
    // Clears the abort flag, then takes the unit into its boot loader.
    bool EnterBootloader();
    bool QueryBootLoader() { return m_bootLoader.QueryBootLoader(); }
    bool EraseFlash() { return m_bootLoader.EraseFlash(); }
    // `image` holds at least kProgrammedBytes; the words are little-endian.
    bool ProgramPages(std::span<const BYTE> image, const Progress& progress = {})
    {
        return m_bootLoader.ProgramPages(image, progress);
    }
    bool VerifyPages(std::span<const BYTE> image, const Progress& progress = {})
    {
        return m_bootLoader.VerifyPages(image, progress);
    }
    bool RestartFirmware() { return m_bootLoader.RestartFirmware(); }
    // Set from the dialog's thread to stop a running boot-loader operation.
    void SetAbort(bool abort) { m_bootLoader.SetAbort(abort); }
    bool IsAbortSet() const { return m_bootLoader.IsAbortSet(); }
    CUnitBootLoader& GetBootLoader() { return m_bootLoader; }
    const CUnitBootLoader& GetBootLoader() const { return m_bootLoader; }

protected:
    bool Send(const CString& command) { return SendCommand(command); }
    bool Query(const CString& command, DWORD timeoutMs, CString& reply);
    // The command with its value, answered by "c=XXXX"; `result` is 0 when
    // the reply is missing or has another form.
    bool WordCommand(const CString& command, WORD value, WORD& result);
    // A reply up to LF (a CR before it dropped); with `refuseB` a reply
    // beginning with 'b' (the unit's error answer) fails.
    bool ReadResponse(DWORD timeoutMs, bool refuseB, CString& reply);

private:
    CUnitBootLoader m_bootLoader;
};
