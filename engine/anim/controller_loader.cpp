/*
 * Turns JSON text into an AnimatorController, or into one error string and no controller.
 * parseController does a size-limited parse, then runs a Loader made for that one document, whose
 * checks throw a LoadError at the first problem. The Loader works in a fixed order: parameters,
 * then the clip table, then layers, because later sections store indices into what earlier ones
 * built. While it descends, Scope objects keep mPath equal to the place being read, and fail()
 * puts that path in front of its message. States may add clips of their own behind the table
 * clips.
 */
#include "engine/anim/controller_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/anim/procedural_clips.h"
#include "engine/core/bounded_json.h"
#include "engine/core/log.h"

namespace engine::anim {

namespace {

using Json = nlohmann::json;

// Thrown by Loader::fail and turned into ControllerLoadResult::error by parseController.
struct LoadError {
    std::string message;
};

// Names come from the file: quoted on one line and cut when long.
std::string quote(std::string_view s) {
    return "'" + clipped(s, 60) + "'";
}

// Lists in a controller hold a few dozen entries; far more is a broken or hostile file.
constexpr std::size_t kMaxListItems = 4096;

// Good for one document: run() moves the finished controller out, and the state built up on the
// way (mController, mTableClips, mPath) is not reset. Keys a section does not know are errors, so
// a new key must be added to that section's checkKeys list as well as read.
class Loader {
  public:
    AnimatorController run(const Json& root);

  private:
    // A step of the path to the place being read, for messages.
    class Scope {
      public:
        // Pushes through a const Loader, which is why mPath is mutable: const methods such as
        // parseRootMotion open scopes too. The scope must be a named local, since a temporary
        // would pop its step at the end of the statement.
        Scope(const Loader& l, std::string step) : mLoader(l) {
            l.mPath.push_back(std::move(step));
        }
        // Also runs while a LoadError unwinds. That loses nothing, as fail() has copied the path
        // into the message before it throws.
        ~Scope() { mLoader.mPath.pop_back(); }
        // A copy would pop the same step a second time.
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        const Loader& mLoader;
    };
    // The name of a list entry for the path, when it has a usable one.
    static std::string nameOf(const Json& j) {
        // Callers use this before they check the entry's kind, so it has to accept any value. For
        // a non-object both iterators are j.end() and the result is an empty name, which item()
        // leaves out.
        auto it = j.is_object() ? j.find("name") : j.end();
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    // item("states", 2, "Run") gives states[2] 'Run'; without a name it gives states[2].
    static std::string item(std::string_view list, std::size_t i, std::string_view name = {}) {
        std::string s = std::string(list) + "[" + std::to_string(i) + "]";
        if (!name.empty()) s += " " + quote(name);
        return s;
    }

    // Joins the open scopes from the outermost inwards, for example: layers[0] 'Base' > states[2]
    // 'Run' > blend: missing 'parameter'. With no scope open the message stands alone. The source
    // name is added later by parseController.
    [[noreturn]] void fail(const std::string& what) const {
        std::string where;
        for (const auto& p : mPath)
            where += (where.empty() ? "" : " > ") + p;
        throw LoadError{where.empty() ? what : where + ": " + what};
    }

    void checkKeys(const Json& obj, std::initializer_list<std::string_view> allowed) const;
    const Json& requireObject(const Json& j, std::string_view what) const;
    const Json* array(const Json& obj, std::string_view key) const;
    std::string string(const Json& obj, std::string_view key, bool required) const;
    float number(const Json& obj, std::string_view key, float fallback) const;
    bool boolean(const Json& obj, std::string_view key, bool fallback) const;
    Vec3 vec3(const Json& j, std::string_view key) const;
    // A number that a float holds (finite, in range), else a failure naming key.
    float toFloat(const Json& v, std::string_view key) const;

    int floatParameter(const std::string& name, std::string_view key) const;
    void parseParameters(const Json& list);
    void parseClips(const Json& list);
    RootMotionDef parseRootMotion(const Json& j) const;
    void parseLayer(const Json& j, LayerDef& layer);
    void parseState(const Json& j, const LayerDef& layer, StateDef& state);
    int stateClip(const Json& j, const std::string& clipName, const StateDef& state);
    int motionClip(const std::string& clipName);
    BlendTreeDef parseBlend(const Json& j);
    TransitionDef parseTransition(const Json& j, const LayerDef& layer, bool anyState) const;
    ConditionDef parseCondition(const Json& j) const;

    AnimatorController mController;
    // Marks the border in mController.clips: indices below it come from the table and can be found
    // by name, those from it on were appended by stateClip and motionClip.
    std::size_t mTableClips = 0;  // clips named in "clips"; the rest are made for states
    mutable std::vector<std::string> mPath;
};

// Expects an object, so callers run requireObject first; for parseState that happens in the first
// pass of parseLayer. Stops at the first unknown key and lists the allowed ones, which makes a
// misspelt optional key an error instead of a silent default.
void Loader::checkKeys(const Json& obj, std::initializer_list<std::string_view> allowed) const {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        std::string list;
        for (auto a : allowed)
            list += (list.empty() ? "" : ", ") + std::string(a);
        fail("unknown key " + quote(it.key()) + " (expected one of: " + list + ")");
    }
}

const Json& Loader::requireObject(const Json& j, std::string_view what) const {
    if (!j.is_object()) fail(std::string(what) + " must be an object");
    return j;
}

// Null means the key is absent. An empty array comes back as a valid pointer, so callers that need
// entries test for both. A JSON null under the key counts as present and fails. The pointer refers
// into the parsed document and is good only while that lives.
const Json* Loader::array(const Json& obj, std::string_view key) const {
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    if (!it->is_array()) fail(quote(key) + " must be an array");
    if (it->size() > kMaxListItems)
        fail(quote(key) + " has more than " + std::to_string(kMaxListItems) + " entries");
    return &*it;
}

// For a required key, absent and empty both fail. For an optional one both give an empty string,
// so callers read empty as "not given" and "scaleBy": "" is the same as leaving the key out.
std::string Loader::string(const Json& obj, std::string_view key, bool required) const {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) fail("missing " + quote(key));
        return {};
    }
    if (!it->is_string()) fail(quote(key) + " must be a string");
    std::string s = it->get<std::string>();
    if (required && s.empty()) fail(quote(key) + " must not be empty");
    return s;
}

