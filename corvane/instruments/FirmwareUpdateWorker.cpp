/*
 * Runs one unit's firmware update in Run on its own thread, making the same calls on
 * CCorvaneBootLoader or directly on the Quillon link. Start launches the thread once. Cancel sets
 * both the worker's own flag and the link's abort flag, and Wait keeps re-setting the abort until
 * Finish sets m_finished, then joins. Each step goes through ReportStep, which updates the report
 * under the lock and then calls the listener; the first failing step reports its message and
 * finishes.
 */
#include "instruments/FirmwareUpdateWorker.h"

#include "base/MessageBox.h"
#include "document/ApplicationPaths.h"
#include "instruments/CorvaneBootLoader.h"
#include "instruments/CorvaneLink.h"
#include "instruments/IntelHexFile.h"
#include "instruments/QuillonLink.h"

#include <chrono>

namespace
{

constexpr const char* kAborted = "Operation aborted.";
constexpr const char* kNoLogin = "Could not login into the bootloader.";
constexpr const char* kWrongBootLoader =
    "Bootloader reported incorrect version. Please make sure that you do not have Corvane and "
    "Quillon COM ports mixed up.";
constexpr const char* kErasing = "Erasing flash.";
constexpr const char* kNoErase = "Could not erase the chip.";
constexpr const char* kErased = "Flash erased.";
constexpr const char* kProgramming = "Programming flash.";
constexpr const char* kNoProgram = "Error programming chip.";
constexpr const char* kProgrammed = "Flash programmed successfully.";
constexpr const char* kVerifying = "Verifying flash.";
constexpr const char* kNoVerify = "Error detected during verification. Please try this again.";
constexpr const char* kVerified = "Flash verified successfully.";
constexpr const char* kCorvaneDone = "Corvane update completed successfully.";
constexpr const char* kQuillonDone =
    "Quillon update completed successfully. Please turn the device off and then back on.";

constexpr int kFull = 100;
// The pause between the abort repeats in Wait.
constexpr int kCancelRepeatMs = 10;

} // namespace

CString CFirmwareUpdateWorker::DefaultFirmwarePath(Unit unit)
{
    // Only the file name depends on the unit; ApplicationPaths picks the folder.
    return ApplicationPaths::FindApplicationFile(unit == Unit::Corvane ? kCorvaneFirmwareFile
                                                                       : kQuillonFirmwareFile);
}

// For a Corvane unit the worker owns a boot loader built over the link; for a Quillon unit it only
// keeps a pointer to the caller's link.
CFirmwareUpdateWorker::CFirmwareUpdateWorker(CCorvaneLink& link, const CString& firmwarePath,
                                             Listener listener)
    : m_unit(Unit::Corvane), m_firmwarePath(firmwarePath), m_listener(std::move(listener)),
      m_corvane(std::make_unique<CCorvaneBootLoader>(link))
{
}

CFirmwareUpdateWorker::CFirmwareUpdateWorker(CQuillonLink& link, const CString& firmwarePath,
                                             Listener listener)
    : m_unit(Unit::Quillon), m_firmwarePath(firmwarePath), m_listener(std::move(listener)),
      m_quillon(&link)
{
}

CFirmwareUpdateWorker::~CFirmwareUpdateWorker()
{
    // A joinable std::thread must not be destroyed, and the thread uses this object's members, so
    // a running update is cancelled and joined first.
    if (m_thread.joinable())
    {
        Cancel();
        Wait();
    }
}

void CFirmwareUpdateWorker::Start()
{
    // A second Start while the thread runs or after it has finished does nothing, so each worker
    // runs at most once.
    if (m_thread.joinable() || m_finished)
        return;
    // Clearing the flags here means a Cancel made before Start is dropped.
    m_cancelled = false;
    SetAbort(false);
    // m_corvane is set only by the Corvane constructor, so it tells which unit this worker
    // updates.
    if (m_corvane)
        m_thread = std::thread([this] { Run(*m_corvane); });
    else
        m_thread = std::thread([this] { Run(*m_quillon); });
}

bool CFirmwareUpdateWorker::IsWaitingForGreeting() const
{
    return m_corvane ? m_corvane->IsWaitingForGreeting()
                     : m_quillon->GetBootLoader().IsWaitingForGreeting();
}

void CFirmwareUpdateWorker::Cancel()
{
    m_cancelled = true;
    SetAbort(true);
}

void CFirmwareUpdateWorker::Wait()
{
    if (!m_thread.joinable())
        return;
    // The Quillon link clears its abort flag as it enters its boot loader; a
    // cancel that came just before would be lost there, so it is repeated
    // until the worker ends.
    while (!m_finished)
    {
        // Without a cancel, Wait only polls every kCancelRepeatMs until the worker finishes.
        if (m_cancelled)
            SetAbort(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(kCancelRepeatMs));
    }
    m_thread.join();
}

