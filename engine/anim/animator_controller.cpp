/*
 * Turns names into hash ids and list positions. The hash and the two enum-to-text functions depend
 * on nothing but their argument, while the finders scan one of the controller's vectors from the
 * front and give the first match, or -1 when there is none. Parameters and states are matched by
 * their stored hash, clips and layers by exact, case-sensitive text.
 */
#include "engine/anim/animator_controller.h"

namespace engine::anim {

int stringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // Going through uint8_t keeps bytes above 127 from being sign-extended where char is
        // signed, which would change the hash between platforms.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    // About half of all hashes come out negative, so a negative id is a normal value and no sign
    // of a missing name.
    return static_cast<int>(h);
}

std::string_view parameterTypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Float:
            return "float";
        case ParameterType::Int:
            return "int";
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

std::string_view conditionModeName(ConditionMode m) {
    switch (m) {
        case ConditionMode::If:
            return "If";
        case ConditionMode::IfNot:
            return "IfNot";
        case ConditionMode::Greater:
            return "Greater";
        case ConditionMode::Less:
            return "Less";
        case ConditionMode::Equals:
            return "Equals";
        case ConditionMode::NotEqual:
            return "NotEqual";
    }
    return "?";
}

int AnimatorController::findParameter(int hash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findClip(std::string_view clipName) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findLayer(std::string_view layerName) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findState(int layer, int hash) const {
    // A layer of -1, as findLayer gives for an unknown name, ends here as "not found".
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::anim
