// Hook order, start before the first frame, activation and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/sequence.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// Drives a World frame by frame and checks which hooks ran and in what order. Recorder, PhaseProbe
// and SequenceRecorder append short strings to a shared Journal as the engine calls them, and the
// tests compare that list with the expected one. Clearing the journal between steps limits a
// comparison to one frame or one change of state. Further tests use small local components and
// systems to cover destruction, templates, messages and the order of systems.
struct Journal {
    std::vector<std::string> events;
    void add(std::string e) { events.push_back(std::move(e)); }
};

// Writes "id:hook" for each hook it receives, so the id tells whose hook ran. It keeps a reference
// to the journal, not a copy.
class Recorder : public Component {
  public:
    Recorder(Journal& j, std::string id) : mJ(j), mId(std::move(id)) {}
    void onCreate() override { mJ.add(mId + ":create"); }
    void onEnable() override { mJ.add(mId + ":enable"); }
    void onStart() override { mJ.add(mId + ":start"); }
    void onFrame() override { mJ.add(mId + ":frame"); }
    void onPhysicsStep() override { mJ.add(mId + ":step"); }
    void onAfterMovement() override { mJ.add(mId + ":after"); }
    void onDisable() override { mJ.add(mId + ":disable"); }
    void onDestroy() override { mJ.add(mId + ":destroy"); }

  private:
    Journal& mJ;
    std::string mId;
};

// Marks the system phases in the same journal as the component hooks, which shows where one falls
// among the other: "simulate" lands between a component's step and its frame hook.
class PhaseProbe : public System {
  public:
    explicit PhaseProbe(Journal& j) : mJ(j) {}
    void sampleInput(World&) override { mJ.add("input"); }
    void simulate(World&, float) override { mJ.add("simulate"); }
    void animate(World&, float) override { mJ.add("animate"); }
    void afterMovement(World&, float) override { mJ.add("systems-after"); }

  private:
    Journal& mJ;
};

// Requests one delayed call and three sequences, each waiting for a different phase. The entries
// are written after the wait, so they mark where in the frame each one resumed, not where it
// began.
class SequenceRecorder : public Component {
  public:
    explicit SequenceRecorder(Journal& j) : mJ(j) {}
    // Asked for after the first frame's physics step, so all of it lands in the second frame.
    void onFrame() override {
        // onFrame runs every frame. Without this guard the second frame would make a new set of
        // requests, and its end-of-frame wait would add a "seq:end" the test does not expect.
        if (mAsked) return;
        mAsked = true;
        // 0.01 s is shorter than one 1/60 s frame (about 0.0167 s), so the call is due by the next
        // frame.
        invoke("delayed", 0.01f, [this] { mJ.add("delayed"); });
        startSequence(waitFrame());
        startSequence(waitStep());
        startSequence(waitEnd());
    }
    Sequence waitFrame() {
        co_await wait::frame();
        mJ.add("seq:frame");
    }
    Sequence waitStep() {
        co_await wait::physicsStep();
        mJ.add("seq:step");
    }
    Sequence waitEnd() {
        co_await wait::endOfFrame();
        mJ.add("seq:end");
    }

  private:
    Journal& mJ;
    bool mAsked = false;
};

constexpr double kLifecycleFrame = 1.0 / 60.0;

}  // namespace

TEST(Lifecycle, HooksRunInFrameOrder) {
    Journal j;  // outlives the world, whose teardown still calls hooks
    World world;
    world.setFixedStep(kLifecycleFrame);  // exactly one physics step a frame
    world.addSystem<PhaseProbe>(j);
    GameObject& o = world.createObject("hero");
    o.addComponent<Recorder>(j, "a");
    // Create and enable run inside addComponent, before any frame. Start is not among them; it
    // waits for the frame below.
    EXPECT_EQ(j.events, (std::vector<std::string>{"a:create", "a:enable"}));
    j.events.clear();

    world.frame(kLifecycleFrame);
    // Start comes after input but before the physics step, so a component is started before any of
    // its other per-frame hooks run.
    EXPECT_EQ(j.events,
              (std::vector<std::string>{"input", "a:start", "a:step", "simulate", "a:frame",
                                        "animate", "a:after", "systems-after"}));
}