CFirmwareUpdateWorker::Report CFirmwareUpdateWorker::GetReport() const
{
    // The copy is made under the lock, so step, text and percent always come from the same report.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_report;
}

void CFirmwareUpdateWorker::SetAbort(bool abort)
{
    if (m_corvane)
        m_corvane->SetAbort(abort);
    else
        m_quillon->SetAbort(abort);
}

bool CFirmwareUpdateWorker::IsAborted() const
{
    // The Quillon link clears its flag when it enters the boot loader, which
    // may swallow a cancel that came just before; the worker's own flag
    // keeps it.
    return m_cancelled || (m_corvane ? m_corvane->IsAbortSet() : m_quillon->IsAbortSet());
}

void CFirmwareUpdateWorker::ClosePort()
{
    if (m_corvane)
        m_corvane->GetLink().ClosePort();
    else
        m_quillon->Close();
}

CString CFirmwareUpdateWorker::UnitName() const
{
    return m_unit == Unit::Corvane ? "Corvane" : "Quillon";
}

void CFirmwareUpdateWorker::ReportStep(int step, const CString& text, int percent)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // After a cancel, every later step shows "Operation aborted." instead of its own text, for
        // example instead of kNoErase; step and percent still take the given values.
        m_report.text = IsAborted() ? CString(kAborted) : text;
        m_report.step = step;
        m_report.percent = percent;
    }
    // The listener is called after the lock is released, so a handler that calls GetReport does
    // not block on the non-recursive mutex.
    if (m_listener.statusChanged)
        m_listener.statusChanged();
}

void CFirmwareUpdateWorker::ReportProgress(int percent)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only the percent changes; the step and its text stay.
        m_report.percent = percent;
    }
    if (m_listener.progress)
        m_listener.progress(percent);
}

void CFirmwareUpdateWorker::Finish()
{
    // m_finished is set before the handler runs, so a finished handler sees IsFinished return true
    // and Wait can stop polling.
    m_finished = true;
    if (m_listener.finished)
        m_listener.finished();
}

std::unique_ptr<CIntelHexFile> CFirmwareUpdateWorker::LoadImage()
{
    auto image = std::make_unique<CIntelHexFile>();
    if (!image->Load(m_firmwarePath))
    {
        // Reported at step 0 with 0 percent; Run then finishes without touching the unit.
        ReportStep(0, "Could not load firmware file '" + m_firmwarePath + "'", 0);
        return nullptr;
    }
    return image;
}

template <typename BootLoader> void CFirmwareUpdateWorker::Run(BootLoader& bootLoader)
{
    const std::unique_ptr<CIntelHexFile> image = LoadImage();
    if (!image)
        return Finish();
    // ProgramPages and VerifyPages report through this callback, which updates the percent of the
    // current step.
    const auto progress = [this](int percent) { ReportProgress(percent); };

    ReportStep(0, "Please turn " + UnitName() + " off and then back on.", 0);
    // A cancel during log-in also ends the update here, and ReportStep then shows the aborted
    // text.
    if (!bootLoader.EnterBootloader() || IsAborted())
    {
        ReportStep(0, kNoLogin, 0);
        return Finish();
    }
    if (!bootLoader.QueryBootLoader())
    {
        ReportStep(0, kWrongBootLoader, 0);
        return Finish();
    }
    // Each success reports its step at 100 percent and then the next action at 0.
    ReportStep(1, "Connected to " + UnitName() + ".", kFull);
    ReportStep(1, kErasing, 0);
    if (!bootLoader.EraseFlash())
    {
        ReportStep(1, kNoErase, 0);
        return Finish();
    }
    ReportStep(2, kErased, kFull);
    ReportStep(2, kProgramming, 0);
    if (!bootLoader.ProgramPages(image->GetImage(), progress))
    {
        ReportStep(2, kNoProgram, 0);
        return Finish();
    }
    ReportStep(3, kProgrammed, kFull);
    ReportStep(3, kVerifying, 0);
    if (!bootLoader.VerifyPages(image->GetImage(), progress))
    {
        ReportStep(3, kNoVerify, 0);
        return Finish();
    }
    ReportStep(4, kVerified, kFull);
    ReportStep(4, "Restarting " + UnitName() + ".", 0);
    // The restart's result is not checked; the port is then closed whatever it returned.
    bootLoader.RestartFirmware();
    ClosePort();
    // Step 5 is what makes IsCompleted return true.
    ReportStep(kCompletedStep, m_unit == Unit::Corvane ? kCorvaneDone : kQuillonDone, kFull);
    Finish();
}
