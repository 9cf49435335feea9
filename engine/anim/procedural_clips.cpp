/*
 * Turns a clip index and a phase into a humanoid pose by plain formulas. A name is looked up once
 * in the kClips table, whose position is the clip's index; sampleProceduralPose then resets the
 * pose to rest and calls the table's function for that index. The clip functions build their poses
 * from the helpers leg, arm, trunk, head and hips, which write local bone rotations and the hips
 * offset, with timing from wave, ease and bump. Nothing is kept between calls, so the same index
 * and phase give the same pose.
 */
#include "engine/anim/procedural_clips.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::anim {

namespace {

// Angles are degrees. Limbs hang along -Y and feet point along +Z at rest, so a positive
// swing brings a limb forward, a positive knee bends the shin back, a positive elbow brings
// the forearm forward, and a positive lean tips the trunk forward.
Quat rx(float d) {
    return angleAxis(d, axis::right);
}
Quat ry(float d) {
    return angleAxis(d, axis::up);
}
Quat rz(float d) {
    return angleAxis(d, axis::forward);
}

constexpr float kTau = 2 * kPi;
// One full sine cycle per phase, so phase 0 and phase 1 agree and a clip built on it loops without
// a jump. An offset of 0.25 starts it at its peak.
float wave(float p, float offset = 0) {
    return std::sin(kTau * (p + offset));
}
float cosWave(float p, float offset = 0) {
    return std::cos(kTau * (p + offset));
}
// Smoothstep: the slope is zero at both ends, so one-shot clips start and settle softly. For
// example 0.25 gives 0.0625 * 2.5 = 0.156. The clamp lets callers pass values outside 0..1, as
// pickup does.
float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// Rises from 0 to 1 and back to 0 over [a, b].
float bump(float p, float a, float b) {
    // Outside the window the result is exactly 0, and an empty window returns here before the
    // division. The peak is halfway: bump(0.45, 0.1, 0.8) is sin(pi / 2) = 1.
    if (p <= a || p >= b) return 0;
    return std::sin(kPi * (p - a) / (b - a));
}
float positive(float v) {
    return v > 0 ? v : 0;
}

enum Side { Left, Right };

// The spread changes sign with the side, so one positive number moves the two legs in mirrored
// directions. The rightmost rotation applies first: the leg swings, and the swung leg is then
// tilted sideways. The swing is negated because a positive turn about the right axis takes a
// hanging limb backward.
void leg(Pose& o, Side s, float swing, float knee, float foot = 0, float spread = 0) {
    const bool l = s == Left;
    o[l ? Bone::LeftUpperLeg : Bone::RightUpperLeg] = rz(l ? -spread : spread) * rx(-swing);
    o[l ? Bone::LeftLowerLeg : Bone::RightLowerLeg] = rx(knee);
    o[l ? Bone::LeftFoot : Bone::RightFoot] = rx(foot);
}

// The twist applies first, while the arm still hangs along the vertical axis, so it turns the arm
// about its own length; swing and the mirrored outward tilt follow. The elbow is negated where the
// knee is not, because the two joints bend in opposite directions.
void arm(Pose& o, Side s, float swing, float out, float elbow, float twist = 0) {
    const bool l = s == Left;
    o[l ? Bone::LeftUpperArm : Bone::RightUpperArm] =
        rz(l ? -out : out) * rx(-swing) * ry(l ? -twist : twist);
    o[l ? Bone::LeftLowerArm : Bone::RightLowerArm] = rx(-elbow);
}

// Half of each angle goes to the spine and half to the chest, so the back curves over two joints:
// a lean of 30 gives 15 on each.
void trunk(Pose& o, float lean, float twist = 0, float side = 0) {
    o[Bone::Spine] = ry(twist * 0.5f) * rx(lean * 0.5f) * rz(side * 0.5f);
    o[Bone::Chest] = ry(twist * 0.5f) * rx(lean * 0.5f) * rz(side * 0.5f);
}

// Pitch and yaw are split 40/60 between neck and head, so a yaw of 25 turns them 10 and 15
// degrees. Roll goes to the head alone.
void head(Pose& o, float pitch, float yaw = 0, float roll = 0) {
    o[Bone::Neck] = ry(yaw * 0.4f) * rx(pitch * 0.4f);
    o[Bone::Head] = ry(yaw * 0.6f) * rx(pitch * 0.6f) * rz(roll);
}

// A positive drop lowers the body. It overwrites the vertical offset but leaves the other
// components alone, so clips that also shift the body set z themselves.
void hips(Pose& o, float pitch, float yaw, float drop, float roll = 0) {
    o[Bone::Hips] = ry(yaw) * rx(pitch) * rz(roll);
    o.hipsOffset.y = -drop;
}

// ---- clips ----

void rest(float, Pose&) {}

void idle(float p, Pose& o) {
    trunk(o, 2 + 1.5f * wave(p));
    head(o, -2 + 2 * wave(p, 0.25f));
    arm(o, Left, 3, 8 + 2 * wave(p), 10);
    arm(o, Right, 3, 8 + 2 * wave(p), 10);
    leg(o, Left, 2, 3, 0, 3);
    leg(o, Right, 2, 3, 0, 3);
    // The offset runs between -0.02 and 0, so breathing does not lift the body above its rest
    // height.
    o.hipsOffset.y = -0.01f * (1 + wave(p));
}

// One phase is a full cycle of two steps, shared by walk, run and sprint with different sizes. The
// legs swing in opposition, and each arm swings against the leg on its own side.
void gait(float p, Pose& o, float stride, float kneeLift, float armSwing, float elbow, float lean,
          float bob) {
    const float s = wave(p);
    // The cosine runs at twice the step cycle, so the body dips once per step: no drop at phase 0
    // and 0.5, when the legs pass each other, and the full bob at 0.25 and 0.75, when the stride
    // is widest. Hip yaw scales with stride, 6 degrees at a stride of 45, and the trunk twists the
    // other way.
    hips(o, 0, 6 * s * stride / 45, bob * 0.5f * (1 - std::cos(2 * kTau * p)));
    trunk(o, lean, -10 * s * stride / 45);
    head(o, -lean * 0.6f);
    // The cosine is the rate of change of the sine swing, so the extra knee bend appears while
    // this leg travels forward and is gone while it travels back. The right leg uses the negated
    // cosine for the same reason.
    leg(o, Left, stride * s, 8 + kneeLift * positive(cosWave(p)), -5 * s);
    leg(o, Right, -stride * s, 8 + kneeLift * positive(-cosWave(p)), 5 * s);
    arm(o, Left, -armSwing * s, 6, elbow);
    arm(o, Right, armSwing * s, 6, elbow);
}
void walk(float p, Pose& o) {
    gait(p, o, 25, 40, 20, 15, 3, 0.03f);
}
void run(float p, Pose& o) {
    gait(p, o, 45, 75, 40, 85, 12, 0.06f);
}
void sprint(float p, Pose& o) {
    gait(p, o, 55, 95, 55, 95, 22, 0.07f);
}

void turn(float p, Pose& o, float dir) {
    // Doubling the phase and taking the fraction gives two steps per clip, the left leg in the
    // first half and the right in the second. Each lift is zero where the legs swap, so the change
    // does not show as a jump in the swing.
    const float step = bump(std::fmod(p * 2, 1.0f), 0, 1);
    hips(o, 0, 20 * dir, 0.02f);
    trunk(o, 3, 15 * dir);
    head(o, 0, 25 * dir);
    leg(o, p < 0.5f ? Left : Right, 25 * step, 40 * step, 0, 5);
    leg(o, p < 0.5f ? Right : Left, 0, 5, 0, 5);
    arm(o, Left, 5, 12, 15);
    arm(o, Right, 5, 12, 15);
}
void turnLeft(float p, Pose& o) {
    turn(p, o, -1);
}
void turnRight(float p, Pose& o) {
    turn(p, o, 1);
}

void crouch(float p, Pose& o) {
    hips(o, 0, 0, 0.42f);
    trunk(o, 30 + 2 * wave(p));
    head(o, -25);
    // The three pitches cancel, -95 + 115 - 20 = 0, which keeps the foot level while the knees are
    // deeply bent. Change one of them and the others have to follow.
    leg(o, Left, 95, 115, -20, 8);
    leg(o, Right, 95, 115, -20, 8);
    arm(o, Left, 35, 12, 45);
    arm(o, Right, 35, 12, 45);
}

void crouchWalk(float p, Pose& o) {
    const float s = wave(p);
    hips(o, 0, 5 * s, 0.4f);
    trunk(o, 30, -8 * s);
    head(o, -25);
    leg(o, Left, 85 + 20 * s, 110 + 15 * positive(cosWave(p)), -20, 8);
    leg(o, Right, 85 - 20 * s, 110 + 15 * positive(-cosWave(p)), -20, 8);
    arm(o, Left, 30 - 15 * s, 12, 50);
    arm(o, Right, 30 + 15 * s, 12, 50);
}

// Driven by ease rather than bump, so it ends in the airborne pose instead of returning: at phase
// 1 the arms are at a swing of 150 and the left leg at 70 with the knee at 100.
void jump(float p, Pose& o) {
    const float t = ease(p);
    trunk(o, 10 - 15 * t);
    head(o, -10 * t);
    leg(o, Left, 20 + 50 * t, 30 + 70 * t, 20);
    leg(o, Right, 10 + 20 * t, 20 + 40 * t, 20);
    arm(o, Left, 60 + 90 * t, 20, 20);
    arm(o, Right, 60 + 90 * t, 20, 20);
}

void jumpLeg(float p, Pose& o, Side front) {
    const Side back = front == Left ? Right : Left;
    trunk(o, 8 + 3 * wave(p));
    head(o, -8);
    leg(o, front, 55, 70, 10);
    leg(o, back, -20, 45, 25);
    arm(o, front, -25, 25, 30);
    arm(o, back, 45, 25, 40);
}
void jumpLeft(float p, Pose& o) {
    jumpLeg(p, o, Left);
}
void jumpRight(float p, Pose& o) {
    jumpLeg(p, o, Right);
}

void fall(float p, Pose& o) {
    const float s = wave(p);
    trunk(o, -8 + 4 * s);
    head(o, -15);
    leg(o, Left, 25 + 12 * s, 50, 15, 15);
    leg(o, Right, 15 - 12 * s, 40, 15, 15);
    arm(o, Left, 20, 80 + 20 * s, 25);
    arm(o, Right, 20, 80 - 20 * s, 25);
}

// The crouch comes and goes with the bump, while the arms keep 30 degrees of spread and elbow
// throughout, so the clip neither starts nor ends exactly in the rest pose.
void land(float p, Pose& o) {
    const float b = bump(p, 0, 1);
    hips(o, 0, 0, 0.3f * b);
    trunk(o, 25 * b);
    head(o, -15 * b);
    leg(o, Left, 60 * b, 90 * b, -20 * b, 6);
    leg(o, Right, 60 * b, 90 * b, -20 * b, 6);
    arm(o, Left, 30 * b, 30, 30);
    arm(o, Right, 30 * b, 30, 30);
}

void roll(float p, Pose& o) {
    const float tuck = bump(p, 0, 1);
    // Tipping the hips forward a full turn rolls the body over its head.
    hips(o, 360 * ease(p), 0, 0.55f * tuck);
    // Unlike the tuck, this forward shift does not come back: at phase 1 the hips are still 0.6
    // ahead of where they began.
    o.hipsOffset.z = 0.6f * p;
    trunk(o, 50 * tuck);
    head(o, 40 * tuck);
    leg(o, Left, 110 * tuck, 130 * tuck);
    leg(o, Right, 110 * tuck, 130 * tuck);
    arm(o, Left, 80 * tuck, 10, 90 * tuck);
    arm(o, Right, 80 * tuck, 10, 90 * tuck);
}

void swing(float p, Pose& o) {
    const float s = wave(p);
    hips(o, 20 * s, 0, 0);
    trunk(o, -5 * s);
    head(o, -20);
    arm(o, Right, 170, 5, 5);
    arm(o, Left, 150, 15, 20);
    leg(o, Left, 15 - 25 * s, 25);
    leg(o, Right, 10 - 25 * s, 30);
}

void crawl(float p, Pose& o) {
    const float s = wave(p);
    // Belly towards the surface the character clings to.
    hips(o, 75, 6 * s, 0.62f);
    trunk(o, 5, -8 * s);
    head(o, -60);
    // The reaching arm also straightens: at s = 1 the left arm has swing 165 and elbow 35 while
    // the right has 115 and 85. The legs run opposite to the arms on their side, giving a diagonal
    // crawl.
    arm(o, Left, 140 + 25 * s, 35, 60 - 25 * s);
    arm(o, Right, 140 - 25 * s, 35, 60 + 25 * s);
    leg(o, Left, 40 - 30 * s, 90, 0, 30);
    leg(o, Right, 40 + 30 * s, 90, 0, 30);
}

void guard(Pose& o) {
    arm(o, Left, 55, 15, 115);
    arm(o, Right, 45, 15, 120);
}

void fightIdle(float p, Pose& o) {
    const float s = wave(p);
    hips(o, 0, -15, 0.06f + 0.02f * s);
    trunk(o, 8, 10);
    head(o, -8, 5);
    guard(o);
    leg(o, Left, 25, 25, -10, 8);
    leg(o, Right, -15, 25, 10, 8);
}

void kick(float p, Pose& o) {
    const float up = bump(p, 0.1f, 0.8f);
    const float snap = bump(p, 0.3f, 0.7f);
    trunk(o, -20 * up);
    head(o, -10 * up);
    guard(o);
    // The thigh rises first and the shin snaps out later. At phase 0.3 the thigh is at about 78
    // with the knee still bent 70; at 0.5 snap is 1, so the knee is straight with the thigh near
    // 97.
    leg(o, Right, 100 * up, 90 * up * (1 - snap), -30 * snap);
    leg(o, Left, -5 * up, 10 * up, 0);
}

void kick2(float p, Pose& o) {
    const float up = bump(p, 0.1f, 0.85f);
    hips(o, 0, -40 * up, 0, 25 * up);
    trunk(o, 0, 20 * up, -25 * up);
    guard(o);
    leg(o, Right, 40 * up, 60 * up * (1 - bump(p, 0.35f, 0.65f)), 0, 70 * up);
    leg(o, Left, 0, 10 * up, 0);
}

// The full turn about the vertical brings the body back to its starting direction at phase 1, with
// the kicking leg spread 80 degrees at the middle of the clip.
void superKick(float p, Pose& o) {
    const float up = bump(p, 0.05f, 0.95f);
    hips(o, 0, 360 * ease(p), 0.05f, 20 * up);
    trunk(o, -10 * up, 0, -20 * up);
    arm(o, Left, 20, 70 * up, 30);
    arm(o, Right, 20, 70 * up, 30);
    leg(o, Right, 30 * up, 10, 0, 80 * up);
    leg(o, Left, 0, 15 * up, 0);
}

void punchWith(float p, Pose& o, Side s, float lift) {
    const float hit = bump(p, 0.15f, 0.75f);
    const Side other = s == Left ? Right : Left;
    const float dir = s == Right ? 1.0f : -1.0f;
    trunk(o, 8, 25 * hit * dir);
    head(o, -5, -10 * hit * dir);
    hips(o, 0, 10 * hit * dir, 0.04f);
    arm(o, other, 55, 15, 115);
    // With hit at 0 the fist is held at swing 45 and elbow 120. At full hit, phase 0.45, a lift of
    // 0 gives a straight arm at 90, while a lift of 80 gives swing 170 with the elbow at 80, a
    // rising blow.
    arm(o, s, 45 + (45 + lift) * hit, 15 - 10 * hit, 120 * (1 - hit) + lift * hit);
    // The stance is not mirrored with the punching side: the left leg stays in front for either
    // fist.
    leg(o, Left, 20, 20, -5, 6);
    leg(o, Right, -10, 20, 5, 6);
}
void punch(float p, Pose& o) {
    punchWith(p, o, Right, 0);
}
void punch2(float p, Pose& o) {
    punchWith(p, o, Left, 0);
}
void punch3(float p, Pose& o) {
    punchWith(p, o, Right, 80);
}

void fly(float p, Pose& o) {
    const float s = wave(p);
    // Lying along the direction of flight, one fist ahead.
    hips(o, 85, 0, 0, 3 * s);
    trunk(o, -5);
    head(o, -70);
    arm(o, Right, 175, 5, 0);
    arm(o, Left, 10, 15, 10);
    leg(o, Left, -5 + 4 * s, 10);
    leg(o, Right, -8 - 4 * s, 15, 40);
}

void hover(float p, Pose& o) {
    const float s = wave(p);
    hips(o, 0, 0, 0, 2 * s);
    trunk(o, -3);
    head(o, -5);
    arm(o, Left, 15, 35 + 8 * s, 20);
    arm(o, Right, 15, 35 - 8 * s, 20);
    leg(o, Left, 10 + 5 * s, 25, 30, 5);
    leg(o, Right, 5 - 5 * s, 35, 35, 5);
}

void dock(float p, Pose& o) {
    const float s = wave(p);
    hips(o, 35, 0, 0);
    trunk(o, -10);
    head(o, -40);
    arm(o, Right, 130 + 3 * s, 5, 0);
    arm(o, Left, -30, 20, 30);
    leg(o, Left, -15, 35);
    leg(o, Right, -25, 20);
}

// Each angle and offset is scaled by t, so the clip leaves from the rest pose and holds the fallen
// one at phase 1. The 0.12 subtracted from the drop keeps the hips that far above the level their
// rest height is measured from.
void dead(float p, Pose& o) {
    const float t = ease(p);
    // Falls onto the back: the hips tip back a quarter turn and drop to the ground.
    hips(o, -90 * t, 0, (restHipsHeight() - 0.12f) * t);
    o.hipsOffset.z = -0.35f * t;
    trunk(o, -5 * t);
    head(o, -15 * t, 20 * t);
    arm(o, Left, 30 * t, 70 * t, 20 * t);
    arm(o, Right, 30 * t, 50 * t, 40 * t);
    leg(o, Left, 5 * t, 15 * t, 0, 12 * t);
    leg(o, Right, 15 * t, 35 * t, 0, 8 * t);
}

void knockout(float p, Pose& o) {
    const float t = ease(p);
    hips(o, -90 * t, 15 * t, (restHipsHeight() - 0.12f) * t, 10 * t);
    o.hipsOffset.z = -0.9f * t;
    trunk(o, -10 * t, 0, 10 * t);
    head(o, -30 * t, -35 * t);
    arm(o, Left, 160 * t, 30 * t, 30 * t);
    arm(o, Right, 100 * t, 60 * t, 60 * t);
    leg(o, Left, 60 * t, 100 * t, 0, 10 * t);
    leg(o, Right, 10 * t, 10 * t, 0, 10 * t);
}

void pickup(float p, Pose& o) {
    const float b = bump(p, 0, 1);
    // Stays 0 through the first half, since ease clamps negative input, then rises while the body
    // straightens. At phase 1 the arms are at swing 50 and elbow 70, close to the pose carry
    // holds, so the two join with little movement.
    const float hold = ease((p - 0.5f) * 2);
    hips(o, 0, 0, 0.3f * b);
    trunk(o, 55 * b);
    head(o, -20 * b);
    leg(o, Left, 55 * b, 85 * b, -25 * b, 8);
    leg(o, Right, 55 * b, 85 * b, -25 * b, 8);
    arm(o, Left, 60 * b + 50 * hold, 15, 30 + 40 * hold);
    arm(o, Right, 60 * b + 50 * hold, 15, 30 + 40 * hold);
}

void carry(float p, Pose& o) {
    trunk(o, -8 + wave(p));
    head(o, 5);
    arm(o, Left, 55, 20, 70);
    arm(o, Right, 55, 20, 70);
    leg(o, Left, 3, 5);
    leg(o, Right, 3, 5);
}

void call(float p, Pose& o) {
    trunk(o, 3, 0, 3 * wave(p));
    head(o, 5, 10, 12);
    arm(o, Right, 35, 35, 150, 20);
    arm(o, Left, 10 + 15 * bump(p, 0.2f, 0.8f), 10, 40);
    leg(o, Left, 3, 5, 0, 4);
    leg(o, Right, 0, 5, 0, 4);
}

void hit(float p, Pose& o) {
    const float b = bump(p, 0, 1);
    hips(o, -10 * b, 0, 0.03f * b);
    o.hipsOffset.z = -0.15f * b;
    trunk(o, -25 * b, 10 * b);
    head(o, -30 * b, 15 * b);
    arm(o, Left, 30 * b, 45 * b, 40 * b);
    arm(o, Right, 30 * b, 55 * b, 40 * b);
    leg(o, Left, 20 * b, 25 * b);
    leg(o, Right, -10 * b, 15 * b);
}

// The phase offsets keep trunk, head and elbows from peaking together, and the arms run half a
// cycle apart, so the gestures look less mechanical. Whole cycles still make the clip loop.
void talk(float p, Pose& o) {
    trunk(o, 3, 6 * wave(p));
    head(o, 4 * wave(p, 0.1f) - 2, 10 * wave(p, 0.3f));
    arm(o, Right, 30 + 15 * wave(p), 15, 70 + 20 * wave(p, 0.2f));
    arm(o, Left, 25 + 15 * wave(p, 0.5f), 15, 60 + 20 * wave(p, 0.7f));
    leg(o, Left, 2, 4, 0, 4);
    leg(o, Right, 2, 4, 0, 4);
}

// The trailing underscore keeps the name apart from the sine helper, which this function calls to
// move the forearm between 5 and 55 degrees.
void wave_(float p, Pose& o) {
    trunk(o, 0, 0, -5);
    head(o, -10);
    arm(o, Right, 20, 150, 30 + 25 * wave(p, 0.25f));
    arm(o, Left, 5, 10, 15);
    leg(o, Left, 0, 5, 0, 4);
    leg(o, Right, 0, 5, 0, 4);
}

void sit(float p, Pose& o) {
    hips(o, 0, 0, 0.45f);
    trunk(o, -10 + wave(p));
    head(o, 5);
    leg(o, Left, 90, 90, 0, 6);
    leg(o, Right, 90, 90, 0, 6);
    arm(o, Left, 50, 10, 40);
    arm(o, Right, 50, 10, 40);
}

struct Entry {
    std::string_view name;
    void (*fn)(float, Pose&);
};

// The order defines the indices given out below, so inserting or moving an entry renumbers those
// after it. Keep the size equal to the number of entries: too many fail to compile, but too few
// leave null functions at the end that sampling would call. Names should be unique, as the lookup
// stops at the first match.
constexpr std::array<Entry, 36> kClips = {{
    {"rest", rest},
    {"idle", idle},
    {"walk", walk},
    {"run", run},
    {"sprint", sprint},
    {"turn_left", turnLeft},
    {"turn_right", turnRight},
    {"crouch", crouch},
    {"crouch_walk", crouchWalk},
    {"jump", jump},
    {"jump_left", jumpLeft},
    {"jump_right", jumpRight},
    {"fall", fall},
    {"land", land},
    {"roll", roll},
    {"swing", swing},
    {"crawl", crawl},
    {"fight_idle", fightIdle},
    {"kick", kick},
    {"kick2", kick2},
    {"super_kick", superKick},
    {"punch", punch},
    {"punch2", punch2},
    {"punch3", punch3},
    {"fly", fly},
    {"hover", hover},
    {"dock", dock},
    {"dead", dead},
    {"knockout", knockout},
    {"pickup", pickup},
    {"carry", carry},
    {"call", call},
    {"hit", hit},
    {"talk", talk},
    {"wave", wave_},
    {"sit", sit},
}};

}  // namespace

// A linear search with an exact, case-sensitive comparison; the index can be kept and reused for
// sampling, since the table is constant.
int proceduralPoseIndex(std::string_view name) {
    for (std::size_t i = 0; i < kClips.size(); ++i)
        if (kClips[i].name == name) return static_cast<int>(i);
    return -1;
}

int proceduralPoseCount() {
    return static_cast<int>(kClips.size());
}

std::string_view proceduralPoseName(int index) {
    if (index < 0 || index >= proceduralPoseCount()) return {};
    return kClips[static_cast<std::size_t>(index)].name;
}

void sampleProceduralPose(int index, float phase, Pose& out) {
    // Clips write just the bones they move, and the rest clip writes none, so without this reset
    // the previous contents of the pose would show through.
    out.setRest();
    if (index < 0 || index >= proceduralPoseCount()) return;
    // The phase is clamped, not wrapped: 1.2 gives the end pose, not the one at 0.2. A caller that
    // loops has to wrap first.
    kClips[static_cast<std::size_t>(index)].fn(std::clamp(phase, 0.0f, 1.0f), out);
}

}  // namespace engine::anim
