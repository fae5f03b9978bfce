// The live video dialog on a machine without the JPEG library: before
// anything uses it, the library's table is pointed at a name that is not
// installed, as the program would find it there. Measure then says which
// library is missing and records nothing, and a stored picture shows as one
// that cannot be shown, naming the library, never as a black picture that
// could pass for a real one; its bytes stay as they were stored.

#include "forms/ui/QuillonInternalDlg.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/SharedLibrary.h"
#include "base/testing/TemporaryUserSettings.h"
#include "forms/records/testing/FormRecordBytes.h"
#include "gdi/TurboJpegCalls.h"
#include "instruments/QuillonLink.h"
#include "simulators/QuillonSimulator.h"
#include "ui/testing/WxTestSupport.h"
#include "video/FrameGrabber.h"

#include <wx/image.h>
#include <wx/statbmp.h>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr const char* kAbsentLibrary = "libcorvane-absent-turbojpeg.so.0";
constexpr int kQuillonPort = 2;

class WithoutJpegLibrary : public testing::Environment
{
public:
    void SetUp() override
    {
        // The table is filled once, by its first caller: this one.
        std::string error;
        ASSERT_EQ(OpenLibraryCalls<TurboJpegCalls>(
                      kAbsentLibrary, [](SharedLibrary&, TurboJpegCalls&) {}, error),
                  nullptr);
        ASSERT_EQ(TurboJpegCalls::Get(error), nullptr);
        setenv("GST_PLUGIN_PATH", CORVANE_GST_PLUGIN_DIR, 1);
        setenv("GST_REGISTRY", CORVANE_TEST_BINARY_DIR "/gst-registry-nojpeg.bin", 1);
        setenv("CORVANE_TEST_VIDEO_DEVICE", "VC600 Device", 1);
        gst_init(nullptr, nullptr);
    }
};
const auto* const g_environment = testing::AddGlobalTestEnvironment(new WithoutJpegLibrary);

// A measurement as a data file holds it, with a picture that decodes
// wherever the library is installed.
formbytes::Measurement StoredMeasurement()
{
    formbytes::Measurement stored;
    stored.depth = 0.125;
    stored.description = "near neck";
    stored.hasImage = 1;
    stored.picture = formbytes::SmallJpeg(7, 300);
    stored.location = CQDMeasurement::locationCrown;
    return stored;
}

Bytes RecordOf(const formbytes::Measurement& measurement)
{
    ByteBuilder bytes;
    formbytes::AppendMeasurement(bytes, measurement);
    return bytes;
}

} // namespace

TEST(PitDepthWithoutJpegTest, MeasureAndStoredPicturesNameTheMissingLibrary)
{
    TemporaryUserSettings settings;
    ScriptedMessageBoxes boxes;
    QuillonSimulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(kQuillonPort));
    CQuillonLink link;
    link.SetPortName("COM2");

    const Bytes record = RecordOf(StoredMeasurement());
    auto loaded = std::make_unique<CQDMeasurement>();
    LoadBytes(record, [&](CArchive& ar) { loaded->Serialize(ar); });
    ASSERT_EQ(loaded->HasImage(), 0);
    ASSERT_TRUE(loaded->GetUndecodedPicture());
    CQDMeasurementList list;
    list.AddMeasurement(std::move(loaded));

    auto* dialog = new CQuillonInternalDlg(nullptr, &link, &list, false);
    dialog->m_describe = [](CQDMeasurement&) { return true; };
    dialog->Show();
    FlushWxEvents();
    ASSERT_EQ(dialog->GetState(), CQuillonInternalDlg::stateLive) << boxes.Last().GetString();
    ASSERT_TRUE(WaitUntil([] { return CFrameGrabber::GrabFrame() != nullptr; }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return dialog->GetDepthText().Find("Depth:") == 0; }));

    // Measure: the depth is held, the picture cannot be stored, and the
    // user learns why; nothing is recorded and the depth waits.
    dialog->OnMeasure();
    dialog->OnMeasure();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Find("The picture cannot be taken: The library "), 0)
        << boxes.Last().GetString();
    EXPECT_NE(boxes.Last().Find(CString(kAbsentLibrary) + " is not installed"), -1);
    EXPECT_EQ(dialog->GetWorkingList().GetCount(), 1);
    EXPECT_TRUE(dialog->IsDepthPending());

    // The stored picture: a grey stand-in that names the library.
    dialog->GetListWnd().GotoRow(0);
    dialog->ShowSelectedMeasurement();
    EXPECT_NE(dialog->GetPictureNote().Find("cannot be shown"), -1);
    EXPECT_NE(dialog->GetPictureNote().Find(kAbsentLibrary), -1)
        << dialog->GetPictureNote().GetString();
    const wxImage shown =
        static_cast<wxStaticBitmap*>(dialog->FindWindow(CQuillonInternalDlg::IDC_RECORDED))
            ->GetBitmap()
            .ConvertToImage();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_GT(shown.GetRed(1, 1), 0) << "not a black picture";
    EXPECT_EQ(shown.GetRed(1, 1), shown.GetBlue(1, 1));

    // Saved again, the measurement holds the picture's bytes as stored.
    dialog->OnOK();
    ASSERT_EQ(list.GetCount(), 1);
    auto* kept = static_cast<CQDMeasurement*>(list.GetHead());
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { kept->Serialize(ar); }), record);
    dialog->Destroy();
    FlushWxEvents();
}