// The fallback is used only when the key is absent; a null or a string under the key is an error.
float Loader::number(const Json& obj, std::string_view key, float fallback) const {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) fail(quote(key) + " must be a number");
    return toFloat(*it, key);
}

float Loader::toFloat(const Json& v, std::string_view key) const {
    auto f = json::numberAs<float>(v);
    if (!f) fail(quote(key) + " must be a finite number a float holds");
    return *f;
}

bool Loader::boolean(const Json& obj, std::string_view key, bool fallback) const {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) fail(quote(key) + " must be true or false");
    return it->get<bool>();
}

// Takes the value itself, unlike number() and boolean(), which look the key up; here key only
// serves the messages.
Vec3 Loader::vec3(const Json& j, std::string_view key) const {
    if (!j.is_array() || j.size() != 3 ||
        !std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number(); }))
        fail(quote(key) + " must be an array of 3 numbers");
    return {toFloat(j[0], key), toFloat(j[1], key), toFloat(j[2], key)};
}

// Returns an index into mController.parameters, so the parameters must have been parsed before
// anything that calls this. Never returns a negative index: an unknown name or a parameter of
// another type fails.
int Loader::floatParameter(const std::string& name, std::string_view key) const {
    const int p = mController.findParameter(stringToHash(name));
    if (p < 0) fail(quote(key) + " names unknown parameter " + quote(name));
    const auto& def = mController.parameters[static_cast<std::size_t>(p)];
    if (def.type != ParameterType::Float)
        fail(quote(key) + " needs a float parameter, but " + quote(name) + " is " +
             std::string(parameterTypeName(def.type)));
    return p;
}