TEST(Lifecycle, DelayedCallsAndSequencesResumeAtTheirPhases) {
    Journal j;  // outlives the world, whose teardown still calls hooks
    World world;
    world.setFixedStep(kLifecycleFrame);
    world.addSystem<PhaseProbe>(j);
    GameObject& o = world.createObject("timer");
    o.addComponent<Recorder>(j, "a");
    o.addComponent<SequenceRecorder>(j);
    world.frame(kLifecycleFrame);
    // Drops the first frame's entries, including the "seq:end" that resumed at its end.
    j.events.clear();
    world.frame(kLifecycleFrame);
    // The step wait resumes after the systems have simulated. The delayed call and the frame wait
    // both follow the components' frame hooks, in that order, and come before "animate".
    EXPECT_EQ(j.events, (std::vector<std::string>{"input", "a:step", "simulate", "seq:step",
                                                  "a:frame", "delayed", "seq:frame", "animate",
                                                  "a:after", "systems-after"}));
    // The end-of-frame wait began in the first frame, so it resumed there.
}

TEST(Lifecycle, StartRunsBeforeTheFirstFrameHookEvenWhenAddedMidFrame) {
    Journal j;  // outlives the world, whose teardown still calls hooks
    World world;
    struct Spawner : Component {
        Journal& j;
        bool done = false;
        explicit Spawner(Journal& jj) : j(jj) {}
        void onFrame() override {
            // Adds a single Recorder; without the guard each frame would add another and shift the
            // entries checked by index below.
            if (done) return;
            done = true;
            gameObject().addComponent<Recorder>(j, "late");
        }
    };
    world.createObject("s").addComponent<Spawner>(j);
    world.frame(kLifecycleFrame);
    // The new component is created and enabled on the spot but gets no start or frame hook in the
    // frame that added it.
    EXPECT_EQ(j.events, (std::vector<std::string>{"late:create", "late:enable"}));
    world.frame(kLifecycleFrame);
    // An assert, because events[2] and begin() + 3 below need at least three entries.
    ASSERT_GE(j.events.size(), 3u);
    EXPECT_EQ(j.events[2], "late:start");
    // Searched for, not compared as a whole list: the fixed step keeps its default here, so
    // physics entries may come between start and frame.
    EXPECT_NE(std::find(j.events.begin() + 3, j.events.end(), "late:frame"), j.events.end());
}

TEST(Lifecycle, InactiveObjectsAndDisabledComponentsGetNoHooks) {
    Journal j;  // outlives the world, whose teardown still calls hooks
    World world;
    world.setFixedStep(10.0);  // keep physics steps out of this one
    GameObject& parent = world.createObject("parent");
    GameObject& child = world.createObject("child", &parent.transform());
    // Only the parent is switched off. The child counts as inactive through it, so its component
    // is not even created yet.
    parent.setActive(false);
    auto& r = child.addComponent<Recorder>(j, "c");
    EXPECT_TRUE(j.events.empty()) << "created waits for the first activation";
    world.frame(kLifecycleFrame);
    EXPECT_TRUE(j.events.empty());

    parent.setActive(true);
    EXPECT_EQ(j.events, (std::vector<std::string>{"c:create", "c:enable"}));
    j.events.clear();
    // Disabled before any active frame has run, so the component has been created and enabled but
    // not started.
    r.setEnabled(false);
    world.frame(kLifecycleFrame);
    // The disable hook runs from setEnabled itself, and the frame after it adds nothing.
    EXPECT_EQ(j.events, (std::vector<std::string>{"c:disable"}));
    j.events.clear();
    r.setEnabled(true);
    world.frame(kLifecycleFrame);
    // The pending start runs now, after the second enable, while create is not repeated. No
    // "c:step" appears, because a 10 s fixed step is never reached.
    EXPECT_EQ(j.events, (std::vector<std::string>{"c:enable", "c:start", "c:frame", "c:after"}));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesRefs) {
    Journal j;  // outlives the world, whose teardown still calls hooks
    World world;
    GameObject& o = world.createObject("enemy");
    auto& r = o.addComponent<Recorder>(j, "e");
    Ref<GameObject> objRef = o.ref();
    // Neither reference keeps its target alive. Both must read as empty once the object has gone.
    Ref<Recorder> compRef(r);
    world.frame(kLifecycleFrame);
    j.events.clear();

    struct Killer : Component {
        Ref<GameObject> target;
        Journal* j;
        void onFrame() override {
            // get() returns null once the target has gone, so the killer does nothing in later
            // frames.
            if (GameObject* t = target.get()) {
                world().destroy(*t);
                // Checked right after the request and within the same hook, so "still-there" shows
                // that destroy() only marks the object.
                j->add(target ? "still-there" : "gone");
            }
        }
    };
    auto& k = world.createObject("killer").addComponent<Killer>();
    k.target = objRef;
    k.j = &j;
    world.frame(kLifecycleFrame);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(world.find("enemy"), nullptr);
    // The destroy request lets the rest of the frame run; the object goes at its end.
    EXPECT_NE(std::find(j.events.begin(), j.events.end(), "still-there"), j.events.end());
    EXPECT_NE(std::find(j.events.begin(), j.events.end(), "e:destroy"), j.events.end());
}

