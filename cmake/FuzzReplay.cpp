// Runs a fuzz harness as a GoogleTest program: every file of the target's
// kept corpus, then inputs mutated from them with a fixed seed. A crash, a
// hang or an absurd allocation stops the program with the input's name, and
// the offending input is written to <target>-failure.bin in the working
// folder so it can be kept in the corpus as a regression test.
//
// Compiled once for every target: each target's name and corpus folder come
// from the two constants a small generated source of the target defines.
//
// Environment: CORVANE_FUZZ_REPLAY_RUNS (mutated inputs, default 3000),
// CORVANE_FUZZ_REPLAY_SEED, CORVANE_FUZZ_MALLOC_LIMIT_MB (one allocation,
// default 256), CORVANE_FUZZ_HANG_SECONDS (one input, default 60).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern const char kCorvaneFuzzTarget[];
extern const char kCorvaneFuzzCorpus[];

namespace
{
using Input = std::vector<std::uint8_t>;

constexpr std::size_t kMaxInputSize = 1 << 16;

std::size_t EnvNumber(const char* name, std::size_t fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 0) : fallback;
}

// What is running now, for the crash and hang reports. Plain globals: the
// signal handler may only read them.
const std::uint8_t* g_data = nullptr;
std::size_t g_size = 0;
char g_name[512] = "";
// <target>-failure.bin, made before any input runs.
char g_failureFile[512] = "";
std::atomic<std::uint64_t> g_finished{0};
std::size_t g_allocationLimit = 0;

void WriteText(const char* text)
{
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Async-signal-safe: names the input and dumps it next to the test.
void ReportCurrentInput(const char* what)
{
    WriteText("\n*** fuzz replay: ");
    WriteText(what);
    WriteText(" on input ");
    WriteText(g_name);
    WriteText("\n*** written to ");
    WriteText(g_failureFile);
    WriteText("\n");
    const int fd = ::open(g_failureFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0 && g_data != nullptr)
    {
        const ssize_t ignored = ::write(fd, g_data, g_size);
        (void)ignored;
    }
    if (fd >= 0)
        ::close(fd);
}

void OnFatalSignal(int signalNumber)
{
    ReportCurrentInput(signalNumber == SIGABRT ? "abort" : "crash");
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void RunInput(const Input& input, const std::string& name)
{
    std::snprintf(g_name, sizeof g_name, "%s", name.c_str());
    g_data = input.data();
    g_size = input.size();
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_data = nullptr;
    ++g_finished;
}

// Aborts when one input runs longer than the hang limit.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds limit) : m_thread([this, limit] { Watch(limit); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void Watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        std::uint64_t seen = g_finished;
        auto since = std::chrono::steady_clock::now();
        while (!m_wake.wait_for(guard, std::chrono::seconds(1), [this] { return m_stop; }))
        {
            if (g_finished != seen)
            {
                seen = g_finished;
                since = std::chrono::steady_clock::now();
            }
            else if (std::chrono::steady_clock::now() - since > limit)
            {
                ReportCurrentInput("hang");
                std::abort();
            }
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

std::vector<std::pair<std::string, Input>> LoadCorpus()
{
    std::vector<std::pair<std::string, Input>> corpus;
    const std::filesystem::path folder(kCorvaneFuzzCorpus);
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        Input bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        corpus.emplace_back(entry.path().filename().string(), std::move(bytes));
    }
    std::sort(corpus.begin(), corpus.end());
    return corpus;
}

class Mutator
{
public:
    explicit Mutator(std::uint64_t seed) : m_random(seed) {}

    Input Mutate(const Input& seed, const Input& other)
    {
        Input input = seed;
        const int rounds = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < rounds; ++i)
            MutateOnce(input, other);
        if (input.size() > kMaxInputSize)
            input.resize(kMaxInputSize);
        return input;
    }

private:
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : m_random() % bound; }

    void PutLittle(Input& input, std::uint64_t value, std::size_t width)
    {
        if (input.size() < width)
            input.resize(width);
        const std::size_t at = Below(input.size() - width + 1);
        for (std::size_t i = 0; i < width; ++i)
            input[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    void MutateOnce(Input& input, const Input& other)
    {
        // Values that sit on the edges of counts, lengths and tags.
        static const std::uint64_t kInteresting[] = {
            0,          1,          2,          0x7F,       0x80,
            0xFE,       0xFF,       0x100,      0x7FFE,     0x7FFF,
            0x8000,     0x8001,     0xFFFE,     0xFFFF,     0x10000,
            0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull};
        switch (Below(9))
        {
        case 0: // flip a bit
            if (!input.empty())
                input[Below(input.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
            break;
        case 1: // a random byte
            if (!input.empty())
                input[Below(input.size())] = static_cast<std::uint8_t>(m_random());
            break;
        case 2: // an interesting value, 1, 2 or 4 bytes wide
        {
            const std::size_t widths[] = {1, 2, 4};
            PutLittle(input, kInteresting[Below(std::size(kInteresting))], widths[Below(3)]);
            break;
        }
        case 3: // insert random bytes
        {
            const std::size_t at = Below(input.size() + 1);
            const std::size_t count = 1 + Below(8);
            for (std::size_t i = 0; i < count; ++i)
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                             static_cast<std::uint8_t>(m_random()));
            break;
        }
        case 4: // delete a range
            if (!input.empty())
            {
                const std::size_t at = Below(input.size());
                const std::size_t count = 1 + Below(std::min<std::size_t>(16, input.size() - at));
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                            input.begin() + static_cast<std::ptrdiff_t>(at + count));
            }
            break;
        case 5: // copy a range elsewhere
            if (input.size() > 1)
            {
                const std::size_t from = Below(input.size());
                const std::size_t count = 1 + Below(std::min<std::size_t>(32, input.size() - from));
                const Input piece(input.begin() + static_cast<std::ptrdiff_t>(from),
                                  input.begin() + static_cast<std::ptrdiff_t>(from + count));
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(Below(input.size() + 1)),
                             piece.begin(), piece.end());
            }
            break;
        case 6: // splice with another input
        {
            const std::size_t keep = Below(input.size() + 1);
            const std::size_t from = Below(other.size() + 1);
            input.resize(keep);
            input.insert(input.end(), other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.end());
            break;
        }
        case 7: // truncate
            input.resize(Below(input.size() + 1));
            break;
        default: // repeat the tail
            if (!input.empty() && input.size() < kMaxInputSize / 2)
            {
                const std::size_t from = Below(input.size());
                const Input tail(input.begin() + static_cast<std::ptrdiff_t>(from), input.end());
                for (std::size_t i = 0, n = 1 + Below(8); i < n; ++i)
                    input.insert(input.end(), tail.begin(), tail.end());
            }
            break;
        }
    }

    std::mt19937_64 m_random;
};

class FuzzReplay : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(signalNumber, OnFatalSignal);
        std::snprintf(g_failureFile, sizeof g_failureFile, "%s-failure.bin", kCorvaneFuzzTarget);
        g_allocationLimit = EnvNumber("CORVANE_FUZZ_MALLOC_LIMIT_MB", 256) << 20;
        if (LLVMFuzzerInitialize)
        {
            int argc = 0;
            char** argv = nullptr;
            LLVMFuzzerInitialize(&argc, &argv);
        }
    }
    static void TearDownTestSuite() { g_allocationLimit = 0; }

    Watchdog m_watchdog{std::chrono::seconds(EnvNumber("CORVANE_FUZZ_HANG_SECONDS", 60))};
};
} // namespace

