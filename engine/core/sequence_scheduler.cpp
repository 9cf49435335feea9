/*
 * Owns the frames of started sequences and resumes them when their waits fall due. A sequence runs
 * until its next co_await, whose enqueue files it in the list for that kind of wait; the resume
 * calls later move due entries to mScratch and run them one by one. Frames are freed through
 * destroy, which first removes the handle from the lists, or by the destructor. A running sequence
 * must not be freed, so stopping it just sets a flag that resume reads once control comes back.
 */
#include "engine/core/sequence_scheduler.h"

#include <algorithm>

namespace engine {

// Waits come in as floats; a small tolerance keeps "0.5 s" at exactly 30 frames of 1/60 s.
constexpr double kSequenceDueTolerance = 1e-6;

SequenceScheduler::~SequenceScheduler() {
    for (auto h : mAll)
        h.destroy();
}

SequenceId SequenceScheduler::start(Component* owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    // Ids start at 1, so 0 can stand for nothing started.
    if (!h) return 0;
    auto& p = h.promise();
    p.scheduler = this;
    p.owner = owner;
    p.id = mNextId++;
    mAll.push_back(h);
    // Copied first because the sequence may finish in its first part, and resume then frees the
    // promise.
    const SequenceId id = p.id;
    resume(h);  // the first part runs at once
    return id;
}

void SequenceScheduler::resume(Sequence::Handle h) {
    auto& p = h.promise();
    p.running = true;
    h.resume();
    // The promise is still valid here even if the body has returned, because final_suspend keeps
    // the frame until destroy. After the next line it may be gone.
    p.running = false;
    if (h.done() || p.cancelled) destroy(h);
}

void SequenceScheduler::destroy(Sequence::Handle h) {
    auto drop = [h](std::vector<Waiting>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [h](const Waiting& w) { return w.handle == h; }),
                   list.end());
    };
    drop(mTimed);
    drop(mEndOfFrame);
    drop(mPhysics);
    // An entry of the batch being resumed must not be resumed after this.
    for (auto& w : mScratch)
        if (w.handle == h) w.handle = {};
    mAll.erase(std::remove(mAll.begin(), mAll.end(), h), mAll.end());
    h.destroy();
}

namespace {
// Gives the time a new wait counts from. If a wait was due at 1.00 and its frame came at 1.01, a
// following 0.07 s wait falls due at 1.07, not 1.08. Had the frame come at 3.00, the base would be
// 2.00.
double timerBase(const Sequence::promise_type& p, WaitKind clock, double now) {
    // Catch up at most a second: after a long hitch the waits do not all fall due at once.
    return p.resumedByTimer && p.resumedClock == clock ? std::max(p.resumedDue, now - 1.0) : now;
}
}  // namespace

void SequenceScheduler::enqueue(Sequence::Handle h, const Wait& wait) {
    // Filing a cancelled sequence would be pointless: resume destroys it as soon as this
    // suspension returns.
    if (h.promise().cancelled) return;
    Waiting w{h, wait.kind, 0, {}};
    switch (wait.kind) {
        case WaitKind::ScaledSeconds:
            w.due = timerBase(h.promise(), WaitKind::ScaledSeconds, mTime ? mTime->time : 0) +
                    wait.seconds;
            mTimed.push_back(std::move(w));
            break;
        case WaitKind::RealSeconds:
            w.due = timerBase(h.promise(), WaitKind::RealSeconds, mTime ? mTime->unscaledTime : 0) +
                    wait.seconds;
            mTimed.push_back(std::move(w));
            break;
        case WaitKind::Until:
            w.condition = wait.condition;
            mTimed.push_back(std::move(w));
            break;
        case WaitKind::Frame:
            // Resumes in the next frame, even when asked for before this frame's phase.
            w.due = static_cast<double>(mTime ? mTime->frameCount : 0);
            mTimed.push_back(std::move(w));
            break;
        case WaitKind::EndOfFrame:
            mEndOfFrame.push_back(std::move(w));
            break;
        case WaitKind::PhysicsStep:
            mPhysics.push_back(std::move(w));
            break;
    }
    // Must follow the switch, where timerBase reads the flag.
    h.promise().resumedByTimer = false;
}

void SequenceScheduler::stop(SequenceId id) {
    for (auto h : mAll) {
        if (h.promise().id != id) continue;
        if (h.promise().running)
            h.promise().cancelled = true;  // destroyed once it suspends
        else
            destroy(h);
        return;
    }
}

void SequenceScheduler::stopOwnedBy(const Component* owner) {
    // Walks by index because destroy erases from mAll; after it, slot i already holds the next
    // handle.
    for (std::size_t i = 0; i < mAll.size();) {
        auto h = mAll[i];
        if (h.promise().owner != owner) {
            ++i;
            continue;
        }
        if (h.promise().running) {
            h.promise().cancelled = true;
            ++i;
        } else {
            destroy(h);  // removes mAll[i]
        }
    }
}

// A sequence stopped while it runs reads as not running at once, though count still includes it
// until its frame is freed.
bool SequenceScheduler::running(SequenceId id) const {
    return std::any_of(mAll.begin(), mAll.end(), [id](Sequence::Handle h) {
        return h.promise().id == id && !h.promise().cancelled;
    });
}

std::size_t SequenceScheduler::count() const {
    return mAll.size();
}

void SequenceScheduler::resumeList(std::vector<Waiting>& list, std::vector<Waiting>& scratch,
                                   bool timed) {
    // Take the due entries out first: resuming may enqueue new waits into the same list.
    scratch.clear();
    // The swap takes the whole list and leaves the empty scratch in its place, so waits made
    // during this pass are kept for a later one.
    if (!timed) {
        std::swap(scratch, list);
    } else {
        // Closes the gaps in place and keeps the order. With A, B and C waiting and just B due, B
        // goes to scratch, C moves to slot 1 and the list shrinks to two.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Waiting& w = list[i];
            bool due = false;
            if (w.kind == WaitKind::ScaledSeconds)
                due = mTime->time + kSequenceDueTolerance >= w.due;
            else if (w.kind == WaitKind::RealSeconds)
                due = mTime->unscaledTime + kSequenceDueTolerance >= w.due;
            else if (w.kind == WaitKind::Frame)
                due = static_cast<double>(mTime->frameCount) > w.due;
            else
                due = !w.condition || w.condition();
            if (due)
                scratch.push_back(std::move(w));
            else if (keep != i)
                list[keep++] = std::move(w);
            else
                ++keep;
        }
        list.resize(keep);
    }
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        // Null when an earlier resume in this same pass stopped it.
        Sequence::Handle h = scratch[i].handle;
        if (!h) continue;
        // The promise must be filled in before resume, since the sequence's next co_await reads
        // these fields. A frame wait or condition clears resumedByTimer, so a timed wait after it
        // counts from the current time.
        const WaitKind kind = scratch[i].kind;
        auto& p = h.promise();
        p.resumedByTimer = kind == WaitKind::ScaledSeconds || kind == WaitKind::RealSeconds;
        p.resumedClock = kind;
        p.resumedDue = scratch[i].due;
        resume(h);
    }
    scratch.clear();
}

void SequenceScheduler::resumeTimedAndFrame() {
    // The due tests read mTime, so without a clock the waits stay queued.
    if (!mTime) return;
    resumeList(mTimed, mScratch, true);
}

void SequenceScheduler::resumeEndOfFrame() {
    resumeList(mEndOfFrame, mScratch, false);
}

void SequenceScheduler::resumePhysicsStep() {
    resumeList(mPhysics, mScratch, false);
}

}  // namespace engine
