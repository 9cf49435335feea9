#include "engine/audio/clip_recipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/audio/synth.h"

namespace engine::audio::recipes {

namespace {

using namespace engine::audio::synth;

constexpr float kTwoPi = 6.28318530717958647692f;

// A footfall: a low body thump that drops in pitch, a dull scuff of filtered noise and a
// softer second contact (heel, then toe). Variants differ in every part so a walk never
// sounds like one sample repeating.
struct Footstep {
    float thumpHz;
    float thumpDecay;
    float scuffCutoff;
    float scuffDecay;
    float toeDelay;
    float toeGain;
    float length;
};
constexpr std::array<Footstep, 4> kFootsteps{{
    {95, 0.030f, 1400, 0.045f, 0.055f, 0.45f, 0.22f},
    {80, 0.038f, 1000, 0.060f, 0.070f, 0.35f, 0.25f},
    {115, 0.024f, 2100, 0.035f, 0.045f, 0.55f, 0.20f},
    {70, 0.045f, 800, 0.070f, 0.080f, 0.30f, 0.27f},
}};

Buffer footstep(const Footstep& p, std::uint64_t seed) {
    Noise noise(seed);
    Buffer b(frames(p.length));
    Oscillator body;
    OnePole scuff(p.scuffCutoff);
    OnePole toeScuff(p.scuffCutoff * 1.5f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        const float hz = p.thumpHz * (1.0f + 0.8f * decayEnvelope(t, 0.015f));
        float v = body.sine(hz) * attackDecay(t, 0.002f, p.thumpDecay);
        v += 0.6f * scuff.low(noise.next()) * attackDecay(t, 0.003f, p.scuffDecay);
        const float toe = t - p.toeDelay;
        v += p.toeGain * toeScuff.low(noise.next()) * attackDecay(toe, 0.002f, p.scuffDecay * 0.6f);
        b[i] = v;
    }
    return b;
}

// A punch landing: a sharp crack of bright noise over a heavy low thud.
struct Hit {
    float thudHz;
    float thudDecay;
    float crackCutoff;
    float crackDecay;
    float bodyDecay;
    float length;
};
constexpr std::array<Hit, 4> kHits{{
    {70, 0.060f, 3500, 0.012f, 0.050f, 0.30f},
    {90, 0.045f, 4500, 0.009f, 0.040f, 0.26f},
    {60, 0.075f, 2800, 0.015f, 0.065f, 0.34f},
    {110, 0.040f, 5500, 0.008f, 0.035f, 0.24f},
}};

Buffer hit(const Hit& p, std::uint64_t seed) {
    Noise noise(seed);
    Buffer b(frames(p.length));
    Oscillator thud;
    OnePole crack(p.crackCutoff);
    OnePole body(600);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        const float hz = p.thudHz * (1.0f + 1.5f * decayEnvelope(t, 0.02f));
        float v = thud.sine(hz) * attackDecay(t, 0.001f, p.thudDecay);
        v += 0.9f * crack.high(noise.next()) * decayEnvelope(t, p.crackDecay);
        v += 0.5f * body.low(noise.next()) * attackDecay(t, 0.002f, p.bodyDecay);
        b[i] = std::tanh(1.8f * v);  // a little grit
    }
    return b;
}

Buffer whoosh(std::uint64_t seed) {
    Noise noise(seed);
    const float length = 0.5f;
    Buffer b(frames(length));
    StateVariable band(400, 2.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float x = secondsAt(i) / length;
        // The pitch of the air rises as the swing passes, then falls away.
        band.set(350.0f + 1900.0f * std::sin(x * kTwoPi * 0.5f), 2.0f);
        const float env = std::pow(std::sin(x * kTwoPi * 0.5f), 2.0f);
        b[i] = band.band(noise.next()) * env;
    }
    return b;
}

// Water from a hose: bright noise with a slow flutter; loops without a seam.
Buffer hiss(std::uint64_t seed) {
    Noise noise(seed);
    const std::size_t overlap = frames(0.08f);
    Buffer b(frames(1.2f) + overlap);
    OnePole high(2500);
    OnePole soften(9000);
    Oscillator flutter;
    for (float& s : b) {
        const float f = 0.85f + 0.15f * flutter.sine(7.0f);
        s = soften.low(high.high(noise.next())) * f;
    }
    makeLoopable(b, overlap);
    return b;
}

// A key of a keyboard: a bright tick, a short plastic ring, then the key bottoming out.
Buffer typing(std::uint64_t seed) {
    Noise noise(seed);
    Buffer b(frames(0.07f));
    OnePole tick(3000);
    Oscillator ring, bottom;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        float v = tick.high(noise.next()) * decayEnvelope(t, 0.003f);
        v += 0.5f * ring.sine(2800) * decayEnvelope(t, 0.008f);
        v += 0.4f * bottom.sine(420) * attackDecay(t - 0.028f, 0.001f, 0.010f);
        b[i] = v;
    }
    return b;
}

