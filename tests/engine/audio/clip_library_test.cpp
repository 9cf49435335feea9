// The synthesised clips: audible, in range, of a usable length, the same on every run, and
// distinct where a family of variants is meant to vary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"

using namespace engine::audio;

namespace {

// Fetches the built-in clips from ClipLibrary and measures their samples, then checks how the
// library stores, lists and refuses clips. The parameterised BuiltInClip tests take one row of
// kClips at a time, so the table supplies both the names and the limits. A later test compares
// that table with the library's own list, which keeps the two in step. Tests that need a library
// build their own, so nothing cached or added in one reaches another.
double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    // An empty clip counts as silence, since dividing by its size would be 0/0.
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Normalised correlation of two clips over their common length.
double correlation(const std::vector<float>& a, const std::vector<float>& b) {
    // Only the shared length is read, so clips of unequal length compare without running past the
    // shorter one.
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    // Dividing by both energies cancels volume: a clip of energy E against its half-volume copy
    // gives 0.5E / sqrt(E * 0.25E) = 1. Both clips need some non-zero sample, or this is 0/0.
    return ab / std::sqrt(aa * bb);
}

struct ClipCase {
    const char* name;
    float minSeconds;
    float maxSeconds;
    bool loops;  // played looping: must join end to start without a click
};

// Lengths follow how the game uses them: a footstep must end before the next one at a
// running pace, a key click before the next letter types, loops must be long enough not to
// buzz with their own repetition.
const ClipCase kClips[] = {
    {"footstep_1", 0.1f, 0.3f, false}, {"footstep_2", 0.1f, 0.3f, false},
    {"footstep_3", 0.1f, 0.3f, false}, {"footstep_4", 0.1f, 0.3f, false},
    {"hit_1", 0.15f, 0.4f, false},     {"hit_2", 0.15f, 0.4f, false},
    {"hit_3", 0.15f, 0.4f, false},     {"hit_4", 0.15f, 0.4f, false},
    {"whoosh", 0.3f, 0.8f, false},     {"hiss", 1.0f, 3.0f, true},
    {"typing", 0.02f, 0.1f, false},    {"click", 0.02f, 0.1f, false},
    {"success", 0.5f, 1.5f, false},    {"failure", 0.5f, 1.5f, false},
    {"phone_ring", 1.5f, 4.0f, true},  {"engine_hum", 0.5f, 2.0f, true},
    {"siren", 1.0f, 3.0f, true},       {"horn", 0.3f, 1.0f, false},
    {"coin", 0.2f, 0.8f, false},       {"kick", 0.2f, 0.5f, false},
    {"jump", 0.15f, 0.4f, false},      {"land", 0.15f, 0.4f, false},
    {"web_shot", 0.2f, 0.5f, false},   {"fire_crackle", 1.0f, 3.0f, true},
    {"music_loop", 6.0f, 12.0f, true},
};

class BuiltInClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(BuiltInClip, IsAudibleBoundedAndOfAUsableLength) {
    const ClipCase& c = GetParam();
    ClipLibrary lib;
    ClipPtr clip = lib.get(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);
    // Length is samples over rate, one sample per moment: 4410 samples last 0.1 s.
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(clip->samples.size()) / 44100.0f);
    for (float s : clip->samples) {
        ASSERT_TRUE(std::isfinite(s));
        ASSERT_GE(s, -1.0f);
        ASSERT_LE(s, 1.0f);
    }
    EXPECT_GT(clip->peak(), 0.5f) << "too quiet to hear over the game";
    // Peak alone would pass a single spike. One full-scale sample among 4410 has an rms of about
    // 0.015, which fails here.
    EXPECT_GT(rms(clip->samples), 0.02) << "a click of sound, then silence";
}

TEST_P(BuiltInClip, JoinsItsEndsWithoutAClick) {
    const ClipCase& c = GetParam();
    ClipLibrary lib;
    // The reference points into the clip that lib keeps cached, so lib must outlive s.
    const auto& s = lib.get(c.name)->samples;
    if (!c.loops) {
        // A one-shot starts and stops at (near) silence.
        EXPECT_LT(std::fabs(s.front()), 0.05f);
        EXPECT_LT(std::fabs(s.back()), 0.05f);
        return;
    }
    // A loop's seam is no bigger a jump than the clip makes on its own (a click would be
    // many times bigger).
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile, not the maximum, so a lone click inside the clip cannot raise the
    // limit. With 44099 steps the index is 43658, leaving 440 larger ones.
    const float typicalLargeStep = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::fabs(s.front() - s.back()), 1.5f * typicalLargeStep);
}