// The order of the sections matters, whatever their order in the file. Clips can name a parameter
// in 'scaleBy', and layers refer to both parameters and clips, all stored as indices.
AnimatorController Loader::run(const Json& root) {
    requireObject(root, "the controller");
    checkKeys(root, {"name", "parameters", "clips", "layers"});
    mController.name = string(root, "name", false);
    if (const Json* p = array(root, "parameters")) parseParameters(*p);
    if (const Json* c = array(root, "clips")) parseClips(*c);
    // Must be taken after the table is complete and before the first layer, since parsing states
    // appends to the same vector. With 3 table clips, the first clip made for a state gets index
    // 3.
    mTableClips = mController.clips.size();
    const Json* layers = array(root, "layers");
    if (!layers || layers->empty()) fail("the controller needs at least one layer in 'layers'");
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const Json& lj = (*layers)[i];
        Scope scope(*this, item("layers", i, nameOf(lj)));
        LayerDef layer;
        parseLayer(lj, layer);
        // Tested before the layer is added, or it would find itself.
        if (mController.findLayer(layer.name) >= 0) fail("duplicate layer name");
        mController.layers.push_back(std::move(layer));
    }
    // A member is not moved implicitly on return; without std::move the whole controller would be
    // copied.
    return std::move(mController);
}

void Loader::parseParameters(const Json& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& j = list[i];
        Scope scope(*this, item("parameters", i, nameOf(j)));
        requireObject(j, "a parameter");
        checkKeys(j, {"name", "type", "default"});
        ParameterDef p;
        p.name = string(j, "name", true);
        p.hash = stringToHash(p.name);
        // Looked up by hash, which catches a repeated name and also two different names with one
        // hash. Later lookups go by hash alone, so two such parameters could not be told apart;
        // the message says which of the two cases it is.
        if (int other = mController.findParameter(p.hash); other >= 0) {
            fail(mController.parameters[static_cast<std::size_t>(other)].name == p.name
                     ? "duplicate parameter name"
                     : "name hashes like parameter " +
                           quote(mController.parameters[static_cast<std::size_t>(other)].name));
        }
        const std::string type = string(j, "type", true);
        auto def = j.find("default");
        const bool hasDefault = def != j.end();
        if (type == "float") {
            p.type = ParameterType::Float;
            p.defaultFloat = number(j, "default", 0);
        } else if (type == "int") {
            p.type = ParameterType::Int;
            // Two checks for two messages: 1.5 is not an integer, while 3000000000 is one but
            // exceeds the 32-bit limit of 2147483647. 1.0 fails here too, because nlohmann stores
            // it as floating point.
            if (hasDefault && !def->is_number_integer())
                fail("'default' of an int must be an integer");
            if (hasDefault) {
                auto v = json::numberAs<int>(*def);
                if (!v) fail("'default' of an int must fit a 32-bit integer");
                p.defaultInt = *v;
            }
        } else if (type == "bool" || type == "trigger") {
            // Bools and triggers share defaultBool and both take true or false as their default.
            p.type = type == "bool" ? ParameterType::Bool : ParameterType::Trigger;
            p.defaultBool = boolean(j, "default", false);
        } else {
            fail("unknown parameter type " + quote(type) +
                 " (expected float, int, bool or trigger)");
        }
        mController.parameters.push_back(std::move(p));
    }
}

