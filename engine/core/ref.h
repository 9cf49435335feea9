#pragma once
// Weak references between objects. Every GameObject and Component carries a lifetime token;
// a Ref reads as empty from the moment its target is destroyed, so no stale pointer is
// ever followed.

#include <memory>

namespace engine {

class Lifetime {
  public:
    Lifetime() : mToken(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // Called by the engine when the owner is destroyed; every Ref to it goes empty.
    void end() { mToken.reset(); }
    bool alive() const { return mToken != nullptr; }
    std::weak_ptr<char> watch() const { return mToken; }

  private:
    std::shared_ptr<char> mToken;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target && target->lifetime().alive()) {
            mTarget = target;
            mWatch = target->lifetime().watch();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return mWatch.expired() ? nullptr : mTarget; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Ref(); }

  private:
    T* mTarget = nullptr;
    std::weak_ptr<char> mWatch;
};

}  // namespace engine
