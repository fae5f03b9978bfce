#pragma once
// The pit-depth capture graph on GStreamer: one pipeline into which the live
// video dialog adds its filters by name ("Video Capture", "Color Balance
// Filter", "Sample Grabber"), then renders the stream from the source through
// a conversion to 24-bit BGR and the colour filter into the frame grabber,
// and runs it. GStreamer runs the stream on its own threads; events (errors,
// end of stream) are collected from the bus by the dialog's thread.

#include "base/String.h"
#include "crqdfilter/IIPQDFilterSettings.h"

#include <gst/gst.h>

#include <vector>

class CCaptureGraph
{
public:
    enum class EventCode
    {
        None,
        Error,       // the stream stopped; the text says why
        EndOfStream, // the source has no more frames
    };

    struct Event
    {
        EventCode code = EventCode::None;
        CString text;
    };

    CCaptureGraph();
    ~CCaptureGraph();
    CCaptureGraph(const CCaptureGraph&) = delete;
    CCaptureGraph& operator=(const CCaptureGraph&) = delete;

    // Adds `element` under `name` (the graph takes a floating reference, or
    // adds one of its own). E_POINTER for nulls, E_FAIL when the name is taken.
    HRESULT AddFilter(GstElement* element, const char* name);
    // The element added under `name`, or null; the graph keeps it.
    GstElement* FindFilterByName(const char* name) const;
    // The names of the graph's elements, in the order they were added.
    std::vector<CString> ListGraphFilters() const;

    // Links `source` through a conversion to BGR and `through` (may be null)
    // into `sink`; all three must be in the graph. E_FAIL when they cannot be
    // linked (formats that do not meet).
    HRESULT RenderStream(GstElement* source, GstElement* through, GstElement* sink);

    // Starts the stream and waits until it runs or fails (at most a few
    // seconds); E_FAIL with the reason in GetLastErrorText on failure.
    HRESULT Run();
    // Stops the stream and frees the device.
    HRESULT StopWhenReady();
    bool IsRunning() const;

    // Takes the next event off the bus, waiting up to `timeoutMs`; false when
    // there is none.
    bool GetEvent(Event& event, int timeoutMs = 0);
    CString GetLastErrorText() const { return m_lastError; }

    GstElement* GetPipeline() const { return m_pipeline; }

    // Makes the element whose factory was registered with this class id
    // ("clsid" metadata), as the filter is asked for by its class id. E_FAIL
    // when no installed plugin has it.
    static HRESULT CreateFilterByClsid(const char* clsid, GstElement** element);
    // The pit-depth filter's settings interface of `element` (its "settings"
    // property); E_NOINTERFACE for any other element. Valid while the element
    // lives.
    static HRESULT QueryFilterSettings(GstElement* element, IIPQDFilterSettings** settings);

private:
    bool Link(GstElement* from, GstElement* to);
    void NoteError(GstMessage* message);
    HRESULT FailStart();

    GstElement* m_pipeline = nullptr;
    std::vector<CString> m_names;
    CString m_lastError;
    int m_converters = 0;
};