// Used for clips and for states. All keys are optional: what is left out keeps the value
// RootMotionDef starts with, or 0 for the turn speed.
RootMotionDef Loader::parseRootMotion(const Json& j) const {
    Scope scope(*this, "rootMotion");
    requireObject(j, "'rootMotion'");
    checkKeys(j, {"velocity", "forwardSpeed", "curve", "turnSpeed", "scaleBy"});
    RootMotionDef rm;
    // Counts which of the three ways to give movement are present. None is allowed, so a block
    // with only 'turnSpeed' passes.
    const int ways = static_cast<int>(j.contains("velocity")) +
                     static_cast<int>(j.contains("forwardSpeed")) +
                     static_cast<int>(j.contains("curve"));
    if (ways > 1) fail("use only one of 'velocity', 'forwardSpeed' and 'curve'");
    if (j.contains("velocity")) rm.velocity = vec3(j["velocity"], "velocity");
    // Shorthand for a velocity along Z: a forwardSpeed of 3 is the same as a velocity of [0, 0,
    // 3].
    if (j.contains("forwardSpeed")) rm.velocity = Vec3(0, 0, number(j, "forwardSpeed", 0));
    if (const Json* curve = array(j, "curve")) {
        if (curve->empty()) fail("'curve' needs at least one key");
        for (const Json& k : *curve) {
            if (!k.is_array() || k.size() != 4 ||
                !std::all_of(k.begin(), k.end(), [](const Json& v) { return v.is_number(); }))
                fail("each key of 'curve' must be [time, x, y, z]");
            VelocityKey key{
                toFloat(k[0], "curve"),
                {toFloat(k[1], "curve"), toFloat(k[2], "curve"), toFloat(k[3], "curve")}};
            // Times are fractions and must strictly increase, so the curve is stored sorted with
            // no two keys at one time. 0, 0.5, 0.5 fails at the third key. The first key need not
            // be at 0 nor the last at 1.
            if (key.time < 0 || key.time > 1) fail("curve times must lie in 0..1");
            if (!rm.curve.empty() && key.time <= rm.curve.back().time)
                fail("curve times must increase");
            rm.curve.push_back(key);
        }
    }
    rm.turnSpeed = number(j, "turnSpeed", 0);
    const std::string scale = string(j, "scaleBy", false);
    if (!scale.empty()) rm.scaleParameter = floatParameter(scale, "scaleBy");
    return rm;
}

void Loader::parseClips(const Json& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& j = list[i];
        Scope scope(*this, item("clips", i, nameOf(j)));
        requireObject(j, "a clip");
        checkKeys(j, {"name", "pose", "length", "loop", "rootMotion"});
        ClipDef clip;
        clip.name = string(j, "name", true);
        // Names must be unique because states and motions pick table clips by name.
        if (mController.findClip(clip.name) >= 0) fail("duplicate clip name");
        const std::string pose = string(j, "pose", false);
        if (!pose.empty()) {
            // A pose given by name has to exist. Without one, the clip's own name is tried below.
            clip.pose = proceduralPoseIndex(pose);
            if (clip.pose < 0) fail("unknown built-in pose " + quote(pose));
        } else {
            // A miss is accepted here: the index stays negative and the clip has length and root
            // motion but no pose. HumanoidRig::blendLayers skips such samples.
            clip.pose = proceduralPoseIndex(clip.name);
        }
        clip.length = number(j, "length", 1);
        if (clip.length <= 0) fail("'length' must be above 0");
        clip.loop = boolean(j, "loop", true);
        if (j.contains("rootMotion")) clip.rootMotion = parseRootMotion(j["rootMotion"]);
        mController.clips.push_back(std::move(clip));
    }
}