Buffer click(std::uint64_t seed) {
    Noise noise(seed);
    Buffer b(frames(0.05f));
    Oscillator tone;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        b[i] = tone.sine(1800) * decayEnvelope(t, 0.008f) +
               0.15f * noise.next() * decayEnvelope(t, 0.002f);
    }
    return b;
}

struct Note {
    float hz;
    float start;
    float decay;
};

// Plucked-bell notes, each a sine with a little of its 2nd and 3rd harmonics.
Buffer melody(const std::vector<Note>& notes, float length, float vibratoDepth) {
    Buffer b(frames(length), 0.0f);
    for (const Note& n : notes) {
        Oscillator f1, f2, f3, vib;
        for (std::size_t i = frames(n.start); i < b.size(); ++i) {
            const float t = secondsAt(i) - n.start;
            const float hz = n.hz * (1.0f + vibratoDepth * vib.sine(5.5f));
            const float env = attackDecay(t, 0.006f, n.decay);
            b[i] += env * (f1.sine(hz) + 0.3f * f2.sine(2 * hz) + 0.1f * f3.sine(3 * hz));
        }
    }
    return b;
}

// Rising major arpeggio, the last note held.
Buffer success(std::uint64_t) {
    return melody({{523.25f, 0.00f, 0.12f},
                   {659.25f, 0.10f, 0.12f},
                   {783.99f, 0.20f, 0.12f},
                   {1046.50f, 0.30f, 0.30f}},
                  0.95f, 0.0f);
}

// Two falling notes with a sad wobble, softened square tone.
Buffer failure(std::uint64_t) {
    const float length = 1.0f;
    Buffer b(frames(length), 0.0f);
    const std::array<Note, 2> notes{{{392.0f, 0.0f, 0.18f}, {311.13f, 0.28f, 0.35f}}};
    OnePole soften(1800);
    for (const Note& n : notes) {
        Oscillator tone, vib;
        for (std::size_t i = frames(n.start); i < b.size(); ++i) {
            const float t = secondsAt(i) - n.start;
            const float hz = n.hz * (1.0f + 0.012f * vib.sine(6.0f));
            b[i] += tone.softSquare(hz, 4) * attackDecay(t, 0.01f, n.decay);
        }
    }
    for (float& s : b)
        s = soften.low(s);
    return b;
}

// Two rings of a bell phone and a pause, so that looping it rings on and on.
Buffer phoneRing(std::uint64_t) {
    const float length = 2.0f;
    Buffer b(frames(length), 0.0f);
    Oscillator lowTone, highTone, trill;
    const std::array<std::pair<float, float>, 2> rings{{{0.0f, 0.4f}, {0.6f, 1.0f}}};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        const float a = lowTone.sine(400.0f);
        const float c = highTone.sine(450.0f);
        const float am = 0.5f + 0.5f * trill.sine(20.0f);  // the clapper hitting the bells
        float gate = 0;
        for (auto [on, off] : rings) {
            if (t >= on && t < off) gate = std::min({1.0f, (t - on) / 0.01f, (off - t) / 0.01f});
        }
        b[i] = gate * am * (a + c) * 0.5f;
    }
    return b;
}

// A car engine at idle: a low buzz of harmonics, pulsing with the firing of the cylinders,
// with a rumble of noise under it. Integer frequencies over one second repeat exactly; the
// filter is run in before the clip starts so the buzz is periodic too, and only the noise
// needs a crossfade to loop.
Buffer engineHum(std::uint64_t seed) {
    const std::size_t n = frames(1.0f);
    Oscillator buzz, pulse;
    OnePole soften(900);
    auto buzzSample = [&] {
        const float firing = 0.75f + 0.25f * pulse.sine(25.0f);
        return soften.low(buzz.softSaw(50.0f, 10) * firing);
    };
    for (std::size_t i = 0; i < n; ++i)
        buzzSample();  // run the filter in for a whole period

    Noise noise(seed);
    const std::size_t overlap = frames(0.05f);
    Buffer rumble(n + overlap);
    OnePole rumbleFilter(180);
    for (float& s : rumble)
        s = rumbleFilter.low(noise.next());
    makeLoopable(rumble, overlap);

    Buffer b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = buzzSample() + 0.6f * rumble[i];
    return b;
}

// A wailing siren: the pitch sweeps 600..1200 Hz and back once per second. The mean pitch
// times the length is a whole number of cycles, so the loop point is seamless.
Buffer siren(std::uint64_t) {
    const float length = 2.0f;
    Buffer b(frames(length));
    Oscillator tone, overtone;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        const float hz = 900.0f - 300.0f * std::cos(kTwoPi * t);
        b[i] = tone.sine(hz) + 0.2f * overtone.sine(3 * hz);
    }
    return b;
}

