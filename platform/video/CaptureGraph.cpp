/*
 * Wraps one GStreamer pipeline that holds every added element under a unique name. It links a
 * source through a videoconvert and a BGR capsfilter, and an optional middle element, into a sink,
 * and then runs or stops the pipeline. AddFilter and the static CreateFilterByClsid supply the
 * elements, RenderStream builds the chain, and Run starts it; each failing step leaves its reason
 * in m_lastError. GetEvent pulls error and end-of-stream messages off the pipeline bus, and
 * FailStart uses it to find why a start failed.
 */
#include "video/CaptureGraph.h"

#include <memory>

namespace
{

constexpr GstClockTime kStartTimeout = 5 * GST_SECOND;
constexpr const char* kBgrCaps = "video/x-raw,format=BGR";

struct GstObjectUnref
{
    void operator()(gpointer object) const { gst_object_unref(object); }
};

template <typename T> using GstRef = std::unique_ptr<T, GstObjectUnref>;

CString ErrorText(GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    // GStreamer allocates both strings and they are freed below; when debug details exist the text
    // reads "message (debug)".
    gst_message_parse_error(message, &error, &debug);
    CString text = CString::FromUtf8(error ? error->message : "unknown error");
    if (debug != nullptr && *debug != '\0')
        text += CString(" (") + CString::FromUtf8(debug) + CString(")");
    if (error != nullptr)
        g_error_free(error);
    g_free(debug);
    return text;
}

} // namespace

CCaptureGraph::CCaptureGraph()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    m_pipeline = gst_pipeline_new("Capture Graph");
    // Sinks the new pipeline's floating reference, so the graph owns it and the destructor's unref
    // frees it.
    gst_object_ref_sink(m_pipeline);
}

CCaptureGraph::~CCaptureGraph()
{
    // Going to NULL first stops the streaming threads and releases the device before the pipeline
    // is freed.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
}

HRESULT CCaptureGraph::AddFilter(GstElement* element, const char* name)
{
    if (element == nullptr || name == nullptr)
        return E_POINTER;
    // ref_sink turns a floating reference into this hold, or adds one to an element that is not
    // floating, and hold drops it on every return. That leaves only the reference gst_bin_add
    // takes, so a floating element that fails is freed, and a caller who held a normal reference
    // keeps it.
    GstRef<GstElement> hold(GST_ELEMENT(gst_object_ref_sink(element)));
    if (FindFilterByName(name) != nullptr || !gst_object_set_name(GST_OBJECT(element), name))
        return E_FAIL;
    if (!gst_bin_add(GST_BIN(m_pipeline), element))
        return E_FAIL;
    m_names.push_back(name);
    return S_OK;
}

GstElement* CCaptureGraph::FindFilterByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    GstElement* element = gst_bin_get_by_name(GST_BIN(m_pipeline), name);
    if (element != nullptr)
        gst_object_unref(element); // the pipeline still holds it
    return element;
}

std::vector<CString> CCaptureGraph::ListGraphFilters() const
{
    return m_names;
}

bool CCaptureGraph::Link(GstElement* from, GstElement* to)
{
    if (gst_element_link(from, to))
        return true;
    // GST_OBJECT_NAME gives the names set by AddFilter, for example: Could not link "Video
    // Capture" to "Video Converter 1".
    m_lastError.Format("Could not link \"%s\" to \"%s\"", GST_OBJECT_NAME(from),
                       GST_OBJECT_NAME(to));
    return false;
}

HRESULT CCaptureGraph::RenderStream(GstElement* source, GstElement* through, GstElement* sink)
{
    if (source == nullptr || sink == nullptr)
        return E_POINTER;
    // Each given element must already be a direct child of this pipeline; through may be null.
    for (GstElement* e : {source, through, sink})
        if (e != nullptr && GST_OBJECT_PARENT(e) != GST_OBJECT(m_pipeline))
            return E_INVALIDARG;

    // Whatever the device delivers becomes 24-bit BGR, the one format the
    // colour filter and the grabber take.
    ++m_converters;
    // The counter keeps the inserted names unique across calls: the first call adds "Video
    // Converter 1" and "BGR Format 1", and the second call adds the ones numbered 2.
    CString convertName, formatName;
    convertName.Format("Video Converter %d", m_converters);
    formatName.Format("BGR Format %d", m_converters);
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    if (convert == nullptr || format == nullptr)
    {
        if (convert != nullptr)
            gst_object_unref(gst_object_ref_sink(convert));
        if (format != nullptr)
            gst_object_unref(gst_object_ref_sink(format));
        m_lastError = "The GStreamer base plugins (videoconvert, capsfilter) are missing";
        return E_FAIL;
    }
    GstCaps* caps = gst_caps_from_string(kBgrCaps);
    g_object_set(format, "caps", caps, nullptr);
    gst_caps_unref(caps);
    if (FAILED(AddFilter(convert, convertName)) || FAILED(AddFilter(format, formatName)))
        return E_FAIL;

    // The chain runs source, converter, BGR filter, through when it is given, and then sink; last
    // holds the element that links to sink.
    GstElement* last = format;
    if (!Link(source, convert) || !Link(convert, format))
        return E_FAIL;
    if (through != nullptr)
    {
        if (!Link(format, through))
            return E_FAIL;
        last = through;
    }
    return Link(last, sink) ? S_OK : E_FAIL;
}