// Works in steps that depend on each other: all state names, then the state bodies, then the
// default state and the any-state transitions, which need the names to resolve.
void Loader::parseLayer(const Json& j, LayerDef& layer) {
    requireObject(j, "a layer");
    checkKeys(j, {"name", "weight", "ikPass", "mask", "default", "states", "anyState"});
    layer.name = string(j, "name", true);
    layer.weight = number(j, "weight", 1);
    if (layer.weight < 0 || layer.weight > 1) fail("'weight' must lie in 0..1");
    layer.ikPass = boolean(j, "ikPass", false);
    if (const Json* mask = array(j, "mask")) {
        // Without 'mask' the layer keeps the mask LayerDef starts with. When the key is present
        // the mask starts empty, so only listed bones count and an empty list selects none. Groups
        // may overlap, as their bits are merged with OR.
        layer.mask = 0;
        for (const Json& m : *mask) {
            if (!m.is_string()) fail("'mask' must list bone or group names");
            auto bits = boneGroupFromName(m.get<std::string>());
            if (!bits)
                fail("unknown bone or bone group " + quote(m.get<std::string>()) + " in 'mask'");
            layer.mask |= *bits;
        }
    }
    const Json* states = array(j, "states");
    if (!states || states->empty()) fail("a layer needs at least one state in 'states'");
    // Names first, so transitions may point at states listed after them.
    for (std::size_t i = 0; i < states->size(); ++i) {
        const Json& sj = (*states)[i];
        Scope scope(*this, item("states", i));
        requireObject(sj, "a state");
        StateDef s;
        s.name = string(sj, "name", true);
        s.hash = stringToHash(s.name);
        // State names need only be unique within their layer. Comparing hashes catches equal names
        // and distinct names that collide.
        for (const auto& other : layer.states)
            if (other.hash == s.hash)
                fail(other.name == s.name
                         ? "duplicate state name " + quote(s.name)
                         : quote(s.name) + " hashes like state " + quote(other.name));
        layer.states.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < states->size(); ++i) {
        // Entry i of the JSON list and layer.states[i] are the same state, because the first pass
        // added exactly one per entry. The reference stays valid as this pass adds no states;
        // parseState sees the layer as const.
        StateDef& s = layer.states[i];
        Scope scope(*this, item("states", i, s.name));
        parseState((*states)[i], layer, s);
    }
    const std::string def = string(j, "default", false);
    if (!def.empty()) {
        // Without 'default', or with an empty one, defaultState keeps its initial value.
        int found = -1;
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == def) found = static_cast<int>(i);
        if (found < 0) fail("'default' names unknown state " + quote(def));
        layer.defaultState = found;
    }
    if (const Json* any = array(j, "anyState")) {
        for (std::size_t i = 0; i < any->size(); ++i) {
            Scope scope(*this, item("anyState", i));
            layer.anyState.push_back(parseTransition((*any)[i], layer, true));
        }
    }
}

// Gives the index of the clip a state plays. A table clip is used as it is and shared. Otherwise a
// new clip is appended for this state, with a built-in pose if clipName is given, or with no pose
// looked up if it is empty. An empty clipName cannot match a table clip, as those must have a
// name.
int Loader::stateClip(const Json& j, const std::string& clipName, const StateDef& state) {
    // Searches the table only. A state called "walk" may have appended its own "walk" clip with
    // its own length; searching that far would let another state that names "walk" pick it up
    // instead of the built-in.
    for (std::size_t i = 0; i < mTableClips; ++i) {
        if (mController.clips[i].name != clipName) continue;
        // Several states can share a table clip, so one of them may not set its length.
        if (j.contains("length"))
            fail("'length' belongs to the clip " + quote(clipName) + " in 'clips'");
        return static_cast<int>(i);
    }
    ClipDef clip;
    // Named after the state, not the built-in. No duplicate check is made: states of the same name
    // in two layers each get their own clip, told apart by index.
    clip.name = state.name;
    if (!clipName.empty()) {
        clip.pose = proceduralPoseIndex(clipName);
        if (clip.pose < 0)
            fail("unknown clip " + quote(clipName) + " (not in 'clips' and not a built-in clip)");
    }
    clip.length = number(j, "length", 1);
    if (clip.length <= 0) fail("'length' must be above 0");
    clip.loop = boolean(j, "loop", true);
    mController.clips.push_back(std::move(clip));
    return static_cast<int>(mController.clips.size() - 1);
}

