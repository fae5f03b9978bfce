#pragma once
// The Quillon pit-depth unit as the program sees it on its serial line.
//
// Command mode (no terminators; replies end in CR LF): "T" → "t"; "V" → the
// firmware "a.b.c.d"; "I" → "Quillon v" and the firmware; "P" → the serial
// number in hexadecimal; "A" zeroes the depth probe (no reply); "D0"/"D1" →
// "d0"/"d1"; "C" → the depth record "c", a blank, the sign ('+' for a
// negative depth), 8 hexadecimal digits of 1/720 inch and 'Y' while a
// measurement is captured, else 'N'; "G" → the captured depth without the
// flag; "H" + 16-bit value (high byte first) sets the LED drive and answers
// "h=XXXX"; "K" + 16 bits answers "k=XXXX" with the drive; "J" stores it
// ("j"); "E319" restarts into the boot loader. Anything else answers "b".
//
// Boot-loader mode (entered with "E319" or by switching the unit on while
// it waits, see PowerCycle): the line goes to the unit's boot loader
// (BootLoaderModel), which names itself "QDBOOT" and takes its commands
// without waiting for the log-in, until "@" starts the firmware again.
//
// Reply overrides are keyed by the command: "T", "V", "I", "P", "D0", "D1",
// "C", "G", "H", "K", "J"; those of the boot loader are set on BootLoader().

#include "simulators/BootLoaderModel.h"
#include "simulators/DeviceModel.h"

#include <array>
#include <cstdint>
#include <string>

class QuillonModel : public DeviceModel
{
public:
    static constexpr std::size_t kFlashSize = BootLoaderModel::kFlashSize;
    static constexpr std::size_t kPageSize = BootLoaderModel::kPageSize;
    static constexpr double kCountsPerInch = 720.0;

    enum class Mode
    {
        Firmware,
        BootLoader
    };

    QuillonModel();

    // The firmware text of "V" and "I" (not checked, so tests can make it wrong).
    void SetFirmware(const std::string& version) { m_firmware = version; }
    void SetSerialNumber(std::uint16_t serial) { m_serial = serial; }
    // The depth the probe reads now, in inches (relative to the last zero).
    void SetDepthInches(double inches);
    // Holds a captured measurement (the "C" flag 'Y', the "G" depth).
    void Capture(double inches);
    void ReleaseCapture() { m_captured = false; }

    Mode GetMode() const { return m_mode; }
    // The unit switched off and on while the boot loader waits for a log-in:
    // it greets and stays in its boot loader.
    std::string PowerCycle();
    std::uint16_t LedDrive() const { return m_ledDrive; }
    std::uint16_t StoredLedDrive() const { return m_storedLedDrive; }
    // How many "H" (LED drive) and "J" (store it) commands came.
    int LevelCount() const { return m_levelCount; }
    int StoreCount() const { return m_storeCount; }
    int ZeroCount() const { return m_zeroCount; }
    bool DataMode() const { return m_dataMode; }
    BootLoaderModel& BootLoader() { return m_bootLoader; }
    const BootLoaderModel& BootLoader() const { return m_bootLoader; }
    const std::array<std::uint8_t, kFlashSize>& Flash() const { return m_bootLoader.Flash(); }
    void SetFlashByte(std::size_t address, std::uint8_t value)
    {
        m_bootLoader.SetFlashByte(address, value);
    }
    int PagesWritten() const { return m_bootLoader.PagesWritten(); }
    int Restarts() const { return m_bootLoader.Restarts(); }

protected:
    void OnByte(std::uint8_t byte, std::string& reply) override;

private:
    void FirmwareByte(std::uint8_t byte, std::string& reply);
    std::string DepthRecord(char letter, std::int64_t count, bool withFlag) const;

    Mode m_mode = Mode::Firmware;
    // A command waiting for its argument bytes: the command and what came so far.
    std::string m_pending;
    std::string m_firmware = "0.0.0.6";
    std::uint16_t m_serial = 0x1234;
    std::int64_t m_rawCount = 0;
    std::int64_t m_zeroOffset = 0;
    bool m_captured = false;
    std::int64_t m_capturedCount = 0;
    std::uint16_t m_ledDrive = 0;
    std::uint16_t m_storedLedDrive = 0;
    int m_levelCount = 0;
    int m_storeCount = 0;
    int m_zeroCount = 0;
    bool m_dataMode = false;
    BootLoaderModel m_bootLoader{"QDBOOT", false};
};
