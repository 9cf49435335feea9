#pragma once
// A list of listeners a widget calls: a button's click, a slider's value change. Listeners
// may carry a name so that a debugger or a scenario can list what a button is wired to.
// Listeners may add or remove listeners while being called: removals take effect at once,
// additions from the next call on.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint32_t;

    Id add(Listener fn) { return add(std::string(), std::move(fn)); }
    Id add(std::string name, Listener fn) {
        const Id id = mNextId++;
        (mDepth > 0 ? mAdded : mEntries).push_back(Entry{id, std::move(name), std::move(fn)});
        return id;
    }
    bool remove(Id id) {
        for (auto* list : {&mEntries, &mAdded})
            for (Entry& e : *list)
                if (e.id == id && !e.dead) {
                    kill(e);
                    return true;
                }
        return false;
    }
    // Removes every listener with this name.
    int remove(std::string_view name) {
        int n = 0;
        for (auto* list : {&mEntries, &mAdded})
            for (Entry& e : *list)
                if (!e.dead && e.name == name) {
                    kill(e);
                    ++n;
                }
        return n;
    }
    void clear() {
        for (Entry& e : mEntries)
            kill(e);
        mAdded.clear();
        if (mDepth == 0) mEntries.clear();
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto* list : {&mEntries, &mAdded})
            for (const Entry& e : *list)
                n += e.dead ? 0 : 1;
        return n;
    }
    bool empty() const { return size() == 0; }
    // Names of the listeners in call order; unnamed ones read "<unnamed>".
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto* list : {&mEntries, &mAdded})
            for (const Entry& e : *list)
                if (!e.dead) out.push_back(e.name.empty() ? "<unnamed>" : e.name);
        return out;
    }

    void invoke(Args... args) {
        ++mDepth;
        // Additions go to mAdded meanwhile, so mEntries never moves under a running listener.
        const std::size_t count = mEntries.size();
        for (std::size_t i = 0; i < count; ++i)
            if (!mEntries[i].dead && mEntries[i].fn) mEntries[i].fn(args...);
        if (--mDepth == 0) settle();
    }

  private:
    struct Entry {
        Id id;
        std::string name;
        Listener fn;
        bool dead = false;
    };
    // A listener may remove itself while it runs, so its function is only dropped once no
    // call is under way.
    void kill(Entry& e) {
        e.dead = true;
        if (mDepth == 0) e.fn = nullptr;
    }
    void settle() {
        std::erase_if(mEntries, [](const Entry& e) { return e.dead; });
        for (Entry& e : mAdded)
            if (!e.dead) mEntries.push_back(std::move(e));
        mAdded.clear();
    }

    std::vector<Entry> mEntries;
    std::vector<Entry> mAdded;
    Id mNextId = 1;
    int mDepth = 0;
};

}  // namespace engine::ui