// Finds or makes the clip for one blend motion. Table clips win over built-ins of the same name.
// Clips made here are shared: two blends that both use the built-in "idle" get the same
// "pose:idle" entry. Length and loop of such a clip are ClipDef's defaults, as a motion has no
// keys for them.
int Loader::motionClip(const std::string& clipName) {
    for (std::size_t i = 0; i < mTableClips; ++i)
        if (mController.clips[i].name == clipName) return static_cast<int>(i);
    // The prefix keeps this clip apart from one that stateClip made for a state called "idle",
    // which may carry that state's own length and loop setting.
    const std::string implicitName = "pose:" + clipName;
    for (std::size_t i = mTableClips; i < mController.clips.size(); ++i)
        if (mController.clips[i].name == implicitName) return static_cast<int>(i);
    ClipDef clip;
    clip.name = implicitName;
    clip.pose = proceduralPoseIndex(clipName);
    if (clip.pose < 0)
        fail("unknown clip " + quote(clipName) + " (not in 'clips' and not a built-in clip)");
    mController.clips.push_back(std::move(clip));
    return static_cast<int>(mController.clips.size() - 1);
}

// Not const, because its motions may append clips through motionClip. The result holds at least
// one motion and at most kMaxBlendMotions.
BlendTreeDef Loader::parseBlend(const Json& j) {
    Scope scope(*this, "blend");
    requireObject(j, "'blend'");
    checkKeys(j, {"type", "parameter", "parameterY", "motions"});
    BlendTreeDef b;
    const std::string type = string(j, "type", false);
    // 1D is the default when 'type' is absent or empty.
    if (type.empty() || type == "1D") {
        b.type = BlendType::Simple1D;
    } else if (type == "2D") {
        b.type = BlendType::Freeform2D;
    } else {
        fail("unknown blend type " + quote(type) + " (expected 1D or 2D)");
    }
    b.parameterX = floatParameter(string(j, "parameter", true), "parameter");
    if (b.type == BlendType::Freeform2D)
        b.parameterY = floatParameter(string(j, "parameterY", true), "parameterY");
    else if (j.contains("parameterY"))
        fail("'parameterY' is only for 2D blends");
    const Json* motions = array(j, "motions");
    if (!motions || motions->empty()) fail("a blend needs at least one motion in 'motions'");
    if (motions->size() > static_cast<std::size_t>(kMaxBlendMotions))
        fail("a blend holds at most " + std::to_string(kMaxBlendMotions) + " motions");
    for (std::size_t i = 0; i < motions->size(); ++i) {
        const Json& mj = (*motions)[i];
        Scope ms(*this, item("motions", i));
        requireObject(mj, "a motion");
        checkKeys(mj, {"clip", "threshold", "position"});
        BlendMotion m;
        m.clip = motionClip(string(mj, "clip", true));
        if (b.type == BlendType::Simple1D) {
            if (!mj.contains("threshold")) fail("missing 'threshold'");
            if (mj.contains("position")) fail("'position' is only for 2D blends");
            m.threshold = number(mj, "threshold", 0);
            // Compared after conversion to float, so 0.1 and 0.10000000001 count as the same
            // threshold. With duplicates refused, the sort below gives strictly increasing
            // thresholds.
            for (const auto& other : b.motions)
                if (other.threshold == m.threshold) fail("two motions share a threshold");
        } else {
            if (mj.contains("threshold")) fail("'threshold' is only for 1D blends");
            auto pos = mj.find("position");
            if (pos == mj.end() || !pos->is_array() || pos->size() != 2 || !(*pos)[0].is_number() ||
                !(*pos)[1].is_number())
                fail("'position' must be an array of 2 numbers");
            m.position = {toFloat((*pos)[0], "position"), toFloat((*pos)[1], "position")};
            for (const auto& other : b.motions)
                if (other.position == m.position) fail("two motions share a position");
        }
        b.motions.push_back(m);
    }
    // The file may list 1D motions in any order: 1, 0, 0.5 becomes 0, 0.5, 1. Each motion carries
    // its clip index with it. 2D motions keep the order of the file.
    if (b.type == BlendType::Simple1D)
        std::sort(
            b.motions.begin(), b.motions.end(),
            [](const BlendMotion& a, const BlendMotion& c) { return a.threshold < c.threshold; });
    return b;
}

