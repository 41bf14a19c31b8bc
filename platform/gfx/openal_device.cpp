/*
 * Plays clips and generated streams through OpenAL, one source per voice, on the default output or
 * a loopback device that renders into memory. Play sends a clip with ready samples through a kept
 * buffer, while a streamed clip gets a small ring of its own buffers that a generator fills.
 * Update must keep being called while streams play: it takes back the buffers that were heard,
 * fills them and queues them again. The stream table decides what pause, position and loop mean
 * for a voice, so stream code and the source's state must change together. The context made
 * current when the device opens serves the AL calls that follow.
 */
#include "platform/gfx/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#if __has_include(<AL/alext.h>)  // the web's OpenAL has no extensions header (nor loopback)
#include <AL/alext.h>
#endif

namespace {
// A stream keeps this much queued: enough for a frame that comes late, short
// enough that a squish answers the finger.
constexpr float kBufferSeconds = 0.025f;
// Five buffers of 25 ms queue about 125 ms, the longest gap between updates that a stream at
// normal pitch can bridge.
constexpr int kQueuedBuffers = 5;

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}
}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenDefault(std::string& error) {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        error = "no sound output could be opened";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        error = "no OpenAL context";
        return nullptr;
    }
    // From here the object owns both handles; the failure paths above had to release them by hand.
    std::unique_ptr<OpenAlDevice> d(new OpenAlDevice());
    d->device_ = dev;
    d->context_ = ctx;
    return d;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int sampleRate, std::string& error) {
#ifndef ALC_SOFT_loopback
    (void)sampleRate;
    error = "no ALC_SOFT_loopback";
    return nullptr;
#else
    // The header only shows that the extension was known when this was built; the library in use
    // must offer it too.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "no ALC_SOFT_loopback";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) {
        error = "loopback functions missing";
        return nullptr;
    }
    ALCdevice* dev = open(nullptr);
    if (!dev) {
        error = "loopback device did not open";
        return nullptr;
    }
    // Rendering gives interleaved 16-bit stereo, so a caller of Render needs room for two samples
    // a frame. The zero ends the list.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            sampleRate,
                            0};
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        error = "loopback context failed";
        return nullptr;
    }
    std::unique_ptr<OpenAlDevice> d(new OpenAlDevice());
    d->device_ = dev;
    d->context_ = ctx;
    // Only this way of opening sets the render pointer. Its type is erased here, and Render casts
    // it back before the call.
    d->render_ = reinterpret_cast<void (*)(void*, void*, int)>(render);
    return d;
#endif
}

// The order matters: streams and sources let go of their buffers before the shared ones are freed,
// and the context goes before its device.
OpenAlDevice::~OpenAlDevice() {
    if (context_) alcMakeContextCurrent(Ctx(context_));  // AL calls act on the current context
    while (!streams_.empty()) EndStream(streams_.begin()->first);
    for (ALuint s : sources_)
        if (s) {
            alSourceStop(s);
            alDeleteSources(1, &s);
        }
    buffers_.FreeAll([](ALuint id) { alDeleteBuffers(1, &id); });
    // A context must not be current when it is destroyed.
    if (alcGetCurrentContext() == Ctx(context_)) alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(Ctx(context_));
    if (device_) alcCloseDevice(Dev(device_));
}

bool OpenAlDevice::Render(int16_t* out, int frames) {
    if (!render_ || frames <= 0) return false;
#ifdef ALC_SOFT_loopback
    // In slices shorter than a stream's queue, so no stream runs dry; as
    // long as a sound card's update, so gain changes glide as they would there.
    constexpr int kSlice = 2048;
    // With 5000 frames the slices are 2048, 2048 and 904, and the second is written from out +
    // 4096, two samples a frame. Streams are refilled before each slice.
    for (int done = 0; done < frames;) {
        const int n = std::min(kSlice, frames - done);
        Update();
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_)(Dev(device_), out + 2 * done, n);
        done += n;
    }
    return true;
#else
    (void)out;
    return false;
#endif
}

// A voice is its index in sources_ plus one, so 0 is no voice. A destroyed voice's slot holds 0,
// and callers take a 0 from here as nothing to act on.
uint32_t OpenAlDevice::Source(uint32_t voice) const {
    return voice >= 1 && voice <= sources_.size() ? sources_[voice - 1] : 0;
}

uint32_t OpenAlDevice::CreateVoice() {
    ALuint s = 0;
    // Clears an older error, so that the check below speaks of this call alone.
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of sources: the voice stays mute
    // Slots of destroyed voices are used again and none are removed, so the numbers of the other
    // voices stay valid. If slot 2 of 4 is free, the new voice is number 3.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (!sources_[i]) {
            sources_[i] = s;
            return uint32_t(i + 1);
        }
    sources_.push_back(s);
    return uint32_t(sources_.size());
}

