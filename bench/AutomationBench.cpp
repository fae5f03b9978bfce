// Automation calls on one connection: a plain D-Bus ping (answered by the
// bus layer), a small method call by dispatch id, and a full trace of
// 144 000 samples as an array result, through the same server host and
// client driver the program and the label server use. Timed by the clock:
// the client thread mostly waits for the server's answer, so its processor
// time would flatter the calls and the per-second counters several times.

#include "com/AutomationServerHost.h"
#include "com/OleDispatchDriver.h"

#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
constexpr LONG kFullTrace = 144000;

class CBenchObject : public CDispatchObject
{
public:
    enum : DISPID
    {
        idAdd = 1,
        idGetTraceSamples = 2,
    };
    CBenchObject()
    {
        m_interface.AddMethod(idAdd, "Add", {{"a", VT_I4}, {"b", VT_I4}}, {{"sum", VT_I4}})
            .AddMethod(idGetTraceSamples, "GetTraceSamples",
                       {{"arrayLength", VT_I4}, {"firstIndex", VT_I4}, {"lastIndex", VT_I4}},
                       {{"samples", VT_ARRAY | VT_I4}});
        m_trace.resize(kFullTrace);
        for (LONG i = 0; i < kFullTrace; ++i)
            m_trace[static_cast<size_t>(i)] = 300 + i % 500;
    }
    const CDispatchInterface& GetDispatchInterface() const override { return m_interface; }
    HRESULT Invoke(DISPID id, const std::vector<COleVariant>& args,
                   std::vector<COleVariant>& results) override
    {
        if (id == idAdd)
        {
            results = {COleVariant(args[0].GetLong() + args[1].GetLong())};
            return S_OK;
        }
        const LONG first = args[1].GetLong();
        const LONG last = args[2].GetLong();
        if (first < 0 || last >= kFullTrace || first > last || args[0].GetLong() < last - first + 1)
            return E_FAIL;
        results = {
            COleVariant(std::vector<LONG>(m_trace.begin() + first, m_trace.begin() + last + 1))};
        return S_OK;
    }

private:
    CDispatchInterface m_interface{"com.corvane.bench.Automation"};
    std::vector<LONG> m_trace;
};

// The server on a thread of its own running the default main context, as
// in its own process.
class CServerThread
{
public:
    CServerThread()
    {
        m_thread = std::thread(
            [this]
            {
                // The default context, as in a server program.
                m_pLoop = g_main_loop_new(nullptr, FALSE);
                CBenchObject object;
                CAutomationServerHost host(object);
                host.m_onClientGone = [this] { g_main_loop_quit(m_pLoop); };
                CString error;
                const bool listening = host.Listen(CString(), error);
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_address = listening ? host.GetAddress() : CString();
                    m_ready = true;
                }
                m_changed.notify_all();
                if (listening)
                    g_main_loop_run(m_pLoop);
                g_main_loop_unref(m_pLoop);
            });
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_ready; });
    }
    ~CServerThread() { m_thread.join(); }
    const CString& Address() const { return m_address; }

private:
    std::thread m_thread;
    GMainLoop* m_pLoop = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_ready = false;
    CString m_address;
};

struct Connection
{
    Connection()
    {
        if (!driver.AttachDispatch(server.Address()))
            throw std::runtime_error("no automation connection");
    }
    ~Connection() { driver.ReleaseDispatch(); }
    CServerThread server;
    COleDispatchDriver driver;
};

void BM_PlainDBusPing(benchmark::State& state)
{
    Connection connection;
    for (auto _ : state)
        benchmark::DoNotOptimize(connection.driver.Ping());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainDBusPing)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MethodCallByDispatchId(benchmark::State& state)
{
    Connection connection;
    LONG sum = 0;
    for (auto _ : state)
        connection.driver.InvokeHelper(CBenchObject::idAdd, DISPATCH_METHOD, VT_I4, &sum, {1, 2});
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MethodCallByDispatchId)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetTraceSamplesFullTrace(benchmark::State& state)
{
    Connection connection;
    for (auto _ : state)
    {
        const auto results = connection.driver.Invoke(CBenchObject::idGetTraceSamples,
                                                      {kFullTrace, 0, kFullTrace - 1});
        benchmark::DoNotOptimize(results.front().GetLongs().data());
    }
    state.SetItemsProcessed(state.iterations() * kFullTrace);
    state.SetBytesProcessed(state.iterations() * kFullTrace * 4);
}
BENCHMARK(BM_GetTraceSamplesFullTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
