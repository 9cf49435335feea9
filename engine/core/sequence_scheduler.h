#pragma once
// Resumes waiting sequences at the phases of the frame that their waits name. Sequences
// belong to a component: stopping the owner destroys their frames. A sequence stopped while
// it runs is destroyed when it next suspends, never under its own feet.

#include <cstdint>
#include <vector>

#include "engine/core/sequence.h"
#include "engine/core/time.h"

namespace engine {

class SequenceScheduler {
  public:
    SequenceScheduler() = default;
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    void setTime(const Time* time) { mTime = time; }

    SequenceId start(Component* owner, Sequence sequence);
    void stop(SequenceId id);
    void stopOwnedBy(const Component* owner);
    bool running(SequenceId id) const;
    std::size_t count() const;

    // Called by the World at the phases of the frame.
    void resumeTimedAndFrame();  // phase 6: frame waits, scaled and real seconds, conditions
    void resumeEndOfFrame();     // phase 9
    void resumePhysicsStep();    // phase 4, after each step

    // Called by Wait::await_suspend.
    void enqueue(Sequence::Handle h, const Wait& wait);

  private:
    struct Waiting {
        Sequence::Handle handle;
        WaitKind kind;
        double due;
        std::function<bool()> condition;
    };
    void resume(Sequence::Handle h);
    void resumeList(std::vector<Waiting>& list, std::vector<Waiting>& scratch, bool timed);
    void destroy(Sequence::Handle h);
    Sequence::Handle* find(SequenceId id);

    const Time* mTime = nullptr;
    SequenceId mNextId = 1;
    std::vector<Sequence::Handle> mAll;                  // every live sequence frame
    std::vector<Waiting> mTimed, mEndOfFrame, mPhysics;  // mTimed holds frame waits too
    std::vector<Waiting> mScratch;
};

}  // namespace engine
