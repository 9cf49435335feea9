#include "kits/behaviour/generic_behaviour.h"

#include <typeinfo>

#include "engine/anim/animator_controller.h"
#include "kits/behaviour/behaviour_manager.h"

namespace kits::behaviour {

GenericBehaviour::GenericBehaviour(std::string_view codeName) : mCode(codeFor(codeName)) {}

int GenericBehaviour::codeFor(std::string_view name) {
    // 0 means "no behaviour" to the manager (no lock, nothing current), so it is never a code.
    const int hash = engine::anim::stringToHash(name);
    return hash == 0 ? 1 : hash;
}

int GenericBehaviour::behaviourCode() const {
    // The dynamic type is only known once construction is over, hence the late naming.
    if (mCode == 0) mCode = codeFor(typeid(*this).name());
    return mCode;
}

BehaviourManager* GenericBehaviour::behaviourManager() const {
    if (BehaviourManager* m = mManager.get()) return m;
    if (destroyed()) return nullptr;
    return getComponentInParent<BehaviourManager>();
}

}  // namespace kits::behaviour
