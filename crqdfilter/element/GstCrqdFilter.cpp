/*
 * Defines the "crqdfilter" GStreamer element, an in-place video filter on BGR frames. The element
 * wraps one CEZrgb24 owned by a unique_ptr inside the GObject instance. Four int properties read
 * or change one setting each. The read-only "settings" property hands out the object's
 * IIPQDFilterSettings pointer to the main program. Each frame is wrapped in a VideoFrameView and
 * given to the object's Transform. Without a filter object, frames pass through unchanged.
 */
#include "crqdfilter/element/GstCrqdFilter.h"

#include "crqdfilter/EZrgb24.h"
#include "crqdfilter/FilterIds.h"

#include <gst/video/video.h>

#include <climits>
#include <memory>
#include <new>

struct _GstCrqdFilter
{
    // GObject requires the parent instance to come first in the struct.
    GstVideoFilter parent;
    // Made in place in instance_init and destroyed in finalize: GObject owns
    // the instance memory, the unique_ptr owns the filter object.
    std::unique_ptr<CEZrgb24> filter;
};

// Defines the type function and gst_crqd_filter_parent_class, and needs the class_init and init
// functions below.
G_DEFINE_TYPE(GstCrqdFilter, gst_crqd_filter, GST_TYPE_VIDEO_FILTER)

namespace
{

enum Property
{
    // Property id 0 is reserved by GObject, so real ids start at 1.
    PROP_0,
    PROP_EFFECT,
    PROP_WB_RED,
    PROP_WB_GREEN,
    PROP_WB_BLUE,
    PROP_SETTINGS,
};

// Only 24-bit frames in blue-green-red order are accepted, on both pads.
constexpr const char* kCaps = GST_VIDEO_CAPS_MAKE("BGR");

// Points at the one field of a settings copy that a property id names. The settings pointer
// property and unknown ids give null.
int* SettingField(EffectSettings& settings, guint id)
{
    switch (id)
    {
    case PROP_EFFECT:
        return &settings.effect;
    case PROP_WB_RED:
        return &settings.red;
    case PROP_WB_GREEN:
        return &settings.green;
    case PROP_WB_BLUE:
        return &settings.blue;
    default:
        return nullptr;
    }
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec)
{
    auto* self = GST_CRQD_FILTER(object);
    // Read-modify-write: the three settings not named keep their current values when all four are
    // written back.
    EffectSettings settings = self->filter ? self->filter->GetSettings() : EffectSettings{};
    int* field = SettingField(settings, id);
    // An unknown id warns, and so does a missing filter object, since there is nothing to store
    // into.
    if (field == nullptr || !self->filter)
    {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
        return;
    }
    *field = g_value_get_int(value);
    // Goes through the interface, so a property change also marks the persistent state dirty.
    self->filter->SetFilterSettings(settings.effect, settings.red, settings.green, settings.blue);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec)
{
    auto* self = GST_CRQD_FILTER(object);
    // The pointer is null when the filter object could not be created. It points into the
    // unique_ptr's object, which lives until finalize.
    if (id == PROP_SETTINGS)
    {
        g_value_set_pointer(value, static_cast<IIPQDFilterSettings*>(self->filter.get()));
        return;
    }
    // Without a filter object the defaults are reported.
    EffectSettings settings = self->filter ? self->filter->GetSettings() : EffectSettings{};
    const int* field = SettingField(settings, id);
    if (field == nullptr)
    {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
        return;
    }
    g_value_set_int(value, *field);
}

GstFlowReturn TransformFrameInPlace(GstVideoFilter* base, GstVideoFrame* frame)
{
    auto* self = GST_CRQD_FILTER(base);
    if (!self->filter)
        return GST_FLOW_OK;
    // An offset at or past the mapped size leaves no pixel bytes, so the frame passes unchanged.
    const gsize offset = GST_VIDEO_FRAME_PLANE_OFFSET(frame, 0);
    const gsize mapped = frame->map[0].size;
    if (offset >= mapped)
        return GST_FLOW_OK;
    VideoFrameView view;
    view.data = static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0));
    // The size counts from the plane start, which is what UsableRows uses to bound the rows.
    view.size = mapped - offset;
    view.width = GST_VIDEO_FRAME_WIDTH(frame);
    view.height = GST_VIDEO_FRAME_HEIGHT(frame);
    view.stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
    self->filter->Transform(view);
    return GST_FLOW_OK;
}