// Fills in a state whose name and hash parseLayer has already set. The other states of the layer
// may still be unfilled at this point; transitions need only their names.
void Loader::parseState(const Json& j, const LayerDef& layer, StateDef& state) {
    checkKeys(j, {"name", "clip", "length", "loop", "speed", "speedParameter", "blend",
                  "rootMotion", "transitions"});
    const bool hasBlend = j.contains("blend");
    if (hasBlend && j.contains("clip")) fail("a state has either a 'clip' or a 'blend', not both");
    if (hasBlend) {
        if (j.contains("length")) fail("a blend takes its length from its motions");
        state.blend = parseBlend(j["blend"]);
        // A blend has no single clip to take a loop setting from, so it loops unless told
        // otherwise.
        state.loop = boolean(j, "loop", true);
    } else {
        state.clip = stateClip(j, string(j, "clip", false), state);
        // Without a 'loop' of its own the state follows its clip. With one, it can differ from a
        // shared table clip without changing that clip for other states.
        state.loop =
            boolean(j, "loop", mController.clips[static_cast<std::size_t>(state.clip)].loop);
    }
    state.speed = number(j, "speed", 1);
    const std::string speedParam = string(j, "speedParameter", false);
    if (!speedParam.empty()) state.speedParameter = floatParameter(speedParam, "speedParameter");
    if (j.contains("rootMotion")) {
        // Records that the state has a block of its own, which the values alone could not show
        // when all of them are defaults.
        state.hasRootMotion = true;
        state.rootMotion = parseRootMotion(j["rootMotion"]);
    }
    if (const Json* list = array(j, "transitions")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            Scope scope(*this, item("transitions", i));
            state.transitions.push_back(parseTransition((*list)[i], layer, false));
        }
    }
}

// Resolves 'to' within the given layer only, so a transition cannot lead to another layer. All
// state names of that layer must be in place.
TransitionDef Loader::parseTransition(const Json& j, const LayerDef& layer, bool anyState) const {
    requireObject(j, "a transition");
    if (anyState)
        checkKeys(j, {"to", "conditions", "exitTime", "hasExitTime", "duration", "offset",
                      "canTransitionToSelf"});
    else
        checkKeys(j, {"to", "conditions", "exitTime", "hasExitTime", "duration", "offset"});
    TransitionDef t;
    const std::string to = string(j, "to", true);
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == to) t.to = static_cast<int>(i);
    if (t.to < 0) fail("transition to unknown state " + quote(to));
    // Giving 'exitTime' is enough to switch it on. An explicit "hasExitTime": false wins and
    // leaves the time unused as a requirement, and true without a time means 1.
    t.hasExitTime = boolean(j, "hasExitTime", j.contains("exitTime"));
    t.exitTime = number(j, "exitTime", 1);
    // There is no upper limit, unlike for 'offset': 2.5 is accepted.
    if (t.exitTime < 0) fail("'exitTime' must not be negative");
    t.duration = number(j, "duration", 0);
    if (t.duration < 0) fail("'duration' must not be negative");
    t.offset = number(j, "offset", 0);
    if (t.offset < 0 || t.offset > 1) fail("'offset' must lie in 0..1");
    // For ordinary transitions checkKeys has already refused this key, so they get false.
    t.canTransitionToSelf = boolean(j, "canTransitionToSelf", false);
    if (const Json* list = array(j, "conditions")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            Scope scope(*this, item("conditions", i));
            t.conditions.push_back(parseCondition((*list)[i]));
        }
    }
    // An empty 'conditions' list counts as none. Conditions alone or an exit time alone are
    // enough.
    if (t.conditions.empty() && !t.hasExitTime)
        fail("a transition needs conditions or an exit time, or it would fire every frame");
    return t;
}

