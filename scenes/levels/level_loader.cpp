/*
 * Turns a parsed level file into live objects in one pass, in list order. For each entry, an
 * EntryReader checks the plain fields, the kind and parent are looked up, and only then is an
 * object created, placed and handed to its kind. Objects that succeed are remembered by name so
 * later entries can hang under them. A failure ends only the entry it occurs in, and the result
 * counts it as skipped. loadLevelFile is the entrance from disk; buildLevel takes JSON already in
 * memory and a set of kinds chosen by the caller.
 */
#include "scenes/levels/level_loader.h"

#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "scenes/data_files.h"

namespace scenes {

using engine::GameObject;
using engine::Vec3;

namespace {

// Keeps mission content within the city: anything farther is a typing slip.
constexpr double kMaxCoordinate = 1e5;

// Reads the loader's own fields of one entry. A reader that returns nullopt has already logged
// why, so the caller only counts the skip. It borrows the entry, file name and log, and so must
// not outlive them.
class EntryReader {
  public:
    EntryReader(const nlohmann::json& entry, std::string_view file, std::size_t index,
                engine::Log& log)
        : mEntry(entry), mFile(file), mLog(log), mLabel("#" + std::to_string(index)) {}

    const std::string& label() const { return mLabel; }

    // One line naming the file and the entry; the entry is skipped.
    void refuse(const std::string& why) {
        mLog.warn("Level {} entry '{}': {}; skipped", mFile, mLabel, why);
    }

    // Absent and empty differ: an optional field left out gives an empty string, but one written
    // as "" is refused. After a success, an empty result therefore means "not given".
    std::optional<std::string> text(const char* key, bool required) {
        const auto it = mEntry.find(key);
        if (it == mEntry.end()) {
            if (required) refuse(std::string("needs a \"") + key + "\"");
            return required ? std::nullopt : std::optional<std::string>(std::string());
        }
        if (!it->is_string() || it->get<std::string>().empty()) {
            refuse(std::string("\"") + key + "\" needs a text");
            return std::nullopt;
        }
        return it->get<std::string>();
    }

    std::optional<Vec3> vec3(const char* key, const Vec3& fallback) {
        const auto it = mEntry.find(key);
        if (it == mEntry.end()) return fallback;
        if (!it->is_array() || it->size() != 3) {
            refuse(std::string("\"") + key + "\" needs three numbers");
            return std::nullopt;
        }
        Vec3 out;
        for (int i = 0; i < 3; ++i) {
            const nlohmann::json& c = (*it)[static_cast<std::size_t>(i)];
            // Anything that is not a number becomes NAN, so the one finite test below rejects it
            // too. The range is checked as a double, before narrowing to float: 100000 passes,
            // 100001 is refused. The limit also holds for rotation and size, which are read here
            // as well.
            const double d = c.is_number() ? c.get<double>() : NAN;
            if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) {
                refuse(std::string("\"") + key + "\" needs three finite numbers");
                return std::nullopt;
            }
            out[i] = static_cast<float>(d);
        }
        return out;
    }

    std::optional<bool> flag(const char* key, bool fallback) {
        const auto it = mEntry.find(key);
        if (it == mEntry.end()) return fallback;
        if (!it->is_boolean()) {
            refuse(std::string("\"") + key + "\" needs true or false");
            return std::nullopt;
        }
        return it->get<bool>();
    }

    void setLabel(const std::string& name) { mLabel = name; }

  private:
    const nlohmann::json& mEntry;
    std::string_view mFile;
    engine::Log& mLog;
    // The entry's position in the list, such as "#3", until its name has been read.
    std::string mLabel;
};

// Static because LevelEntry keeps a reference to the fields; an object made on the spot would
// leave that reference dangling.
const nlohmann::json& emptyFields() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

}  // namespace