void Finalize(GObject* object)
{
    auto* self = GST_CRQD_FILTER(object);
    // Matches the placement new in init. GObject frees the instance memory but runs no C++
    // destructors.
    self->filter.~unique_ptr();
    G_OBJECT_CLASS(gst_crqd_filter_parent_class)->finalize(object);
}

GParamSpec* IntSetting(const char* name, const char* nick, const char* blurb, int defaultValue)
{
    // The full int range is allowed, because effect ids the filter does not know mean
    // pass-through. GST_PARAM_MUTABLE_PLAYING marks the value as changeable while streaming.
    return g_param_spec_int(name, nick, blurb, INT_MIN, INT_MAX, defaultValue,
                            static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                     GST_PARAM_MUTABLE_PLAYING));
}

} // namespace

static void gst_crqd_filter_class_init(GstCrqdFilterClass* klass)
{
    auto* objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = SetProperty;
    objectClass->get_property = GetProperty;
    objectClass->finalize = Finalize;

    g_object_class_install_property(
        objectClass, PROP_EFFECT,
        IntSetting("effect", "Effect",
                   "1002 emboss, 1003 grey, 1004 blur, 1005 posterize, 1006 XOR, 1007 darken, "
                   "1008 blue, 1009 green, 1010 red, 1011 white balance, 1012 (or any other) none",
                   kDefaultEffect));
    g_object_class_install_property(objectClass, PROP_WB_RED,
                                    IntSetting("wb-red", "White-balance red",
                                               "Red reference of white balance (< 1: off)",
                                               kDefaultRedReference));
    g_object_class_install_property(objectClass, PROP_WB_GREEN,
                                    IntSetting("wb-green", "White-balance green",
                                               "Green reference of white balance (< 1: off)",
                                               kDefaultGreenReference));
    g_object_class_install_property(objectClass, PROP_WB_BLUE,
                                    IntSetting("wb-blue", "White-balance blue",
                                               "Blue reference of white balance (< 1: off)",
                                               kDefaultBlueReference));
    g_object_class_install_property(
        objectClass, PROP_SETTINGS,
        g_param_spec_pointer("settings", "Settings interface",
                             "The filter's IIPQDFilterSettings (valid while the element lives)",
                             static_cast<GParamFlags>(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));

    auto* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(
        elementClass, kFilterName, "Filter/Effect/Video",
        "Colour effects and white balance of the pit-depth camera's 24-bit video", "Corvane");
    // Extra metadata keys carry the filter's class ids and interface id for the main program to
    // read.
    gst_element_class_add_static_metadata(elementClass, "clsid", CLSID_EZrgb24);
    gst_element_class_add_static_metadata(elementClass, "template-name", kFilterTemplateName);
    gst_element_class_add_static_metadata(elementClass, "property-page-clsid",
                                          CLSID_EZrgb24PropertyPage);
    gst_element_class_add_static_metadata(elementClass, "settings-iid", IID_IIPQDFilterSettings);

    // Both pad templates share one caps object. gst_pad_template_new takes its own reference, so
    // the local one is dropped afterwards.
    GstCaps* caps = gst_caps_from_string(kCaps);
    gst_element_class_add_pad_template(
        elementClass, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
    gst_element_class_add_pad_template(
        elementClass, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
    gst_caps_unref(caps);

    // The frame is modified in place; the element provides no copying transform.
    GST_VIDEO_FILTER_CLASS(klass)->transform_frame_ip = TransformFrameInPlace;
}

static void gst_crqd_filter_init(GstCrqdFilter* self)
{
    // GObject zero-fills the instance without running constructors, so the unique_ptr is
    // constructed here first.
    new (&self->filter) std::unique_ptr<CEZrgb24>();
    try
    {
        // make_unique can throw, e.g. when memory runs out.
        self->filter = std::make_unique<CEZrgb24>();
    }
    catch (...)
    {
        // No exception may cross into GObject; without its filter object the
        // element passes frames through.
        GST_ERROR_OBJECT(self, "the filter object could not be created");
    }
}

gboolean gst_crqd_filter_register(GstPlugin* plugin)
{
    // With rank NONE the element is never picked automatically; it is only made by its factory
    // name.
    return gst_element_register(plugin, kFilterFactoryName, GST_RANK_NONE, GST_TYPE_CRQD_FILTER);
}
