// The plain clip player: named clips keying the object's transform, looping or holding the
// last frame, and its enabled flag.
#include <gtest/gtest.h>

#include "anim_fixture.h"

using namespace engine;
using namespace engine::anim;
using anim_test::AnimFixture;

namespace {

// Checks the clip player by running whole frames and comparing the hero's transform with keyframes
// whose in-between values are easy to work out. This clip rises to 1 at half a second and returns
// to 0 at one second, so its peak and its end are easy to tell apart. The fixture puts a player on
// the hero, and each test adds the clips it needs before playing them by name or by default.
TransformClip bob(bool loop) {
    TransformClip c;
    c.name = "bob";
    c.length = 1;
    c.loop = loop;
    c.position = {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 0, 0}}};
    return c;
}

// Linear keys over two seconds: after one second the turn is 90 degrees and the scale 1.5.
TransformClip spin() {
    TransformClip c;
    c.name = "spin";
    c.length = 2;
    c.rotation = {{0, {0, 0, 0}}, {2, {0, 180, 0}}};
    c.scale = {{0, {1, 1, 1}}, {2, {2, 2, 2}}};
    return c;
}

class ClipPlayerTest : public AnimFixture {
  protected:
    // Base classes are constructed first, so the hero exists by the time this initializer uses it.
    ClipPlayer& player = hero.addComponent<ClipPlayer>();
};

TEST_F(ClipPlayerTest, PlaysANamedClipOntoTheTransform) {
    player.addClip(bob(false));
    player.addClip(spin());
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(player.play("spin"));
    EXPECT_TRUE(player.isPlaying("spin"));
    EXPECT_FALSE(player.isPlaying("bob"));
    frames(60);
    EXPECT_NEAR(hero.transform().localEulerAngles().y, 90, 0.5f);
    EXPECT_NEAR(hero.transform().localScale().x, 1.5f, 0.01f);
}

TEST_F(ClipPlayerTest, ClipThatDoesNotLoopHoldsItsLastFrameAndStops) {
    player.addClip(bob(false));
    player.play("bob");
    frames(30);
    EXPECT_NEAR(hero.transform().localPosition().y, 1, 0.01f);
    // 70 frames in all, about 1.17 s, run past the one-second end. The player stops there with the
    // time held at exactly 1.
    frames(40);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(hero.transform().localPosition().y, 0, 1e-4f);
    EXPECT_FLOAT_EQ(player.normalizedTime(), 1.0f);
}

TEST_F(ClipPlayerTest, LoopingClipKeepsGoing) {
    player.addClip(bob(true));
    player.play();
    // 1.5 s is half a second into the second round, at the peak again. Stopping must leave the
    // transform there and not put it back.
    frames(90);
    EXPECT_TRUE(player.isPlaying("bob"));
    EXPECT_NEAR(hero.transform().localPosition().y, 1, 0.01f);
    player.stop();
    frames(15);
    EXPECT_NEAR(hero.transform().localPosition().y, 1, 0.01f);
}

TEST_F(ClipPlayerTest, DisabledPlayerDoesNotAdvance) {
    player.addClip(bob(true));
    player.play("bob");
    frames(15);
    const float t = player.time();
    player.setEnabled(false);
    // The clip keeps its playing state while disabled; just the time stands still, so play goes on
    // from t afterwards.
    frames(20);
    EXPECT_EQ(player.time(), t);
    EXPECT_TRUE(player.isPlaying());
    player.setEnabled(true);
    frames(15);
    EXPECT_NEAR(player.time(), t + 0.25f, 1e-3f);
}

TEST_F(ClipPlayerTest, PlaysAutomaticallyWhenEnabled) {
    GameObject& rope = world.createObject("RopeEnd");
    // The object is inactive while the clip and the flag are set, so that switching it on is what
    // starts the clip.
    rope.setActive(false);
    ClipPlayer& p = rope.addComponent<ClipPlayer>();
    p.addClip(bob(true));
    p.setPlayAutomatically(true);
    rope.setActive(true);
    EXPECT_TRUE(p.isPlaying("bob"));
}

TEST_F(ClipPlayerTest, UnknownClipIsRefusedAndLogged) {
    EXPECT_FALSE(player.play("wiggle"));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(world.log().contains("ClipPlayer on 'Hero': no clip 'wiggle'"));
}

}  // namespace
