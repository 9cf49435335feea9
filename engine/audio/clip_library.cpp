/*
 * Hands out shared, immutable clips by name from a cache, which recipes fill on a miss and add()
 * fills directly. Since get() looks in the cache first, an added clip takes the place of a
 * built-in one of the same name. mAdded holds just the names that the recipes lack, so names() can
 * append it to the built-in list without repeats.
 */
#include "engine/audio/clip_library.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/clip_recipes.h"

namespace engine::audio {

ClipPtr ClipLibrary::get(std::string_view name) {
    const std::string key(name);
    if (auto it = mClips.find(key); it != mClips.end()) return it->second;
    auto made = recipes::make(name);
    if (!made) return nullptr;
    auto clip = std::make_shared<const AudioClip>(std::move(*made));
    mClips.emplace(key, clip);
    return clip;
}

bool ClipLibrary::has(std::string_view name) const {
    if (mClips.count(std::string(name))) return true;
    const auto& b = builtInNames();
    return std::find(b.begin(), b.end(), name) != b.end();
}

bool ClipLibrary::add(AudioClip clip, std::string* whyNot) {
    auto refuse = [&](std::string why) {
        if (whyNot) *whyNot = std::move(why);
        return false;
    };
    if (clip.name.empty()) return refuse("a clip needs a name");
    if (clip.samples.empty()) return refuse("clip '" + clip.name + "' has no samples");
    if (clip.sampleRate != kSampleRate)
        return refuse("clip '" + clip.name + "' is at " + std::to_string(clip.sampleRate) +
                      " Hz; clips are at " + std::to_string(kSampleRate) + " Hz");
    for (float s : clip.samples) {
        // NaN would pass both range comparisons, hence the separate test for finite values.
        if (!std::isfinite(s) || s < -1.0f || s > 1.0f)
            return refuse("clip '" + clip.name + "' has samples outside [-1, 1]");
    }
    // Copied out because the clip is moved from below, while its name is still needed as the key.
    const std::string key = clip.name;
    const auto& b = builtInNames();
    const bool builtIn = std::find(b.begin(), b.end(), key) != b.end();
    if (!builtIn && std::find(mAdded.begin(), mAdded.end(), key) == mAdded.end())
        mAdded.push_back(key);
    // Replaces the cache entry only; whoever already holds the old clip keeps it alive and
    // unchanged.
    mClips[key] = std::make_shared<const AudioClip>(std::move(clip));
    return true;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out = builtInNames();
    out.insert(out.end(), mAdded.begin(), mAdded.end());
    return out;
}

std::vector<std::string> ClipLibrary::variants(std::string_view family) const {
    std::vector<std::string> out;
    const std::string prefix = std::string(family) + "_";
    for (const std::string& n : names()) {
        // Skips a name equal to the bare prefix, since all_of() is true for an empty rest. For
        // "footstep", "footstep_2" leaves "2" and is taken; a rest with any other character is
        // not.
        if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = n.substr(prefix.size());
        if (std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
            out.push_back(n);
    }
    return out;
}

const std::vector<std::string>& ClipLibrary::builtInNames() {
    return recipes::names();
}

// Goes straight to the recipe, past the cache, so it gives the built-in sound even where add() has
// replaced it.
bool ClipLibrary::synthesize(std::string_view name, AudioClip& out) {
    auto made = recipes::make(name);
    if (!made) return false;
    out = std::move(*made);
    return true;
}

}  // namespace engine::audio