// One allocation above the limit is a finding: a reader trusted a size.
// (GCC cannot tell that the replaced operators pair malloc with free.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size)
{
    if (g_allocationLimit != 0 && size > g_allocationLimit)
    {
        g_allocationLimit = 0;
        ReportCurrentInput("absurd allocation");
        std::fprintf(stderr, "*** %zu bytes asked for at once\n", size);
        std::abort();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
// The library's own nothrow forms (std::stable_sort's buffer takes one) would
// otherwise come from the sanitizer's allocator and be freed by ours below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace
{
void ReplayKeptCorpus()
{
    for (const auto& [name, input] : LoadCorpus())
        RunInput(input, name);
}

void ReplaySeededMutations()
{
    auto corpus = LoadCorpus();
    if (corpus.empty())
        corpus.emplace_back("empty", Input());
    const std::size_t runs = EnvNumber("CORVANE_FUZZ_REPLAY_RUNS", 3000);
    const std::uint64_t seed = EnvNumber("CORVANE_FUZZ_REPLAY_SEED", 20240601);
    Mutator mutator(seed ^ std::hash<std::string>()(kCorvaneFuzzTarget));
    std::minstd_rand pick(static_cast<std::uint32_t>(seed));
    for (std::size_t i = 0; i < runs; ++i)
    {
        const auto& base = corpus[pick() % corpus.size()];
        const auto& other = corpus[pick() % corpus.size()];
        const Input input = mutator.Mutate(base.second, other.second);
        RunInput(input, "mutation " + std::to_string(i) + " of " + base.first);
    }
}

// The tests carry the target's name as their suite, so that CTest tells the
// replays of different targets apart.
template <void (*Replay)()> class ReplayTest : public FuzzReplay
{
public:
    void TestBody() override { Replay(); }
};

[[maybe_unused]] const bool s_registered = []
{
    ::testing::RegisterTest(kCorvaneFuzzTarget, "KeptCorpus", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> FuzzReplay* { return new ReplayTest<ReplayKeptCorpus>; });
    ::testing::RegisterTest(kCorvaneFuzzTarget, "SeededMutations", nullptr, nullptr, __FILE__,
                            __LINE__,
                            []() -> FuzzReplay* { return new ReplayTest<ReplaySeededMutations>; });
    return true;
}();
} // namespace