// A car horn: two detuned reedy tones.
Buffer horn(std::uint64_t) {
    const float length = 0.6f;
    Buffer b(frames(length));
    Oscillator a, c;
    OnePole soften(2500);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        const float env = std::min({1.0f, t / 0.015f, (length - t) / 0.04f});
        b[i] = soften.low((a.softSquare(415.0f, 6) + c.softSquare(500.0f, 6)) * env);
    }
    return b;
}

// Picking up money: two quick bright notes.
Buffer coin(std::uint64_t) {
    return melody({{987.77f, 0.0f, 0.05f}, {1318.51f, 0.07f, 0.20f}}, 0.45f, 0.0f);
}

// A kick landing: the swish of the leg, then a deeper, longer thud than a punch's.
Buffer kick(std::uint64_t seed) {
    Noise noise(seed);
    Buffer b(frames(0.38f));
    StateVariable swish(600, 1.5f);
    OnePole crack(2500);
    Oscillator body;
    constexpr float impact = 0.07f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        const float x = std::min(t / impact, 1.0f);
        swish.set(500.0f + 1500.0f * x, 1.5f);
        float v = 0.5f * swish.band(noise.next()) *
                  (t < impact ? x * x : decayEnvelope(t - impact, 0.02f));
        const float u = t - impact;
        if (u >= 0) {
            const float hz = 62.0f * (1.0f + 1.2f * decayEnvelope(u, 0.02f));
            v += body.sine(hz) * attackDecay(u, 0.002f, 0.09f);
            v += 0.5f * crack.high(noise.next()) * decayEnvelope(u, 0.012f);
        }
        b[i] = v;
    }
    return b;
}

// Taking off: a short breath of air rising in pitch.
Buffer jump(std::uint64_t seed) {
    Noise noise(seed);
    const float length = 0.28f;
    Buffer b(frames(length));
    StateVariable band(300, 2.5f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float x = secondsAt(i) / length;
        band.set(300.0f + 1400.0f * x, 2.5f);
        b[i] = band.band(noise.next()) * std::sin(x * kTwoPi * 0.5f);
    }
    return b;
}

// Coming down on both feet: a heavy low thump and the scuff of the soles.
Buffer land(std::uint64_t seed) {
    Noise noise(seed);
    Buffer b(frames(0.32f));
    Oscillator body;
    OnePole scuff(900);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        const float hz = 55.0f * (1.0f + 0.9f * decayEnvelope(t, 0.02f));
        float v = body.sine(hz) * attackDecay(t, 0.002f, 0.07f);
        v += 0.7f * scuff.low(noise.next()) * attackDecay(t, 0.004f, 0.06f);
        b[i] = v;
    }
    return b;
}

// The web shooting out: a quick zip falling in pitch over a thin rush of air.
Buffer webShot(std::uint64_t seed) {
    Noise noise(seed);
    const float length = 0.32f;
    Buffer b(frames(length));
    StateVariable air(3000, 3.0f);
    Oscillator zip;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = secondsAt(i);
        const float x = t / length;
        air.set(3200.0f - 2400.0f * x, 3.0f);
        const float hz = 1900.0f * std::exp(-4.0f * x) + 350.0f;
        float v = 0.6f * zip.triangle(hz) * attackDecay(t, 0.004f, 0.06f);
        v += air.band(noise.next()) * attackDecay(t, 0.01f, 0.12f);
        b[i] = v;
    }
    return b;
}

// A burning heap: the low roar of the flames and sharp crackles scattered through it; loops
// without a seam.
Buffer fireCrackle(std::uint64_t seed) {
    Noise noise(seed);
    Noise pops(seed ^ 0x9e3779b97f4a7c15ull);
    const std::size_t overlap = frames(0.1f);
    Buffer b(frames(2.0f) + overlap, 0.0f);
    OnePole roar(300);
    OnePole flicker(3);
    for (float& s : b)
        s = 0.5f * roar.low(noise.next()) * (0.7f + 2.0f * std::abs(flicker.low(noise.next())));
    // About a dozen crackles a second, each a bright tick that dies in a few milliseconds.
    OnePole bright(4000);
    for (std::size_t at = 0; at + frames(0.03f) < b.size();) {
        const float gain = 0.4f + 0.6f * std::abs(pops.next());
        for (std::size_t i = 0; i < frames(0.03f); ++i)
            b[at + i] += gain * bright.high(noise.next()) * decayEnvelope(secondsAt(i), 0.004f);
        at += frames(0.03f + 0.12f * std::abs(pops.next()));
    }
    makeLoopable(b, overlap);
    return b;
}

