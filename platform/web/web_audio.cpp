#include "platform/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace {
// A stream keeps this much queued: enough for a frame that comes late, short
// enough that a squish answers the finger.
constexpr float kBufferSeconds = 0.025f;
constexpr int kQueuedBuffers = 5;
}  // namespace

// The page's side. Module.slimeAudio: the context, the voices by number (a
// gain node each; the buffer source playing a clip, or a stream's scheduled
// sources) and the clips' AudioBuffers by number. A voice keeps where in its
// clip it was at a moment of the audio clock (`at`, `offset`), so its
// position is worked out, not asked; state 0 stopped, 1 playing, 2 paused.
// clang-format off
EM_JS(int, slime_audio_open, (), {
    var C = window.AudioContext || window.webkitAudioContext, ctx;
    try {
        ctx = new C();
    } catch (e) {
        return 0;
    }
    var A = Module["slimeAudio"] = { ctx: ctx, voices: {}, buffers: {} };
    // Where a playing voice is; a clip played to its end stops the voice.
    A.pos = function (o) {
        if (o.state != 1 || !o.buf) return o.state ? o.offset : 0;
        var p = o.offset + (ctx.currentTime - o.at) * o.pitch, d = o.buf.duration;
        if (o.loop) return d > 0 ? p % d : 0;
        if (p < d) return p;
        o.state = 0;
        o.offset = 0;
        return 0;
    };
    A.begin = function (o, buf, offset) {
        var src = ctx.createBufferSource();
        src.buffer = buf;
        src.loop = o.loop;
        src.playbackRate.value = o.pitch;
        src.connect(o.gain);
        src.onended = function () {
            if (o.src !== src) return;
            o.src = null;
            o.state = 0;
            o.offset = 0;
        };
        src.start(0, offset);
        o.src = src;
        o.buf = buf;
        o.at = ctx.currentTime;
        o.offset = offset;
        o.state = 1;
    };
    A.quiet = function (o) {
        if (o.src) {
            o.src.onended = null;
            o.src.stop();
            o.src.disconnect();
            o.src = null;
        }
        o.queue.forEach(function (q) { q.src.stop(); q.src.disconnect(); });
        o.queue = [];
        o.next = 0;
    };
    return 1;
});
EM_JS(void, slime_audio_close, (), {
    var A = Module["slimeAudio"];
    Module["slimeAudio"] = null;
    if (A) A.ctx.close();
});
EM_JS(void, slime_audio_voice, (int v), {
    var A = Module["slimeAudio"], gain = A.ctx.createGain();
    gain.connect(A.ctx.destination);
    A.voices[v] = { gain: gain, src: null, buf: null, loop: false, pitch: 1, at: 0, offset: 0,
                    state: 0, queue: [], next: 0 };
});
EM_JS(void, slime_audio_voice_end, (int v), {
    var A = Module["slimeAudio"];
    A.quiet(A.voices[v]);
    A.voices[v].gain.disconnect();
    delete A.voices[v];
});
// A clip's samples (16-bit, interleaved) as AudioBuffer `id`; 0 when the
// browser refuses its rate or size.
EM_JS(int, slime_audio_buffer, (int id, const short* samples, int frames, int channels, int rate), {
    var A = Module["slimeAudio"], b;
    try {
        b = A.ctx.createBuffer(channels, frames, rate);
    } catch (e) {
        return 0;
    }
    var at = samples >> 1;
    for (var c = 0; c < channels; ++c) {
        var out = b.getChannelData(c);
        for (var i = 0; i < frames; ++i) out[i] = HEAP16[at + i * channels + c] / 32768;
    }
    A.buffers[id] = b;
    return 1;
});
EM_JS(void, slime_audio_buffer_free, (int id), {
    delete Module["slimeAudio"].buffers[id];
});
EM_JS(void, slime_audio_play, (int v, int id, int loop), {
    var A = Module["slimeAudio"], o = A.voices[v];
    A.quiet(o);
    o.loop = !!loop;
    A.begin(o, A.buffers[id], 0);
});
EM_JS(void, slime_audio_stop, (int v), {
    var A = Module["slimeAudio"], o = A.voices[v];
    A.quiet(o);
    o.state = 0;
    o.offset = 0;
});
EM_JS(void, slime_audio_pause, (int v), {
    var A = Module["slimeAudio"], o = A.voices[v], p = A.pos(o);
    if (o.state != 1) return;
    A.quiet(o);
    o.offset = p;
    o.state = 2;
});
EM_JS(void, slime_audio_resume, (int v), {
    var A = Module["slimeAudio"], o = A.voices[v];
    if (o.state == 2 && o.buf) A.begin(o, o.buf, o.offset);
});
EM_JS(int, slime_audio_state, (int v), {
    var A = Module["slimeAudio"], o = A.voices[v];
    A.pos(o);
    return o.state;
});
EM_JS(double, slime_audio_position, (int v), {
    var A = Module["slimeAudio"];
    return A.pos(A.voices[v]);
});
// Loop and speed from now on (a stream's sources queued later take the speed).
EM_JS(void, slime_audio_set, (int v, int what, double value), {
    var A = Module["slimeAudio"], o = A.voices[v], p = A.pos(o);
    if (o.state == 1) {
        o.offset = p;
        o.at = A.ctx.currentTime;
    }
    if (what == 0) o.loop = !!value;
    else o.pitch = value;
    if (o.src) {
        o.src.loop = o.loop;
        o.src.playbackRate.value = o.pitch;
    }
});
EM_JS(void, slime_audio_volume, (int v, double volume), {
    Module["slimeAudio"].voices[v].gain.gain.value = volume;
});
// A stream: how far its queue runs ahead of the audio clock, seconds (a
// queue that ran dry starts again from now).
EM_JS(double, slime_audio_ahead, (int v), {
    var A = Module["slimeAudio"], o = A.voices[v], now = A.ctx.currentTime;
    while (o.queue.length && o.queue[0].end <= now) o.queue.shift().src.disconnect();
    if (o.next < now) o.next = now;
    return o.next - now;
});
// The stream's next buffer (stereo floats, interleaved), right after the last.
EM_JS(void, slime_audio_queue, (int v, const float* mix, int frames, int rate), {
    var A = Module["slimeAudio"], o = A.voices[v], b;
    try {
        b = A.ctx.createBuffer(2, frames, rate);
    } catch (e) {
        return;
    }
    var l = b.getChannelData(0), r = b.getChannelData(1), at = mix >> 2;
    for (var i = 0; i < frames; ++i) {
        l[i] = HEAPF32[at + 2 * i];
        r[i] = HEAPF32[at + 2 * i + 1];
    }
    var src = A.ctx.createBufferSource();
    src.buffer = b;
    src.playbackRate.value = o.pitch;
    src.connect(o.gain);
    src.start(o.next);
    o.next += frames / rate / o.pitch;
    o.queue.push({ src: src, end: o.next });
});
// clang-format on

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open(std::string& error) {
    if (!slime_audio_open()) {
        error = "the browser made no AudioContext";
        return nullptr;
    }
    return std::unique_ptr<WebAudioDevice>(new WebAudioDevice());
}