TEST(Lifecycle, DestroyAfterADelayWaitsScaledTime) {
    World world;
    GameObject& o = world.createObject("smoke");
    Ref<GameObject> ref = o.ref();
    // 0.5 s is 30 frames of 1/60 s, the number the loops below count out.
    world.destroy(o, 0.5f);
    world.setTimeScale(0);
    // 60 frames are a full second of real time, twice the delay, yet at scale 0 none of it counts.
    for (int i = 0; i < 60; ++i)
        world.frame(kLifecycleFrame);
    EXPECT_TRUE(ref);
    world.setTimeScale(1);
    // 29 frames reach about 0.483 s, just short of the delay; the single frame after the check
    // completes it.
    for (int i = 0; i < 29; ++i)
        world.frame(kLifecycleFrame);
    EXPECT_TRUE(ref);
    world.frame(kLifecycleFrame);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, AnObjectCanDestroyItselfFromItsOwnDelayedCallAndSequence) {
    World world;
    struct SelfDestruct : Component {
        void onStart() override {
            invoke("boom", 0.1f, [this] {
                // The object goes away while its own callback is still running, and the lambda
                // holds this, so freeing the component here would leave the rest of the body
                // reading dead memory.
                world().destroyImmediate(gameObject());
                // Still safe to read our own state: memory goes at the end of the frame.
                (void)enabled();
            });
        }
    };
    struct SelfDestructSequence : Component {
        void onStart() override { startSequence(run()); }
        Sequence run() {
            co_await wait::seconds(0.1);
            // Here the running coroutine destroys its own owner. It still runs on to the next
            // co_await, suspends there and is then dropped.
            world().destroyImmediate(gameObject());
            co_await wait::frame();  // never resumed
            ADD_FAILURE() << "a destroyed sequence went on";
        }
    };
    Ref<GameObject> a = world.createObject("a").addComponent<SelfDestruct>().gameObject().ref();
    Ref<GameObject> b =
        world.createObject("b").addComponent<SelfDestructSequence>().gameObject().ref();
    // 20 frames are about 0.33 s, well past the 0.1 s delays, so a sequence wrongly kept alive
    // would have time to resume and reach ADD_FAILURE.
    for (int i = 0; i < 20; ++i)
        world.frame(kLifecycleFrame);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // The cut-off sequence must also leave the scheduler, not stay there suspended.
    EXPECT_EQ(world.sequences().count(), 0u);
}

TEST(Lifecycle, ATemplateIsWholeBeforeItsComponentsAreCreated) {
    World world;
    struct Sibling : Component {};
    struct Needs : Component {
        bool sawSibling = false;
        void onCreate() override {
            sawSibling = gameObject().getComponentInChildren<Sibling>() != nullptr;
        }
    };
    // Needs is added before the wheel exists. If its onCreate ran inside addComponent, as it does
    // on a plain active object, it would find no Sibling; create() therefore has to hold the hooks
    // back until this function has returned.
    world.templates().define("car", [](GameObject& root) {
        root.addComponent<Needs>();
        GameObject& wheel = root.world().createObject("wheel", &root.transform());
        wheel.addComponent<Sibling>();
    });
    GameObject* car =
        world.templates().create("car", {1, 2, 3}, fromEulerDegrees({0, 90, 0}), nullptr);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->getComponent<Needs>()->sawSibling);
    EXPECT_NEAR(glm::distance(car->transform().position(), Vec3(1, 2, 3)), 0, 1e-5);
    // A turn of 90 degrees about Y brings forward onto +X, which shows that the rotation was
    // applied as well as the position.
    EXPECT_NEAR(car->transform().forward().x, 1, 1e-5);
    // An unknown name gives null and a log line, so callers have to check the result.
    EXPECT_EQ(world.templates().create("no-such-thing"), nullptr);
    EXPECT_TRUE(world.log().contains("No template named 'no-such-thing'"));
}