LevelLoad buildLevel(engine::World& world, const nlohmann::json& data, std::string_view file,
                     engine::Transform* root, const LevelKinds& kinds) {
    engine::Log& log = world.log();
    LevelLoad result;
    // For data that is not an object the iterator is only a placeholder. The test below relies on
    // its order: the list is dereferenced only once it is known to exist.
    const auto list = data.is_object() ? data.find("objects") : data.end();
    if (!data.is_object() || list == data.end() || !list->is_array()) {
        log.warn("Level {}: needs an \"objects\" list; nothing built", file);
        return result;
    }
    std::size_t count = list->size();
    if (count > kMaxLevelEntries) {
        log.warn("Level {}: {} entries, only the first {} are built", file, count,
                 kMaxLevelEntries);
        // Entries past the limit count neither as built nor as skipped: with 2500 entries the two
        // counts add up to 2000.
        count = kMaxLevelEntries;
    }

    // Parents are earlier entries of the same file, by name.
    std::map<std::string, engine::Ref<GameObject>, std::less<>> built;
    // Failed entries inside the loop leave by "continue", not "return", so that the batch is still
    // closed at the end.
    world.beginBatch();
    for (std::size_t i = 0; i < count; ++i) {
        const nlohmann::json& entry = (*list)[i];
        EntryReader read(entry, file, i, log);
        if (!entry.is_object()) {
            read.refuse("not an object");
            ++result.skipped;
            continue;
        }
        const auto name = read.text("name", true);
        if (!name) {
            ++result.skipped;
            continue;
        }
        read.setLabel(*name);
        // Each read runs only if the one before it succeeded. A bad "position" thus leaves
        // rotation, size and active empty and costs one log line, not several. It also means that
        // a set "active" proves all the others are set, which the dereferences below depend on.
        const auto kindName = read.text("kind", true);
        const auto tag = kindName ? read.text("tag", false) : std::nullopt;
        const auto parentName = tag ? read.text("parent", false) : std::nullopt;
        const auto position = parentName ? read.vec3("position", Vec3(0)) : std::nullopt;
        const auto rotation = position ? read.vec3("rotation", Vec3(0)) : std::nullopt;
        const auto size = rotation ? read.vec3("size", Vec3(1)) : std::nullopt;
        const auto active = size ? read.flag("active", true) : std::nullopt;
        if (!active) {
            ++result.skipped;
            continue;
        }
        const LevelKind* kind = kinds.find(*kindName);
        if (!kind) {
            read.refuse("unknown kind '" + *kindName + "'");
            ++result.skipped;
            continue;
        }
        engine::Transform* parent = root;
        if (!parentName->empty()) {
            const auto p = built.find(*parentName);
            // A name can be known while its object is already gone; the null reference is then
            // treated like an unknown parent.
            GameObject* o = p == built.end() ? nullptr : p->second.get();
            if (!o) {
                read.refuse("no earlier entry '" + *parentName + "' to be its parent");
                ++result.skipped;
                continue;
            }
            parent = &o->transform();
        }
        const auto fieldsIt = entry.find("fields");
        if (fieldsIt != entry.end() && !fieldsIt->is_object()) {
            read.refuse("\"fields\" needs an object");
            ++result.skipped;
            continue;
        }
        const nlohmann::json& fields = fieldsIt != entry.end() ? *fieldsIt : emptyFields();

        // Every check that needs no object comes before this line, so the refusals above have
        // nothing to clean up. From here on a failure must destroy the object.
        GameObject& object = world.createObject(*name, parent);
        if (!tag->empty()) object.setTag(*tag);
        object.transform().setLocalPosition(*position);
        object.transform().setLocalRotation(engine::fromEulerDegrees(*rotation));
        bool ok = false;
        try {
            // The LevelEntry is a temporary that refers to this iteration's name and fields, so a
            // kind must copy whatever it wants to keep after returning.
            ok = (*kind)(LevelEntry{object, fields, *size, file, *name, log});
        } catch (const std::exception& e) {
            // ok is still false after an exception, so the cleanup below runs for it too. A kind
            // that returns false logs its own reason, and none is added here.
            read.refuse(std::string("its kind failed (") + e.what() + ")");
        }
        if (!ok) {
            world.destroyImmediate(object);
            ++result.skipped;
            continue;
        }
        // Comes after the kind has run, so the entry's "active" (true when absent) overrides
        // whatever the kind set on this object.
        object.setActive(*active);
        // Only finished entries are registered, so children of a skipped entry are skipped as
        // well. With a repeated name the later object replaces the earlier one as parent for the
        // entries that follow.
        built[*name] = object.ref();
        ++result.built;
    }
    world.endBatch();
    return result;
}

LevelLoad loadLevelFile(engine::World& world, std::string_view relative, engine::Transform* root) {
    const nlohmann::json data = loadData(relative, world.log());
    // Null, {} and [] all count as empty and return zero counts without a further log line here.
    // {"objects": []} is not empty and goes through buildLevel.
    if (data.empty()) return {};
    return buildLevel(world, data, relative, root, allLevelKinds());
}

}  // namespace scenes