WebAudioDevice::~WebAudioDevice() {
    slime_audio_close();
}

bool WebAudioDevice::Live(uint32_t voice) const {
    return voice >= 1 && voice <= voices_.size() && voices_[voice - 1];
}

uint32_t WebAudioDevice::CreateVoice() {
    size_t i = 0;
    while (i < voices_.size() && voices_[i]) ++i;
    if (i == voices_.size()) voices_.push_back(false);
    voices_[i] = true;
    slime_audio_voice(int(i + 1));
    return uint32_t(i + 1);
}

void WebAudioDevice::DestroyVoice(uint32_t voice) {
    if (!Live(voice)) return;
    Stop(voice);
    slime_audio_voice_end(int(voice));
    voices_[voice - 1] = false;
}

int WebAudioDevice::BufferFor(const AudioClipPtr& clip) {
    if (const int id = buffers_.Find(clip)) return id;
    buffers_.Clear(clip, [](int id) {
        slime_audio_buffer_free(id);
        return true;
    });
    const int id = ++nextBuffer_;
    const int frames = int(clip->samples.size() / size_t(clip->channels));
    if (frames <= 0 ||
        !slime_audio_buffer(id, clip->samples.data(), frames, clip->channels, clip->sampleRate))
        return 0;
    buffers_.Add(clip, id);
    return id;
}

