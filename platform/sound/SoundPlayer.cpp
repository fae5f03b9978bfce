/*
 * Plays WAV files one after another on a single background thread, so callers of PlayAsync never
 * wait. PlayAsync puts a Request on the process-wide Player's queue. The first request starts the
 * worker thread. Run takes requests in order and hands each to Play. Play builds a GStreamer
 * pipeline, filesrc → wavparse → audioconvert → audioresample → sink, and waits for its end. The
 * queue, mutex, condition variable and atomic stopping flag are shared between Add, Run and the
 * destructor. Play checks the stopping flag every 100 ms, so ending the program can cut off a
 * sound.
 */
#include "sound/SoundPlayer.h"

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{

// One queued sound: the file, an optional callback, and a sink factory name where empty means
// autoaudiosink.
struct Request
{
    std::string path;
    SoundPlayer::Done done;
    std::string sinkFactory;
};

// Holds a GStreamer object and lets it go at the end of the scope.
template <typename T> class GstHold
{
public:
    explicit GstHold(T* object) : m_object(object) {}
    ~GstHold()
    {
        if (m_object != nullptr)
            gst_object_unref(m_object);
    }
    GstHold(const GstHold&) = delete;
    GstHold& operator=(const GstHold&) = delete;
    T* get() const { return m_object; }

private:
    T* m_object;
};

// One sound from its file to the sink; true when it reached its end.
bool Play(const Request& request, const std::atomic<bool>& stopping)
{
    if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr))
        return false;
    GstElement* pipeline = gst_pipeline_new("sound");
    if (pipeline == nullptr)
        return false;
    // gst_object_ref_sink takes over the floating reference, so the hold's unref frees the
    // pipeline and every element already added to it, on each return below.
    GstHold<GstElement> holdPipeline(GST_ELEMENT(gst_object_ref_sink(pipeline)));
    const char* sinkFactory =
        request.sinkFactory.empty() ? "autoaudiosink" : request.sinkFactory.c_str();
    GstElement* elements[] = {gst_element_factory_make("filesrc", nullptr),
                              gst_element_factory_make("wavparse", nullptr),
                              gst_element_factory_make("audioconvert", nullptr),
                              gst_element_factory_make("audioresample", nullptr),
                              gst_element_factory_make(sinkFactory, nullptr)};
    bool made = true;
    for (GstElement* element : elements)
        made = made && element != nullptr;
    if (!made)
    {
        // Elements not yet in any bin are still floating; sinking and then unreffing each one
        // disposes of it.
        for (GstElement* element : elements)
            if (element != nullptr)
                gst_object_unref(gst_object_ref_sink(element));
        return false;
    }
    // The path goes in as a property, never through a pipeline text.
    g_object_set(elements[0], "location", request.path.c_str(), nullptr);
    // After gst_bin_add the bin owns each element, so a failed link below frees them all through
    // holdPipeline.
    for (GstElement* element : elements)
        gst_bin_add(GST_BIN(pipeline), element);
    // Links neighbours in array order; the file's bytes must pass through wavparse before
    // conversion reaches the sink.
    for (std::size_t i = 1; i < std::size(elements); ++i)
        if (!gst_element_link(elements[i - 1], elements[i]))
            return false;

    bool ended = false;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE)
    {
        GstHold<GstBus> bus(gst_element_get_bus(pipeline));
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(SoundPlayer::kLongestSoundMs);
        constexpr GstClockTime kPoll = 100 * GST_MSECOND;
        // The wait wakes at least every kPoll to check stopping and the deadline; with 10000 ms
        // that is at most about 100 empty polls before ended stays false.
        while (!stopping && std::chrono::steady_clock::now() < deadline)
        {
            GstMessage* message = gst_bus_timed_pop_filtered(
                bus.get(), kPoll, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            if (message == nullptr)
                continue;
            // Only end of stream counts as played to the end; an error also ends the wait, but
            // with false.
            ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
            gst_message_unref(message);
            break;
        }
    }
    // Runs on every path after the links succeed, so the file and device are released before the
    // hold unrefs the pipeline.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return ended;
}

// The one thread the sounds play on, started with the first sound and
// ended when the program ends (a sound still playing is cut off).
class Player
{
public:
    // Function-local static: built on the first PlayAsync, destroyed at program exit, which runs
    // ~Player.
    static Player& Shared()
    {
        static Player player;
        return player;
    }

    void Add(Request request)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(std::move(request));
            // The thread is started under the lock, so two concurrent first calls cannot both
            // start one.
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
        }
        m_wake.notify_all();
    }

    ~Player()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the mutex so Run's wait predicate cannot miss it; Play reads it without
            // the lock to stop mid-sound.
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Player() = default;

    void Run()
    {
        for (;;)
        {
            Request request;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
                // Stopping drops any queued requests without calling their callbacks.
                if (m_stopping)
                    return;
                request = std::move(m_requests.front());
                m_requests.pop_front();
            }
            // Plays outside the lock so Add can queue more meanwhile; done therefore runs on this
            // thread.
            const bool ended = Play(request, m_stopping);
            if (request.done)
                request.done(ended);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_requests;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace

void SoundPlayer::PlayAsync(const std::string& path, Done done, const std::string& sinkFactory)
{
    Player::Shared().Add({path, std::move(done), sinkFactory});
}
