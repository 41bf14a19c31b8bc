// What sound costs a frame (1/60 s): a streamed sound making its samples
// (the main thread's share: the stream fills its queue once a frame), and
// the whole mix of one sound through OpenAL's loopback device, a looped clip
// (as every ambience and squish was) side by side with its stream.
//
//   BM_Make/NAME: a stream's samples for one frame.
//   BM_Mix/NAME/streamed:0|1: one frame of the mix, 48 kHz stereo.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/asset_bridge.h"
#include "assetgen.h"
#include "platform/audio.h"
#include "platform/gfx/openal_device.h"
#include "platform/resources.h"

namespace {

const char* const kNames[] = {"rain",      "fire",         "waves",       "forest",
                              "slime-wet", "slime-fluffy", "slime-putty", "slime-beads"};

void BM_Make(benchmark::State& state) {
    const std::string name = kNames[state.range(0)];
    auto stream = assetgen::MakeStream("Sounds/" + name, 1);
    stream->Drive(0.7f, 0.5f);
    constexpr int kFrames = assetgen::kStreamRate / 60;
    std::vector<float> out(2 * kFrames);
    for (auto _ : state) {
        stream->Fill(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(name);
}
BENCHMARK(BM_Make)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void BM_Mix(benchmark::State& state) {
    const std::string name = kNames[state.range(0)];
    const bool streamed = state.range(1) != 0;
    std::string err;
    auto dev = OpenAlDevice::OpenLoopback(48000, err);
    if (!dev) {
        state.SkipWithError(err.c_str());
        return;
    }
    OpenAlDevice* mixer = dev.get();
    Audio::SetDevice(std::move(dev));
    AssetGenerator gen = BuiltInAssets();
    if (!streamed) gen.stream = nullptr;
    Resources::SetGenerator(gen);
    Resources::ClearCache();
    // The loops the squishes were: "slime".
    const std::string path = "Sounds/" + (streamed ? name : name.substr(0, name.find('-')));
    AudioClipPtr clip = Resources::LoadAudio(path);
    const uint32_t voice = mixer->CreateVoice();
    mixer->Play(voice, clip, true, 1);
    mixer->Drive(voice, 0.7f, 0.5f);
    std::vector<int16_t> out(2 * 800);
    for (auto _ : state) {
        mixer->Update();
        mixer->Render(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
    mixer->DestroyVoice(voice);
    Audio::SetDevice(nullptr);
    state.SetLabel(name);
}
BENCHMARK(BM_Mix)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