void WebAudioDevice::Play(uint32_t voice, const AudioClipPtr& clip, bool loop, float volume) {
    if (!Live(voice)) return;
    Stop(voice);
    slime_audio_volume(int(voice), volume < 0 ? 0 : volume);
    if (clip && clip->streamed() && clip->sampleRate >= kMinWavRate &&
        clip->sampleRate <= kMaxWavRate) {
        Streamed st;
        // Every play its own sound, the same in every run.
        st.gen = clip->stream(++plays_ * 0x9E3779B97F4A7C15ull);
        if (!st.gen) return;
        st.rate = clip->sampleRate;
        st.framesPerBuffer = std::max(64, int(float(st.rate) * kBufferSeconds));
        Refill(voice, streams_[voice] = std::move(st));
        return;
    }
    if (!clip || clip->samples.empty() || clip->channels < 1 || clip->channels > 2 ||
        clip->sampleRate <= 0)
        return;
    if (const int id = BufferFor(clip)) slime_audio_play(int(voice), id, loop);
}

void WebAudioDevice::Pause(uint32_t voice) {
    if (!Live(voice)) return;
    if (Streamed* st = StreamOf(voice)) {
        // What is queued is dropped; the stream goes on from its next samples.
        if (st->paused) return;
        const double unheard = slime_audio_ahead(int(voice)) * st->rate;
        st->framesQueued -= std::min(st->framesQueued, uint64_t(unheard));
        st->paused = true;
        slime_audio_stop(int(voice));
        return;
    }
    slime_audio_pause(int(voice));
}

void WebAudioDevice::Resume(uint32_t voice) {
    if (!Live(voice)) return;
    if (Streamed* st = StreamOf(voice)) {
        if (!st->paused) return;
        st->paused = false;
        Refill(voice, *st);
        return;
    }
    slime_audio_resume(int(voice));
}

void WebAudioDevice::Stop(uint32_t voice) {
    if (!Live(voice)) return;
    streams_.erase(voice);
    slime_audio_stop(int(voice));
}

void WebAudioDevice::SetLoop(uint32_t voice, bool loop) {
    if (!Live(voice) || StreamOf(voice)) return;  // a stream plays on anyway
    slime_audio_set(int(voice), 0, loop ? 1 : 0);
}
void WebAudioDevice::SetVolume(uint32_t voice, float volume) {
    if (Live(voice)) slime_audio_volume(int(voice), volume < 0 ? 0 : volume);
}
void WebAudioDevice::SetPitch(uint32_t voice, float pitch) {
    if (!Live(voice)) return;
    slime_audio_set(int(voice), 1, pitch > 0 ? pitch : 1);
}
bool WebAudioDevice::IsPlaying(uint32_t voice) {
    if (Streamed* st = StreamOf(voice)) return !st->paused;  // a late refill is no stop
    return Live(voice) && slime_audio_state(int(voice)) == 1;
}
bool WebAudioDevice::IsPaused(uint32_t voice) {
    if (Streamed* st = StreamOf(voice)) return st->paused;
    return Live(voice) && slime_audio_state(int(voice)) == 2;
}
float WebAudioDevice::Position(uint32_t voice) {
    if (!Live(voice)) return 0;
    if (Streamed* st = StreamOf(voice)) {
        // What was made so far, less what is queued and not heard yet.
        const double ahead = st->paused ? 0 : slime_audio_ahead(int(voice));
        return float(std::max(0.0, double(st->framesQueued) / st->rate - ahead));
    }
    return float(slime_audio_position(int(voice)));
}

WebAudioDevice::Streamed* WebAudioDevice::StreamOf(uint32_t voice) {
    auto it = streams_.find(voice);
    return it == streams_.end() ? nullptr : &it->second;
}

// Tops the stream's queue up to kQueuedBuffers buffers ahead of the clock.
void WebAudioDevice::Refill(uint32_t voice, Streamed& st) {
    const double buffer = double(st.framesPerBuffer) / st.rate;
    double ahead = slime_audio_ahead(int(voice));
    mix_.resize(size_t(2 * st.framesPerBuffer));
    for (int n = 0; n < kQueuedBuffers && ahead < (kQueuedBuffers - 0.5) * buffer; ++n) {
        st.gen->Fill(mix_.data(), st.framesPerBuffer);
        for (float& s : mix_) s = std::clamp(s, -1.0f, 1.0f);
        slime_audio_queue(int(voice), mix_.data(), st.framesPerBuffer, st.rate);
        st.framesQueued += uint64_t(st.framesPerBuffer);
        ahead += buffer;
    }
}

void WebAudioDevice::Drive(uint32_t voice, float speed, float pressure) {
    if (Streamed* st = StreamOf(voice)) st->gen->Drive(speed, pressure);
}

void WebAudioDevice::Update() {
    for (auto& [voice, st] : streams_)
        if (!st.paused) Refill(voice, st);
}