void CCaptureGraph::NoteError(GstMessage* message)
{
    m_lastError = ErrorText(message);
}

// Finds the reason on the bus and leaves the graph stopped.
HRESULT CCaptureGraph::FailStart()
{
    Event event;
    // With no timeout GetEvent returns at once on an empty bus. End-of-stream messages are
    // skipped, and an error message sets m_lastError through NoteError.
    while (GetEvent(event) && event.code != EventCode::Error)
    {
    }
    if (m_lastError.IsEmpty())
        m_lastError = "The capture graph could not be started";
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    return E_FAIL;
}

HRESULT CCaptureGraph::Run()
{
    m_lastError.Empty();
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    {
        return FailStart();
    }
    GstState state = GST_STATE_NULL;
    // Waits at most kStartTimeout (5 seconds). On a timeout the result is ASYNC, which counts as
    // started.
    const GstStateChangeReturn result =
        gst_element_get_state(m_pipeline, &state, nullptr, kStartTimeout);
    if (result == GST_STATE_CHANGE_FAILURE)
    {
        return FailStart();
    }
    // A live source (NO_PREROLL) or one still starting (ASYNC) is running as
    // far as the caller is concerned; errors arrive as events.
    return S_OK;
}

HRESULT CCaptureGraph::StopWhenReady()
{
    return gst_element_set_state(m_pipeline, GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE ? E_FAIL
                                                                                         : S_OK;
}

bool CCaptureGraph::IsRunning() const
{
    GstState state = GST_STATE_NULL;
    GstState pending = GST_STATE_VOID_PENDING;
    // A zero timeout reads the current and pending states without waiting, and a pending change to
    // PLAYING counts as running.
    gst_element_get_state(m_pipeline, &state, &pending, 0);
    return state == GST_STATE_PLAYING || pending == GST_STATE_PLAYING;
}

bool CCaptureGraph::GetEvent(Event& event, int timeoutMs)
{
    GstRef<GstBus> bus(gst_element_get_bus(m_pipeline));
    // Zero or a negative value means no wait; 250 waits up to 250 * GST_MSECOND.
    const GstClockTime timeout =
        timeoutMs <= 0 ? 0 : static_cast<GstClockTime>(timeoutMs) * GST_MSECOND;
    // Only error and end-of-stream messages are returned; messages of other types popped on the
    // way are discarded.
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus.get(), timeout, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
    if (message == nullptr)
        return false;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
    {
        NoteError(message);
        event.code = EventCode::Error;
        event.text = m_lastError;
    }
    else
    {
        event.code = EventCode::EndOfStream;
        event.text.Empty();
    }
    gst_message_unref(message);
    return true;
}

HRESULT CCaptureGraph::CreateFilterByClsid(const char* clsid, GstElement** element)
{
    if (clsid == nullptr || element == nullptr)
        return E_POINTER;
    *element = nullptr;
    // Static, so it can run before any graph has initialised GStreamer.
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    // Every element factory: the filter's class ("Filter/Effect/Video") is
    // none of the kinds the factory list functions select by.
    GList* factories = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
    // Stops at the first factory whose clsid metadata matches case-insensitively and that creates
    // an element; a match that fails to create one is passed over.
    for (GList* item = factories; item != nullptr && *element == nullptr; item = item->next)
    {
        auto* factory = GST_ELEMENT_FACTORY(item->data);
        const gchar* registered = gst_element_factory_get_metadata(factory, "clsid");
        if (registered != nullptr && g_ascii_strcasecmp(registered, clsid) == 0)
            *element = gst_element_factory_create(factory, nullptr);
    }
    gst_plugin_feature_list_free(factories);
    return *element != nullptr ? S_OK : E_FAIL;
}

HRESULT CCaptureGraph::QueryFilterSettings(GstElement* element, IIPQDFilterSettings** settings)
{
    if (element == nullptr || settings == nullptr)
        return E_POINTER;
    *settings = nullptr;
    GstElementFactory* factory = gst_element_get_factory(element);
    const gchar* iid =
        factory != nullptr ? gst_element_factory_get_metadata(factory, "settings-iid") : nullptr;
    // An element qualifies only when its factory declares this interface id and its class has a
    // pointer-typed settings property.
    if (iid == nullptr || g_ascii_strcasecmp(iid, IID_IIPQDFilterSettings) != 0)
        return E_NOINTERFACE;
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "settings");
    if (spec == nullptr || G_PARAM_SPEC_VALUE_TYPE(spec) != G_TYPE_POINTER)
        return E_NOINTERFACE;
    gpointer pointer = nullptr;
    g_object_get(element, "settings", &pointer, nullptr);
    *settings = static_cast<IIPQDFilterSettings*>(pointer);
    return *settings != nullptr ? S_OK : E_NOINTERFACE;
}