TEST_P(BuiltInClip, IsTheSameOnEveryRun) {
    const ClipCase& c = GetParam();
    // Two libraries, because asking one twice would return the same cached clip and prove nothing.
    ClipLibrary first, second;
    AudioClip fresh;
    ASSERT_TRUE(ClipLibrary::synthesize(c.name, fresh));
    EXPECT_EQ(first.get(c.name)->samples, second.get(c.name)->samples);
    EXPECT_EQ(first.get(c.name)->samples, fresh.samples);
}

// The last argument names each case after its clip, as in IsTheSameOnEveryRun/whoosh. GoogleTest
// needs these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, BuiltInClip, ::testing::ValuesIn(kClips),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ClipLibrary, KnowsEveryBuiltInNameAndNothingElse) {
    ClipLibrary lib;
    std::vector<std::string> tested;
    for (const ClipCase& c : kClips)
        tested.emplace_back(c.name);
    // Vector equality also compares order, so the rows of kClips must follow the order of
    // builtInNames().
    EXPECT_EQ(ClipLibrary::builtInNames(), tested) << "a new clip needs a row in kClips";
    EXPECT_EQ(lib.get("no_such_clip"), nullptr);
    EXPECT_FALSE(lib.has("no_such_clip"));
    EXPECT_TRUE(lib.has("whoosh"));
}

TEST(ClipLibrary, MakesAClipOnceAndSharesIt) {
    ClipLibrary lib;
    EXPECT_EQ(lib.cachedCount(), 0u);
    ClipPtr a = lib.get("click");
    // Compares pointers, not samples: the second call must hand back the same object.
    EXPECT_EQ(lib.get("click"), a);
    EXPECT_EQ(lib.cachedCount(), 1u);
}

TEST(ClipLibrary, VariantsOfAFamilySoundDifferent) {
    ClipLibrary lib;
    for (const char* family : {"footstep", "hit"}) {
        const auto names = lib.variants(family);
        ASSERT_EQ(names.size(), 4u) << family;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Starting at i + 1 visits each pair once, 6 for 4 names, and never compares a clip
            // with itself.
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                const auto& a = lib.get(names[i])->samples;
                const auto& b = lib.get(names[j])->samples;
                // The absolute value also catches an inverted copy, which correlates at -1 yet
                // sounds the same.
                EXPECT_LT(std::fabs(correlation(a, b)), 0.9) << names[i] << " vs " << names[j];
            }
        }
    }
    EXPECT_TRUE(lib.variants("whoosh").empty());
}

TEST(ClipLibrary, AcceptsAValidClipAndReplacesByName) {
    ClipLibrary lib;
    AudioClip beep{"beep", 44100, std::vector<float>(441, 0.5f)};
    std::string why;
    ASSERT_TRUE(lib.add(beep, &why)) << why;
    EXPECT_TRUE(lib.has("beep"));
    EXPECT_FLOAT_EQ(lib.get("beep")->length(), 0.01f);
    EXPECT_EQ(lib.names().back(), "beep");
    beep.samples.assign(882, -0.5f);
    ASSERT_TRUE(lib.add(beep));
    EXPECT_FLOAT_EQ(lib.get("beep")->length(), 0.02f);
    const auto names = lib.names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "beep"), 1);
}

TEST(ClipLibrary, RefusesBrokenClipsAndKeepsWhatItHad) {
    struct Bad {
        AudioClip clip;
        // A piece of text the refusal must contain; the wording around it is free to change.
        const char* reasonHas;
    };
    // Most rows reuse the name "click", so a refused clip that was stored anyway would show up in
    // the final comparison.
    const Bad cases[] = {
        {{"", 44100, {0.1f}}, "name"},
        {{"click", 44100, {}}, "no samples"},
        {{"click", 22050, {0.1f}}, "22050"},
        {{"click", 44100, {0.1f, 1.5f}}, "outside"},
        {{"click", 44100, {std::nanf("")}}, "outside"},
    };
    ClipLibrary lib;
    // A copy, not a reference, so it still holds the old samples if the clip were replaced.
    const auto original = lib.get("click")->samples;
    for (const Bad& b : cases) {
        std::string why;
        EXPECT_FALSE(lib.add(b.clip, &why));
        EXPECT_NE(why.find(b.reasonHas), std::string::npos) << why;
    }
    EXPECT_EQ(lib.get("click")->samples, original);
}

TEST(AudioClip, ConvertsToInt16WithClamping) {
    AudioClip c{"x", 44100, {0.0f, 1.0f, -1.0f, 0.5f, 2.0f}};
    const auto pcm = c.toInt16();
    // Full scale is 32767 both ways, so -1 gives -32767, not -32768. 0.5 gives 16383.5, rounded to
    // 16384, and 2.0 is clamped to 1.
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{0, 32767, -32767, 16384, 32767}));
}

}  // namespace