// Stores the parameter as an index and checks that mode and threshold suit its type, so parameters
// must be parsed first.
ConditionDef Loader::parseCondition(const Json& j) const {
    requireObject(j, "a condition");
    checkKeys(j, {"parameter", "mode", "threshold"});
    ConditionDef c;
    const std::string name = string(j, "parameter", true);
    c.parameter = mController.findParameter(stringToHash(name));
    if (c.parameter < 0) fail("condition on unknown parameter " + quote(name));
    const auto type = mController.parameters[static_cast<std::size_t>(c.parameter)].type;
    const std::string mode = string(j, "mode", true);
    // Names are matched through conditionModeName, so the spelling lives in one place. A new mode
    // is not accepted until it is added to this array.
    static constexpr ConditionMode kModes[] = {ConditionMode::If,      ConditionMode::IfNot,
                                               ConditionMode::Greater, ConditionMode::Less,
                                               ConditionMode::Equals,  ConditionMode::NotEqual};
    bool known = false;
    for (ConditionMode m : kModes)
        if (conditionModeName(m) == mode) {
            c.mode = m;
            known = true;
        }
    if (!known)
        fail("unknown condition mode " + quote(mode) +
             " (expected If, IfNot, Greater, Less, Equals or NotEqual)");
    // Stays false unless a case allows the pair, so a parameter type without a case is refused.
    // Bools and triggers take If and IfNot, floats Greater and Less, ints the four comparisons.
    // Equals on a float is therefore an error.
    bool fits = false;
    switch (type) {
        case ParameterType::Bool:
        case ParameterType::Trigger:
            fits = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
            break;
        case ParameterType::Float:
            fits = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less;
            break;
        case ParameterType::Int:
            fits = c.mode != ConditionMode::If && c.mode != ConditionMode::IfNot;
            break;
    }
    if (!fits)
        fail("mode " + quote(mode) + " does not fit " + std::string(parameterTypeName(type)) +
             " parameter " + quote(name));
    // An int never equals 2.5, so Equals would never hold and NotEqual would always hold. Greater
    // than 2.5 does make sense for an int and passes. 2.0 is refused for equality as well, since
    // nlohmann stores it as floating point.
    if (type == ParameterType::Int && j.contains("threshold") &&
        !j["threshold"].is_number_integer() &&
        (c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual))
        fail("'threshold' of an int comparison must be an integer");
    // A missing threshold is 0, so Greater without one means above zero.
    c.threshold = number(j, "threshold", 0);
    return c;
}

// Leaves a message without such a prefix unchanged.
std::string stripPrefix(std::string what) {
    // nlohmann's messages start with "[json.exception.parse_error.101] ".
    if (!what.empty() && what[0] == '[') {
        auto end = what.find("] ");
        if (end != std::string::npos) what.erase(0, end + 2);
    }
    return what;
}

}  // namespace

// Returns either a controller with an empty error or no controller with the error set. An empty
// source name is shown as <string>.
ControllerLoadResult parseController(std::string_view text, std::string_view sourceName) {
    ControllerLoadResult result;
    const std::string source(sourceName.empty() ? "<string>" : sourceName);
    std::string error;
    // The size is tested first so that an oversized text is never parsed. It yields a discarded
    // value with error still empty, which is how the message below tells "too large" from a parse
    // failure.
    const Json root = text.size() > json::kMaxFileBytes ? Json(Json::value_t::discarded)
                                                        : json::parseBounded(text, error);
    if (root.is_discarded()) {
        result.error = source + ": malformed JSON: " + (error.empty() ? "too large" : error);
        return result;
    }
    try {
        Loader loader;
        // Assigned only after run() has returned, so a failure halfway leaves the pointer null.
        // The controller is const from here on and can be shared.
        result.controller = std::make_shared<const AnimatorController>(loader.run(root));
    } catch (const LoadError& e) {
        result.error = source + ": " + e.message;
    } catch (const Json::exception& e) {
        // A value of the wrong kind that slipped past the checks above.
        result.error = source + ": " + clipped(stripPrefix(e.what()), 160);
    }
    return result;
}

// The path doubles as the source name in messages. One particular read error is reworded; other
// errors are passed on after the path.
ControllerLoadResult loadControllerFile(const std::string& path) {
    std::string text, error;
    if (!json::readTextFile(path, text, error)) {
        return {nullptr,
                path + (error == "cannot be read" ? ": cannot open the file" : ": " + error)};
    }
    return parseController(text, path);
}

}  // namespace engine::anim
