#pragma once
// What the controllers and the conversation need of the phone-call cut scene: answering the
// call hands over to it, and the end of the conversation ends it. The cut scene registers itself
// here while it is enabled; no cut scene, no hand-over.

namespace game::flow {

class PhoneCallCutScene {
  public:
    virtual ~PhoneCallCutScene();
    virtual void attendCall() = 0;
    // Ends the call once its conversation is over.
    virtual void objectDisable() = 0;

    // The enabled cut scene, or null.
    static PhoneCallCutScene* active() { return sActive; }

  protected:
    void registerActive() { sActive = this; }
    void unregisterActive() {
        if (sActive == this) sActive = nullptr;
    }

  private:
    inline static PhoneCallCutScene* sActive = nullptr;
};

inline PhoneCallCutScene::~PhoneCallCutScene() {
    unregisterActive();
}

}  // namespace game::flow
