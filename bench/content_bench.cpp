// What the start spends on the lesson's records, in process, for the two forms
// the records could reach the program in besides their JSON text:
//  - Json: the content loader over the embedded JSON, as the program loaded it
//    before (every file parsed, then every record read and checked);
//  - Compiled: the flat image the build writes, read by its own bounds-checked
//    reader (what the program loads now);
//  - JsonDocuments / CborDocuments: only the step from bytes to documents, for
//    every JSON file, from its text and from the same document as CBOR
//    (nlohmann's reader). A CBOR form would still build these documents and
//    then the records from them: its cost is Json - JsonDocuments + CborDocuments.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "content/compiled.h"
#include "content/loader.h"
#include "shell/behaviours.h"

namespace lesson {
namespace {

std::vector<std::string> jsonPaths() {
    std::vector<std::string> out;
    for (const std::string& p : embeddedAssets().paths())
        if (p.size() > 5 && p.compare(p.size() - 5, 5, ".json") == 0) out.push_back(p);
    return out;
}

void BM_LoadRecords_Json(benchmark::State& state) {
    for (auto _ : state) {
        auto lesson = loadLesson(embeddedAssets(), lessonBehaviours(), ContentChecks::Records);
        if (lesson.isError()) state.SkipWithError("the content does not load");
        benchmark::DoNotOptimize(lesson);
    }
}
BENCHMARK(BM_LoadRecords_Json)->Unit(benchmark::kMillisecond);

void BM_LoadRecords_Compiled(benchmark::State& state) {
    for (auto _ : state) {
        auto lesson = loadCompiledLesson(embeddedAssets(), lessonBehaviours());
        if (lesson.isError()) state.SkipWithError("the image does not load");
        benchmark::DoNotOptimize(lesson);
    }
    state.counters["image_kib"] = double(embeddedAssets().find(kCompiledPath).size()) / 1024;
}
BENCHMARK(BM_LoadRecords_Compiled)->Unit(benchmark::kMillisecond);

void BM_Documents_Json(benchmark::State& state) {
    const std::vector<std::string> paths = jsonPaths();
    std::size_t bytes = 0;
    for (const std::string& p : paths) bytes += embeddedAssets().find(p).size();
    for (auto _ : state)
        for (const std::string& p : paths) benchmark::DoNotOptimize(nlohmann::json::parse(embeddedAssets().text(p)));
    state.counters["input_kib"] = double(bytes) / 1024;
}
BENCHMARK(BM_Documents_Json)->Unit(benchmark::kMillisecond);

void BM_Documents_Cbor(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> docs;
    std::size_t bytes = 0;
    for (const std::string& p : jsonPaths()) {
        docs.push_back(nlohmann::json::to_cbor(nlohmann::json::parse(embeddedAssets().text(p))));
        bytes += docs.back().size();
    }
    for (auto _ : state)
        for (const auto& d : docs) benchmark::DoNotOptimize(nlohmann::json::from_cbor(d));
    state.counters["input_kib"] = double(bytes) / 1024;
}
BENCHMARK(BM_Documents_Cbor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lesson
