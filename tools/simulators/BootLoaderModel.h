#pragma once
// The boot loader of the Corvane and the Quillon unit as the program sees it
// on its serial line. The unit's own model hands its line to this one when
// the running firmware gets "E319" (or when the unit is switched on while the
// boot loader waits): call Start() and put the greeting it returns on the
// line, then pass every byte to Receive() until IsActive() turns false ("@"
// started the firmware).
//
// After the greeting "BOOT\r\n" the log-in is "^" → 'O', then "*" → 'K'.
// Commands (no terminators; line replies end in CR LF): "S" → the identity;
// "e" erases the flash (all 0xFF) → "e"; "A" + 16-bit byte address (high byte
// first) → "A"; "C" + high byte + low byte loads the next word of the 64-byte
// page buffer (low byte at the even offset); "m" writes the page buffer at
// the address → "m"; "g" answers the 8-bit sum of the 64 bytes at the address
// and moves on to the next page; "@" leaves the boot loader. Other bytes are
// ignored. The Corvane unit's boot loader answers nothing before its log-in;
// the Quillon unit's takes its commands without one.
//
// Reply overrides are keyed by the command: "^", "*", "S", "e", "A", "m", "g".

#include "simulators/DeviceModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class BootLoaderModel : public DeviceModel
{
public:
    static constexpr std::size_t kFlashSize = 8192;
    static constexpr std::size_t kPageSize = 64;
    static constexpr const char* kGreeting = "BOOT\r\n";

    // `identity` answers "S"; with `requiresLogIn` nothing is answered
    // before the log-in.
    BootLoaderModel(const char* identity, bool requiresLogIn);

    // The boot loader starts (power-up or "E319"): it waits for the log-in
    // again and returns the greeting the unit sends.
    std::string Start();
    // True from Start() until "@" started the firmware (or Leave()).
    bool IsActive() const { return m_active; }
    // Gives the line back to the firmware without a log-in (a unit just
    // switched on whose wait for one ran out).
    void Leave();
    bool IsLoggedIn() const { return m_loggedIn; }
    // The flash was erased and the firmware not started since ("@"): an
    // update that was broken off leaves no firmware to run.
    bool IsFirmwareErased() const { return m_firmwareErased; }

    const std::array<std::uint8_t, kFlashSize>& Flash() const { return m_flash; }
    // Puts bytes into the flash from `address` on (a unit programmed before).
    void LoadFlash(std::size_t address, std::span<const std::uint8_t> bytes);
    void SetFlashByte(std::size_t address, std::uint8_t value);
    // From now on the flash byte at `address` keeps `value` whatever is
    // written there (a worn cell), so verification finds it.
    void SetStuckByte(std::size_t address, std::uint8_t value);

    int Erases() const { return m_erases; }
    int PagesWritten() const { return m_pagesWritten; }
    int Restarts() const { return m_restarts; }

protected:
    void OnByte(std::uint8_t byte, std::string& reply) override;

private:
    // True when the byte was a step of the log-in.
    bool LogInByte(std::uint8_t byte, std::string& reply);
    void CommandByte(std::uint8_t byte, std::string& reply);
    void ArgumentByte(std::uint8_t byte, std::string& reply);
    void WritePage();
    void ApplyStuckByte();

    std::string m_identity;
    bool m_requiresLogIn;
    std::array<std::uint8_t, kFlashSize> m_flash;
    std::array<std::uint8_t, kPageSize> m_pageBuffer{};
    bool m_active = false;
    bool m_greeted = false; // "^" answered, "*" awaited
    bool m_loggedIn = false;
    bool m_firmwareErased = false;
    // A command waiting for its argument bytes: the command and what came so far.
    std::string m_pending;
    std::size_t m_address = 0;
    std::size_t m_wordIndex = 0;
    bool m_hasStuckByte = false;
    std::size_t m_stuckAddress = 0;
    std::uint8_t m_stuckValue = 0;
    int m_erases = 0;
    int m_pagesWritten = 0;
    int m_restarts = 0;
};