// The city's theme, eight seconds at 120 beats a minute that loop: a bass line over A minor,
// F, C and G, a bell arpeggio, a soft kick on the beat and a hat between. Notes ringing past
// the end are folded onto the start, so the loop joins without a seam.
Buffer musicLoop(std::uint64_t seed) {
    constexpr float kBeat = 0.5f;
    const std::size_t length = frames(8.0f);
    Buffer b(length + frames(2.0f), 0.0f);
    auto note = [&](float start, float hz, float decay, float gain, auto wave) {
        for (std::size_t i = frames(start); i < b.size(); ++i) {
            const float t = secondsAt(i) - start;
            const float env = attackDecay(t, 0.005f, decay);
            if (t > decay * 8) break;
            b[i] += gain * env * wave(t, hz);
        }
    };
    auto sine = [](float t, float hz) { return std::sin(kTwoPi * hz * t); };
    auto bell = [](float t, float hz) {
        return std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * 2 * hz * t) +
               0.1f * std::sin(kTwoPi * 3 * hz * t);
    };
    // Roots and chord tones of each bar (Hz): Am, F, C, G.
    const std::array<std::array<float, 4>, 4> bars{{{110.0f, 220.0f, 261.63f, 329.63f},
                                                    {87.31f, 174.61f, 220.0f, 261.63f},
                                                    {130.81f, 261.63f, 329.63f, 392.0f},
                                                    {98.0f, 196.0f, 246.94f, 293.66f}}};
    Noise noise(seed);
    for (int bar = 0; bar < 4; ++bar) {
        const auto& c = bars[static_cast<std::size_t>(bar)];
        for (int beat = 0; beat < 4; ++beat) {
            const float t = (bar * 4 + beat) * kBeat;
            note(t, c[0], 0.18f, 0.55f, sine);                  // bass
            note(t + kBeat / 2, c[0] * 2, 0.08f, 0.25f, sine);  // its octave bounce
            note(t, 50.0f, 0.05f, 0.5f, sine);                  // soft kick
            for (int k = 0; k < 2; ++k) {                       // arpeggio in eighths
                const float at = t + k * kBeat / 2;
                note(at, c[static_cast<std::size_t>(1 + (beat * 2 + k) % 3)] * 2, 0.12f, 0.18f,
                     bell);
            }
            // A hat between the beats: a tick of bright noise.
            const std::size_t hat = frames(t + kBeat / 2);
            OnePole hiss(6000);
            for (std::size_t i = 0; i < frames(0.04f); ++i)
                b[hat + i] += 0.12f * hiss.high(noise.next()) * decayEnvelope(secondsAt(i), 0.01f);
        }
    }
    for (std::size_t i = length; i < b.size(); ++i)
        b[i - length] += b[i];
    b.resize(length);
    return b;
}

struct Recipe {
    std::string name;
    std::function<Buffer(std::uint64_t)> make;
    bool fadeOut = true;  // loops keep their ends as they are
};

std::vector<Recipe> buildRecipes() {
    std::vector<Recipe> r;
    for (std::size_t i = 0; i < kFootsteps.size(); ++i) {
        const Footstep p = kFootsteps[i];
        r.push_back(
            {"footstep_" + std::to_string(i + 1), [p](std::uint64_t s) { return footstep(p, s); }});
    }
    for (std::size_t i = 0; i < kHits.size(); ++i) {
        const Hit p = kHits[i];
        r.push_back({"hit_" + std::to_string(i + 1), [p](std::uint64_t s) { return hit(p, s); }});
    }
    r.push_back({"whoosh", whoosh});
    r.push_back({"hiss", hiss, false});
    r.push_back({"typing", typing});
    r.push_back({"click", click});
    r.push_back({"success", success});
    r.push_back({"failure", failure});
    r.push_back({"phone_ring", phoneRing, false});
    r.push_back({"engine_hum", engineHum, false});
    r.push_back({"siren", siren, false});
    r.push_back({"horn", horn});
    r.push_back({"coin", coin});
    r.push_back({"kick", kick});
    r.push_back({"jump", jump});
    r.push_back({"land", land});
    r.push_back({"web_shot", webShot});
    r.push_back({"fire_crackle", fireCrackle, false});
    r.push_back({"music_loop", musicLoop, false});
    return r;
}

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = buildRecipes();
    return all;
}

}  // namespace

const std::vector<std::string>& names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> n;
        for (const Recipe& r : recipes())
            n.push_back(r.name);
        return n;
    }();
    return all;
}

std::optional<AudioClip> make(std::string_view name) {
    const auto& all = recipes();
    auto it = std::find_if(all.begin(), all.end(), [&](const Recipe& r) { return r.name == name; });
    if (it == all.end()) return std::nullopt;
    Buffer b = it->make(seedFor(name));
    normalize(b);
    if (it->fadeOut) fadeEdges(b, 0.0005f, 0.01f);
    return toClip(name, std::move(b));
}

}  // namespace engine::audio::recipes
