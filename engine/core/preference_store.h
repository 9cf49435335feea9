#pragma once
// The preference store: string keys to 32-bit signed integers. Reads of absent keys give the
// caller's default. The persistent store lives in engine/platform; MemoryPreferenceStore is
// the null version for tests and for runs that keep nothing.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Every key and value, ordered by key.
    virtual std::vector<std::pair<std::string, std::int32_t>> entries() const = 0;
    // A quiet moment (a scene change, the end of a run): a good time to tidy the file.
    virtual void idle() {}
    // True when writes reach a file that outlives the run; a memory store keeps nothing.
    virtual bool persistent() const { return false; }
    // Why the last setInt/deleteKey/deleteAll was not stored; empty when it was. A change that
    // could not be stored still reads back for the rest of the session.
    virtual std::string lastWriteError() const { return {}; }
};

class MemoryPreferenceStore final : public PreferenceStore {
  public:
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::vector<std::pair<std::string, std::int32_t>> entries() const override;

  private:
    std::map<std::string, std::int32_t, std::less<>> mValues;
};

}  // namespace engine
