#pragma once
// The clips of the game, made on first use by name. Built-in clips are synthesised in code, so
// no sound file is ever loaded and a name gives the same samples on every run. Families of
// variants (footstep_1..footstep_4) let a caller pick one at random with its own seeded source.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio {

class ClipLibrary {
  public:
    // The clip by name, synthesised on first use; null when no clip has that name.
    ClipPtr get(std::string_view name);
    bool has(std::string_view name) const;

    // Adds a clip made elsewhere, or replaces one of the same name. Refuses (returns false) a
    // clip without a name, without samples, with a rate other than 44100 Hz, or with a sample
    // outside [-1, 1]; `whyNot` then says which.
    bool add(AudioClip clip, std::string* whyNot = nullptr);

    // Every name get() knows: the built-in ones, then the added ones.
    std::vector<std::string> names() const;
    // The names of a family's variants, in order: "footstep" gives footstep_1..footstep_4.
    std::vector<std::string> variants(std::string_view family) const;
    std::size_t cachedCount() const { return mClips.size(); }

    static const std::vector<std::string>& builtInNames();
    // A fresh copy of a built-in clip; false when `name` is not one.
    static bool synthesize(std::string_view name, AudioClip& out);

  private:
    std::unordered_map<std::string, ClipPtr> mClips;
    std::vector<std::string> mAdded;
};

}  // namespace engine::audio