void OpenAlDevice::DestroyVoice(uint32_t voice) {
    ALuint s = Source(voice);
    if (!s) return;
    // Before the slot is cleared, as EndStream finds the source through it to unqueue the buffers.
    EndStream(voice);
    alSourceStop(s);
    alDeleteSources(1, &s);
    sources_[voice - 1] = 0;
}

// The AL buffer with a clip's samples, uploaded on first use and then found again in buffers_.
// Returns 0 when Clear could not free what it had to, and Play then leaves the voice silent.
uint32_t OpenAlDevice::BufferFor(const AudioClipPtr& clip) {
    if (const uint32_t id = buffers_.Find(clip)) return id;
    // A buffer that a source still holds is not freed (AL says so).
    const bool cleared = buffers_.Clear(clip, [](ALuint id) {
        alGetError();
        alDeleteBuffers(1, &id);
        return alGetError() == AL_NO_ERROR;
    });
    if (!cleared) return 0;
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (clip->channels == 2) {
        alBufferData(id, AL_FORMAT_STEREO16, clip->samples.data(),
                     ALsizei(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    } else {
        // A mono buffer is panned to the middle, well below a stereo one of
        // the same samples; stored as two equal channels it plays at their level.
        pcm_.resize(clip->samples.size() * 2);
        for (size_t i = 0; i < clip->samples.size(); ++i)
            pcm_[2 * i] = pcm_[2 * i + 1] = clip->samples[i];
        alBufferData(id, AL_FORMAT_STEREO16, pcm_.data(), ALsizei(pcm_.size() * sizeof(int16_t)),
                     clip->sampleRate);
    }
    buffers_.Add(clip, id);
    return id;
}

void OpenAlDevice::Play(uint32_t voice, const AudioClipPtr& clip, bool loop, float volume) {
    ALuint s = Source(voice);
    if (!s) return;
    // Whatever the voice played before ends first, even if the new clip turns out unplayable.
    // Detaching the buffer also lets BufferFor delete it, which AL refuses while a source holds
    // it.
    EndStream(voice);
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    if (clip && clip->streamed() && clip->sampleRate >= kMinWavRate &&
        clip->sampleRate <= kMaxWavRate) {
        StartStream(voice, s, clip, volume);
        return;
    }
    if (!clip || clip->samples.empty() || clip->channels < 1 || clip->channels > 2 ||
        clip->sampleRate <= 0)
        return;
    ALuint b = BufferFor(clip);
    if (!b) return;
    alSourcei(s, AL_BUFFER, ALint(b));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, volume < 0 ? 0 : volume);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // no 3D: every sound plays at the listener
    alSourcePlay(s);
}

void OpenAlDevice::Pause(uint32_t voice) {
    if (Streamed* st = StreamOf(voice)) {
        // The flag matters as much as the AL call: without it the next Refill would see a source
        // that is not playing and start it again.
        st->paused = true;
        alSourcePause(Source(voice));
    } else if (IsPlaying(voice)) {
        alSourcePause(Source(voice));
    }
}
void OpenAlDevice::Resume(uint32_t voice) {
    if (Streamed* st = StreamOf(voice)) {
        if (!st->paused) return;
        st->paused = false;
        alSourcePlay(Source(voice));
        return;
    }
    // Only when paused: playing a source that already plays would start it from the beginning, and
    // a stopped one would be heard again.
    if (IsPaused(voice)) alSourcePlay(Source(voice));
}
void OpenAlDevice::Stop(uint32_t voice) {
    EndStream(voice);
    if (ALuint s = Source(voice)) alSourceStop(s);
}
void OpenAlDevice::SetLoop(uint32_t voice, bool loop) {
    if (StreamOf(voice)) return;  // a queue must not loop; a stream plays on anyway
    if (ALuint s = Source(voice)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}
void OpenAlDevice::SetVolume(uint32_t voice, float volume) {
    if (ALuint s = Source(voice)) alSourcef(s, AL_GAIN, volume < 0 ? 0 : volume);
}
void OpenAlDevice::SetPitch(uint32_t voice, float pitch) {
    // AL accepts only a pitch above zero; other values play at normal speed.
    if (ALuint s = Source(voice)) alSourcef(s, AL_PITCH, pitch > 0 ? pitch : 1);
}
bool OpenAlDevice::IsPlaying(uint32_t voice) {
    if (Streamed* st = StreamOf(voice)) return !st->paused;  // a late refill is no stop
    ALuint s = Source(voice);
    ALint st = AL_STOPPED;
    if (s) alGetSourcei(s, AL_SOURCE_STATE, &st);
    return st == AL_PLAYING;
}
bool OpenAlDevice::IsPaused(uint32_t voice) {
    if (Streamed* st = StreamOf(voice)) return st->paused;
    ALuint s = Source(voice);
    ALint st = AL_STOPPED;
    if (s) alGetSourcei(s, AL_SOURCE_STATE, &st);
    return st == AL_PAUSED;
}
// Seconds played since the start for a stream, or the place within the clip for a plain voice.
float OpenAlDevice::Position(uint32_t voice) {
    ALuint s = Source(voice);
    ALfloat t = 0;
    if (s) alGetSourcef(s, AL_SEC_OFFSET, &t);
    if (Streamed* st = StreamOf(voice)) {
        // The offset runs within the queue: add what has already played.
        ALint queued = 0;
        alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
        // At 48000 Hz a buffer is 1200 frames. With 8400 frames queued in all and 5 buffers still
        // in the queue, 8400 - 6000 = 2400 have left it, so 0.05 s is added to the offset. Buffers
        // played but not yet unqueued count in the offset, not here.
        const uint64_t played = st->framesQueued - uint64_t(queued) * uint64_t(st->framesPerBuffer);
        return float(double(played) / st->rate) + t;
    }
    return t;
}

// ---- streams ----

OpenAlDevice::Streamed* OpenAlDevice::StreamOf(uint32_t voice) {
    auto it = streams_.find(voice);
    return it == streams_.end() ? nullptr : &it->second;
}

// Play has already ended the voice's earlier stream; replacing its entry here without that would
// lose the names of its buffers.
void OpenAlDevice::StartStream(uint32_t voice, uint32_t source, const AudioClipPtr& clip,
                               float volume) {
    Streamed st;
    // Every play its own sound, the same in every run.
    st.gen = clip->stream(++plays_ * 0x9E3779B97F4A7C15ull);
    if (!st.gen) return;
    st.rate = clip->sampleRate;
    st.framesPerBuffer = std::max(64, int(float(st.rate) * kBufferSeconds));
    st.buffers.assign(kQueuedBuffers, 0);
    alGetError();
    alGenBuffers(kQueuedBuffers, st.buffers.data());
    if (alGetError() != AL_NO_ERROR) return;
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourcef(source, AL_GAIN, volume < 0 ? 0 : volume);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Moved into the table before filling, so that framesQueued is counted in the stream that
    // stays.
    Streamed& kept = streams_[voice] = std::move(st);
    for (ALuint b : kept.buffers) {
        QueueNext(source, kept, b);
    }
    alSourcePlay(source);
}

// Fills one buffer with the generator's next stretch and puts it at the end of the queue. The
// buffer must not be queued at the time, since AL refuses new data for one in use. Both scratch
// vectors are reused from call to call; pcm_ also serves BufferFor.
void OpenAlDevice::QueueNext(uint32_t source, Streamed& st, uint32_t buffer) {
    mix_.resize(size_t(2 * st.framesPerBuffer));
    st.gen->Fill(mix_.data(), st.framesPerBuffer);
    pcm_.resize(mix_.size());
    // Clamped first, as a louder mix would not fit 16 bits: 1.5 becomes 32767, and 0.5 becomes
    // 16384.
    for (size_t i = 0; i < mix_.size(); ++i)
        pcm_[i] = int16_t(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm_.data(), ALsizei(pcm_.size() * sizeof(int16_t)),
                 st.rate);
    alSourceQueueBuffers(source, 1, &buffer);
    st.framesQueued += uint64_t(st.framesPerBuffer);
}

void OpenAlDevice::Refill(uint32_t source, Streamed& st) {
    ALint done = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &done);
    // Buffers come back oldest first, and each goes to the end at once, so the queue keeps its
    // length and the sound its order.
    for (; done > 0; --done) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
        QueueNext(source, st, b);
    }
    // A queue that ran dry stops its source: start it again.
    ALint state = AL_STOPPED;
    // Read after the refill, so a restarted source has new sound to play. A paused stream is left
    // alone.
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (!st.paused && state != AL_PLAYING) alSourcePlay(source);
}

// Does nothing for a voice without a stream, so callers need not check. The source must release
// the queue before the buffers are deleted, and the entry goes last because it holds their names.
void OpenAlDevice::EndStream(uint32_t voice) {
    auto it = streams_.find(voice);
    if (it == streams_.end()) return;
    if (ALuint s = Source(voice)) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);  // unqueues every buffer
    }
    alDeleteBuffers(ALsizei(it->second.buffers.size()), it->second.buffers.data());
    streams_.erase(it);
}

void OpenAlDevice::Drive(uint32_t voice, float speed, float pressure) {
    // The generator is there for every stream in the table, as StartStream keeps none without it.
    // A change is heard only after what is already queued.
    if (Streamed* st = StreamOf(voice)) st->gen->Drive(speed, pressure);
}

void OpenAlDevice::Update() {
    // Refill leaves the table itself unchanged, so walking it here stays valid.
    for (auto& [voice, st] : streams_)
        if (ALuint s = Source(voice)) Refill(s, st);
}