TEST(Lifecycle, MessagesReachEnabledHandlersAndNoReceiverIsFine) {
    World world;
    struct Fire : Component {
        int put = 0;
        // Registered in onCreate, which runs inside addComponent on an active object, so messages
        // arrive without a frame having run.
        void onCreate() override {
            defineOperation("Extinguish", [this] { ++put; });
        }
    };
    GameObject& o = world.createObject("fire");
    auto& a = o.addComponent<Fire>();
    auto& b = o.addComponent<Fire>();
    b.setEnabled(false);
    // True means at least one handler ran: a took the message, while b was skipped for being
    // disabled.
    EXPECT_TRUE(o.sendMessage("Extinguish"));
    EXPECT_EQ(a.put, 1);
    EXPECT_EQ(b.put, 0);
    EXPECT_FALSE(o.sendMessage("NobodyListens"));
}

TEST(Lifecycle, SystemsOfAPhaseRunByOrderThenByArrival) {
    Journal j;
    World world;
    struct Ordered : System {
        Journal& j;
        int o;
        const char* name;
        Ordered(Journal& jj, int oo, const char* n) : j(jj), o(oo), name(n) {}
        // Lower values run first. Equal values fall back to the order in which the systems were
        // added.
        int order() const override { return o; }
        void sampleInput(World&) override { j.add(name); }
    };
    world.addSystem<Ordered>(j, 0, "ui");
    world.addSystem<Ordered>(j, -10, "devices");
    world.addSystem<Ordered>(j, 0, "kit");
    world.frame(kLifecycleFrame);
    // "devices" was added second but runs first with -10. "ui" and "kit" tie at 0, so the earlier
    // one leads.
    EXPECT_EQ(j.events, (std::vector<std::string>{"devices", "ui", "kit"}));
}

TEST(Lifecycle, ASystemAddedWhileSystemsRunJoinsAfterThePhase) {
    Journal j;
    World world;
    struct Late : System {
        Journal& j;
        explicit Late(Journal& jj) : j(jj) {}
        void sampleInput(World&) override { j.add("late"); }
    };
    struct Spawner : System {
        Journal& j;
        explicit Spawner(Journal& jj) : j(jj) {}
        void sampleInput(World& w) override {
            j.add("spawner");
            // Many additions, so a walk over a reallocated list would be caught by ASan.
            if (!w.system<Late>())
                for (int i = 0; i < 16; ++i)
                    w.addSystem<Late>(j);
        }
    };
    world.addSystem<Spawner>(j);
    world.frame(kLifecycleFrame);
    // The 16 systems added during this phase do not run in it, although they join the same phase.
    EXPECT_EQ(j.events, (std::vector<std::string>{"spawner"}));
    EXPECT_NE(world.system<Late>(), nullptr);
    j.events.clear();
    world.frame(kLifecycleFrame);
    // One "spawner" plus 16 "late" entries. The spawner finds an existing Late this time and adds
    // no more.
    EXPECT_EQ(j.events.size(), 17u);
}

TEST(Lifecycle, FindingComponentsSkipsObjectsDestroyedThisFrame) {
    World world;
    struct Marker : Component {};
    GameObject& a = world.createObject("a");
    a.addComponent<Marker>();
    world.createObject("b").addComponent<Marker>();
    world.destroyImmediate(a);
    // No frame has run since the destroy, so the search itself must pass over the dead object
    // instead of relying on end-of-frame cleanup.
    EXPECT_EQ(world.findComponents<Marker>().size(), 1u);
    EXPECT_NE(world.findComponent<Marker>(), nullptr);
}
