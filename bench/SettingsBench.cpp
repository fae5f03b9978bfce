// Reading the per-user settings file: a key of many values and many keys of
// one value each, as a settings file that grew by accident may hold. The
// time should grow with the file's size, not with its square.

#include "registry/RegFileCodec.h"
#include "registry/RegKeyNode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr const char* kRoot = "HKEY_CURRENT_USER";

std::string ManyValues(int count)
{
    std::string text = std::string(RegFileCodec::kHeader) +
                       "\r\n\r\n[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\Junk]\r\n";
    for (int i = 0; i < count; ++i)
        text += "\"Value" + std::to_string(i) + "\"=\"x" + std::to_string(i) + "\"\r\n";
    return text;
}

std::string ManyKeys(int count)
{
    std::string text = std::string(RegFileCodec::kHeader) + "\r\n\r\n";
    for (int i = 0; i < count; ++i)
        text += "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\Junk\\Key" + std::to_string(i) +
                "]\r\n\"v\"=\"1\"\r\n";
    return text;
}

void Parse(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
    {
        RegKeyNode root;
        std::vector<std::string> problems;
        RegFileCodec::Parse(text, kRoot, root, problems);
        benchmark::DoNotOptimize(root.Children().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseManyValues(benchmark::State& state)
{
    Parse(state, ManyValues(static_cast<int>(state.range(0))));
}

void BM_ParseManyKeys(benchmark::State& state)
{
    Parse(state, ManyKeys(static_cast<int>(state.range(0))));
}

} // namespace

BENCHMARK(BM_ParseManyValues)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseManyKeys)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
