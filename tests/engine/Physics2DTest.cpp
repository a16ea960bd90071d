/*
 * Checks 2D triggers and shape overlap in two ways. The wheel test runs frames and compares the
 * enter and exit messages that SectorLog appends to the kit's log as the sectors turn beneath a
 * fixed pointer. The overlap test runs no frames: it moves, turns and scales shapes around a unit
 * circle at the origin and asks Collider2D::Overlap directly, with distances chosen just inside or
 * outside contact.
 */
#include <cmath>

#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

class SectorLog : public Component {
public:
    // Must be set before the first frame that can report a contact, since enter and exit write
    // through it unchecked.
    EventLog* log = nullptr;
    void OnTriggerEnter2D(Collider2D& other) override { log->push_back("enter " + other.gameObject().name); }
    void OnTriggerExit2D(Collider2D& other) override { log->push_back("exit " + other.gameObject().name); }
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
    int stays = 0;
};

// A wheel of four triangular sectors turning about z under a fixed pointer at the top.
struct WheelKit : EngineKit {
    EventLog log;
    GameObject* wheel;
    SectorLog* pointer;
    WheelKit() {
        wheel = scene().CreateObject("Wheel");
        const char* names[4] = {"Sector Top", "Sector Left", "Sector Bottom", "Sector Right"};
        for (int i = 0; i < 4; ++i) {
            GameObject* s = scene().CreateObject(names[i], wheel);
            auto* poly = s->AddComponent<PolygonCollider2D>();
            // Sector i spans 90 degrees starting at 45 + 90i, so i = 0 covers 45 to 135 (the top)
            // and i = 3 covers 315 to 405 (the right).
            float a0 = (45.0f + 90.0f * i) * kDeg2Rad, a1 = (135.0f + 90.0f * i) * kDeg2Rad;
            poly->points = {{0, 0}, {2 * std::cos(a0), 2 * std::sin(a0)}, {2 * std::cos(a1), 2 * std::sin(a1)}};
            poly->isTrigger = true;
        }
        GameObject* p = scene().CreateObject("Pointer");
        // The outer edge of the top triangle is a straight chord at 2 * cos 45 = 1.414 from the
        // centre, so the pointer, reaching from 1.15 to 1.25, lies well within the sector.
        p->transform.SetPosition({0, 1.2f, 0});
        p->AddComponent<BoxCollider2D>()->size = {0.1f, 0.1f};
        pointer = p->AddComponent<SectorLog>();
        pointer->log = &log;
    }
};

TEST(Physics2D, SectorsTurningWithTheWheelEnterAndLeaveTheFixedPointer) {
    WheelKit kit;
    kit.Run();
    EXPECT_EQ(kit.log, (EventLog{"enter Sector Top"}));
    // Continued contact adds a stay and no second enter; the frame that reported the enter counted
    // no stay.
    kit.Run();
    EXPECT_EQ(kit.pointer->stays, 1);
    // A quarter turn anticlockwise brings the right-hand sector to the top.
    kit.wheel->transform.SetEulerAngles({0, 0, 90});
    // The exit from the old sector must be logged before the enter into the new one.
    kit.Run();
    EXPECT_EQ(kit.log, (EventLog{"enter Sector Top", "exit Sector Top", "enter Sector Right"}));
}

TEST(Physics2D, OverlapOfShapes) {
    EngineKit kit;
    auto make = [&](const char* name, Vector3 at) { GameObject* o = kit.scene().CreateObject(name); o->transform.SetPosition(at); return o; };
    auto* circle = make("Circle", {0, 0, 0})->AddComponent<CircleCollider2D>();
    circle->radius = 1;
    // The box's half width is 0.5, so at x = 1.4 its near face is at 0.9, inside the radius of 1;
    // at 1.6 the face is at 1.1 and misses.
    auto* box = make("Box", {1.4f, 0, 0})->AddComponent<BoxCollider2D>();
    box->size = {1, 1};
    EXPECT_TRUE(Collider2D::Overlap(*circle, *box));
    box->transform().SetPosition({1.6f, 0, 0});
    EXPECT_FALSE(Collider2D::Overlap(*circle, *box));
    // Diagonally the box's corner decides: 1.131 from the centre misses, 0.990 touches.
    box->transform().SetPosition({1.3f, 1.3f, 0});
    EXPECT_FALSE(Collider2D::Overlap(*circle, *box));
    box->transform().SetPosition({1.2f, 1.2f, 0});
    EXPECT_TRUE(Collider2D::Overlap(*circle, *box));
    // Turned 45 degrees about z, its corner points at the circle: 1.2 - 0.707 from the centre along x.
    box->transform().SetPosition({1.65f, 0, 0});
    EXPECT_FALSE(Collider2D::Overlap(*circle, *box));
    // Unturned at x = 1.65, the near face is at 1.15. Turned, the half diagonal of 0.707 brings a
    // corner to 0.943, within the radius.
    box->transform().SetEulerAngles({0, 0, 45});
    EXPECT_TRUE(Collider2D::Overlap(*circle, *box));
    auto* other = make("Other", {1.9f, 0, 0})->AddComponent<CircleCollider2D>();
    other->radius = 1;
    EXPECT_TRUE(Collider2D::Overlap(*circle, *other));
    // The scale halves the radius: the centres are 1.9 apart, less than 1 + 1 but more than 1 +
    // 0.5.
    other->transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(Collider2D::Overlap(*circle, *other));
}

}  // namespace
}  // namespace pool::test
