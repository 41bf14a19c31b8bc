/*
 * Holds the current audio device in one shared state and lets AudioSource components play through
 * it, with a null device that works out playback from the engine clock. Each SetDevice raises a
 * generation number, and a source remembers the generation its voice was made under. On a
 * mismatch, Play, Pause and UnPause make a new voice, while the queries, Stop, Drive and Sync
 * leave the device alone. After Play, changes to a source's loop, volume and pitch reach the
 * device through Sync.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/time.h"

namespace {

// Keeps each voice's state against the engine clock; positions are worked out
// when asked, so nothing needs ticking.
class NullAudioDevice : public AudioDevice {
public:
    const char* name() const override { return "null"; }

    // An id is the slot's index plus one, which keeps 0 free for "no voice". Freed slots are
    // reused, lowest first: after voice 2 of 3 is destroyed, the next one is 2 again. The vector
    // never shrinks, so other ids stay valid.
    uint32_t CreateVoice() override {
        for (size_t i = 0; i < voices_.size(); ++i)
            if (!voices_[i].used) {
                voices_[i] = Voice{};
                voices_[i].used = true;
                return uint32_t(i + 1);
            }
        voices_.push_back(Voice{});
        voices_.back().used = true;
        return uint32_t(voices_.size());
    }
    void DestroyVoice(uint32_t id) override {
        if (Voice* v = Get(id)) *v = Voice{};
    }
    void Play(uint32_t id, const AudioClipPtr& clip, bool loop, float volume) override {
        Voice* v = Get(id);
        if (!v) return;
        v->clip = clip;
        v->loop = loop;
        v->volume = volume;
        v->length = !clip ? 0.0 : clip->streamed() ? kEndless : double(clip->length());
        // Ensures that a playing or paused voice has a positive length, which the fmod calls below
        // divide by.
        if (v->length <= 0) {
            v->state = State::Stopped;
            return;
        }
        v->state = State::Playing;
        v->start = Now();
    }
    void Pause(uint32_t id) override {
        Voice* v = Settled(id);
        if (!v || v->state != State::Playing) return;
        v->pausedAt = Elapsed(*v);
        v->state = State::Paused;
    }
    void Resume(uint32_t id) override {
        Voice* v = Settled(id);
        if (!v || v->state != State::Paused) return;
        // Moves the start so that Elapsed carries on from the pause: paused at 3 s and resumed
        // when the clock reads 10, the start becomes 7.
        v->start = Now() - v->pausedAt;
        v->state = State::Playing;
    }
    void Stop(uint32_t id) override {
        if (Voice* v = Get(id)) v->state = State::Stopped;
    }
    // A 2 s clip that has looped for 5 s is 1 s into its pass; the start moves so that it ends 1 s
    // later. Left at 5 s elapsed, it would count as finished at once. Turning the loop on does not
    // revive a one-shot that has already ended, since Settled stops it first.
    void SetLoop(uint32_t id, bool loop) override {
        Voice* v = Settled(id);
        if (!v || v->loop == loop) return;
        // Leaving a loop keeps the place within the current pass.
        if (v->state == State::Playing && !loop)
            v->start = Now() - std::fmod(Elapsed(*v), v->length);
        if (v->state == State::Paused && !loop) v->pausedAt = std::fmod(v->pausedAt, v->length);
        v->loop = loop;
    }
    void SetVolume(uint32_t id, float volume) override {
        if (Voice* v = Get(id)) v->volume = volume;
    }
    void SetPitch(uint32_t id, float pitch) override {
        if (Voice* v = Get(id)) v->pitch = pitch;
    }
    bool IsPlaying(uint32_t id) override {
        Voice* v = Settled(id);
        return v && v->state == State::Playing;
    }
    bool IsPaused(uint32_t id) override {
        Voice* v = Settled(id);
        return v && v->state == State::Paused;
    }
    // Loops are wrapped only here: a 2 s loop after 5 s reports 1.
    float Position(uint32_t id) override {
        Voice* v = Settled(id);
        if (!v || v->state == State::Stopped) return 0;
        double t = v->state == State::Paused ? v->pausedAt : Elapsed(*v);
        return float(v->loop ? std::fmod(t, v->length) : t);
    }

private:
    static constexpr double kEndless = 1e12;  // a stream: it plays until stopped
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        bool used = false;
        AudioClipPtr clip;
        bool loop = false;
        float volume = 1;
        float pitch = 1;  // kept but not applied to time: the engine's positions stay exact
        State state = State::Stopped;
        // start is the clock reading at which position 0 fell, and pausedAt the unwrapped seconds
        // played, meaningful only while paused.
        double start = 0, pausedAt = 0, length = 0;
    };
    static double Now() { return Time::NowPrecise(); }
    // Time since the voice's position 0 (unwrapped for loops).
    static double Elapsed(const Voice& v) {
        double t = Now() - v.start;
        // Guards against a clock that reads earlier than the start.
        return t < 0 ? 0 : t;
    }
    Voice* Get(uint32_t id) {
        if (id == 0 || id > voices_.size() || !voices_[id - 1].used) return nullptr;
        return &voices_[id - 1];
    }
    // The voice with a finished one-shot turned into a stopped voice.
    Voice* Settled(uint32_t id) {
        Voice* v = Get(id);
        if (v && v->state == State::Playing && !v->loop && Elapsed(*v) >= v->length)
            v->state = State::Stopped;
        return v;
    }
    std::vector<Voice> voices_;
};

struct AudioState {
    std::unique_ptr<AudioDevice> device = Audio::MakeNullDevice();
    // Starts at 1 while a source starts at 0, so a new source never appears to own a voice.
    uint64_t generation = 1;
    std::function<void(AudioClip&)> clipMaker;
    bool alive = true;
    ~AudioState() { alive = false; }
};
AudioState& S() {
    static AudioState s;
    return s;
}
}  // namespace

namespace Audio {
AudioDevice& Device() {
    return *S().device;
}
void SetDevice(std::unique_ptr<AudioDevice> device) {
    // The assignment destroys the old device; raising the generation afterwards marks the voice
    // ids that sources still hold as stale.
    S().device = device ? std::move(device) : MakeNullDevice();
    ++S().generation;
}
uint64_t DeviceGeneration() {
    return S().generation;
}
std::unique_ptr<AudioDevice> MakeNullDevice() {
    return std::make_unique<NullAudioDevice>();
}
void Update() {
    S().device->Update();
}
void SetClipMaker(std::function<void(AudioClip&)> maker) {
    S().clipMaker = std::move(maker);
}
}  // namespace Audio

// ---- AudioSource ----

AudioSource::~AudioSource() {
    Release();
}

// Const because the voice is only a cache, held in mutable fields and renewed when the generation
// differs.
uint32_t AudioSource::Voice() const {
    if (generation_ != Audio::DeviceGeneration()) {
        voice_ = Audio::Device().CreateVoice();
        generation_ = Audio::DeviceGeneration();
    }
    return voice_;
}

void AudioSource::Release() {
    // A voice of a replaced device went with it; at exit the device may be gone.
    if (voice_ && S().alive && generation_ == Audio::DeviceGeneration())
        Audio::Device().DestroyVoice(voice_);
    voice_ = 0;
    // No device has generation 0, so the source is back to the state of one that never played.
    generation_ = 0;
}

void AudioSource::SetClip(AudioClipPtr c) {
    Stop();
    clip = std::move(c);
}

namespace {
// Infinities and NaN become 1, as clamp would let NaN through; 5 becomes 2 and 0.1 becomes 0.5.
float PitchRange(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.5f, 2.0f) : 1.0f;
}
}  // namespace

// Records the values it hands over so that the next Sync does not send them again. Pitch goes
// first, so the clip starts at the right speed.
void AudioSource::Play() {
    sentLoop_ = loop;
    sentVolume_ = volume;
    sentPitch_ = pitch;
    // Must come before the device's Play, since the null device reads the clip's length there and
    // treats an empty clip as stopped.
    if (clip && clip->samples.empty() && !clip->streamed() && S().clipMaker) S().clipMaker(*clip);
    const uint32_t v = Voice();
    Audio::Device().SetPitch(v, PitchRange(pitch));
    Audio::Device().Play(v, clip, loop, volume);
}
void AudioSource::Pause() {
    Audio::Device().Pause(Voice());
}
void AudioSource::UnPause() {
    Audio::Device().Resume(Voice());
}
void AudioSource::Stop() {
    // A source without a voice on this device has nothing to stop, so none is created for it.
    if (generation_ == Audio::DeviceGeneration()) Audio::Device().Stop(voice_);
}
bool AudioSource::isPlaying() const {
    return generation_ == Audio::DeviceGeneration() && Audio::Device().IsPlaying(voice_);
}
bool AudioSource::isPaused() const {
    return generation_ == Audio::DeviceGeneration() && Audio::Device().IsPaused(voice_);
}
float AudioSource::time() const {
    return generation_ == Audio::DeviceGeneration() ? Audio::Device().Position(voice_) : 0.0f;
}

void AudioSource::Drive(float speed, float pressure) {
    if (generation_ == Audio::DeviceGeneration()) Audio::Device().Drive(voice_, speed, pressure);
}

// Compares the raw fields with the last ones sent and records each as it goes out. Pitch is
// limited only on its way to the device, so the public field keeps what the game wrote.
void AudioSource::Sync() {
    if (generation_ != Audio::DeviceGeneration()) return;
    if (loop != sentLoop_) Audio::Device().SetLoop(voice_, sentLoop_ = loop);
    if (volume != sentVolume_) Audio::Device().SetVolume(voice_, sentVolume_ = volume);
    if (pitch != sentPitch_) Audio::Device().SetPitch(voice_, PitchRange(sentPitch_ = pitch));
}
void AudioSource::OnUpdate() {
    Sync();
}
// Stops instead of pausing: the position is lost, and a source shown again stays silent until
// Play.
void AudioSource::OnHide() {
    Stop();
}
// Gives the voice back at removal; the destructor's own Release then finds voice 0 and does
// nothing.
void AudioSource::OnRemove() {
    Release();
}
