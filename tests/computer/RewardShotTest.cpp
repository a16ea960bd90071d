#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "computer/PlayerAI.h"
#include "computer/RewardManager.h"
#include "computer/WhiteBallLauncherAI.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"
#include "scenes/SceneCatalog.h"
#include "scenes/table/TableBuilder.h"

namespace pool::test {
namespace {

constexpr int kStartCoins = 1000;

struct ShotResult {
    bool passed = false;  // the 1000 coins were paid
    bool whitePotted = false;
    int blackPocket = 0;  // the pocket nearest the black's last spot on the cloth; 0 while it is on the table
    Vector3 blackLast;
};

// The reward-coins scene as the game builds it, on real physics, past its intro.
struct Challenge {
    Challenge() {
        StaticState::ResetAll();
        rig = std::make_unique<headless::HeadlessRig>();
        scenes::RegisterCatalog(rig->engine());
        rig->settings().SetInt("COINS", kStartCoins);
        rig->settings().SetString("USERNAME", "Ann");
        rig->engine().Scenes().LoadSceneNow("RewardCoinsScene");
        rig->RunSeconds(RewardManager::kIntroDuration + 0.2f);
        for (PlayerAI* seat : rig->scene().FindAll<PlayerAI>())
            if (seat->isLocal) human = seat;
        launcher = rig->scene().FindFirst<WhiteBallLauncherAI>();
        black = rig->scene().Find("Black Ball");
    }

    Vector3 Ghost() const { return launcher->outline->transform.position(); }
    Vector3 BlackSpot() const { return black->transform.position(); }

    // Presses on the cloth, drags the aim by `lead` (world units) over ten
    // frames, then by `step` a frame until the ghost ball sits on the black or
    // 60 frames pass, and lets go on the next frame, as a player lets go once
    // the ghost ball jumps onto the black.
    void AimOntoBlack(Vector3 lead, Vector3 step) {
        Vector3 pointer{0.0f, scenes::table::TableGeometry::kBallY, -6.0f};
        rig->PressWorld(pointer);
        pointer = pointer + lead;
        rig->DragTo(rig->WorldToScreen(pointer), 10);
        Vector3 snapped = BlackSpot() - Vector3{0.0f, 0.0f, WhiteBallLauncherAI::kGhostOffset};
        for (int i = 0; i < 60 && (Ghost() - snapped).Magnitude() > 1e-3f; ++i) {
            pointer = pointer + step;
            rig->DragTo(rig->WorldToScreen(pointer), 1);
        }
        rig->ReleaseWorld(pointer);
    }

    // Moves the aim in one quick flick by `offset` (world units) and lets go.
    void FlickAim(Vector3 offset) {
        Vector3 pointer{0.0f, scenes::table::TableGeometry::kBallY, -6.0f};
        rig->PressWorld(pointer);
        rig->DragTo(rig->WorldToScreen(pointer + offset), 1);
        rig->ReleaseWorld(pointer + offset);
    }

    // Launches at `power` of full speed and plays on until the challenge is decided.
    ShotResult Shoot(float power) {
        human->launchSlider->SetValue(power);
        human->LaunchBall();
        RewardManager* reward = RewardManager::instance.Get();
        ShotResult result;
        Handle<GameObject> ball = black;
        bool decided = rig->RunUntil(
            [&] {
                if (ball && ball->activeSelf() && ball->transform.position().y > 0.3f)
                    result.blackLast = ball->transform.position();
                return reward->ChallengeEnded;
            },
            30.0f);
        EXPECT_TRUE(decided) << "the turn never ended";
        result.passed = rig->settings().GetInt("COINS") == kStartCoins + RewardManager::kReward;
        result.whitePotted = reward->WhiteBallPoted;
        if (reward->BlackBallPoted) {
            float nearest = 1e9f;
            for (int id = 1; id <= 6; ++id) {
                Vector3 c = scenes::table::PocketCentre(id);
                float d = std::hypot(c.x - result.blackLast.x, c.z - result.blackLast.z);
                if (d < nearest) {
                    nearest = d;
                    result.blackPocket = id;
                }
            }
        }
        return result;
    }

    std::unique_ptr<headless::HeadlessRig> rig;
    PlayerAI* human = nullptr;
    WhiteBallLauncherAI* launcher = nullptr;
    GameObject* black = nullptr;
};

void Print(const char* what, float power, const ShotResult& r) {
    std::printf("reward shot: %-28s power %.2f -> %s, black %s%d, white %s, black last at (%.2f, %.2f)\n", what, power,
                r.passed ? "passed" : "failed", r.blackPocket ? "in pocket " : "on the table ", r.blackPocket,
                r.whitePotted ? "potted" : "kept", r.blackLast.x, r.blackLast.z);
}

TEST(RewardShot, AimingAtTheBlackAndShootingFirmlyPocketsItForMostPowers) {
    struct Approach {
        Vector3 lead;
        Vector3 step;
    };
    // The aim point rests straight up the table from the cue ball: swing it up
    // past the rack side of the black, or push it to the far cushion and sweep
    // the aim line up the cushion.
    const Approach nearSide{{}, {-0.03f, 0.0f, 0.1f}};
    const Approach farCushion{{12.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.1f}};
    struct Case {
        float power;
        Approach approach;
    };
    const Case cases[] = {{1.0f, nearSide},   {0.9f, farCushion}, {0.8f, nearSide},
                          {0.7f, farCushion}, {0.6f, nearSide},   {0.5f, farCushion}};
    int passes = 0;
    for (const Case& c : cases) {
        Challenge game;
        Vector3 black = game.BlackSpot();
        game.AimOntoBlack(c.approach.lead, c.approach.step);
        Vector3 ghost = game.Ghost();
        EXPECT_NEAR(ghost.x, black.x, 1e-3f);
        EXPECT_NEAR(ghost.z, black.z - WhiteBallLauncherAI::kGhostOffset, 1e-3f);
        ShotResult r = game.Shoot(c.power);
        Print("aimed at the black", c.power, r);
        if (r.passed) ++passes;
        if (c.power == 1.0f) {
            EXPECT_TRUE(r.passed) << "a full-power shot at the black must pass";
        }
    }
    std::printf("reward shot: %d of %zu shots at the black passed\n", passes, std::size(cases));
    EXPECT_GE(passes, 5);
}

TEST(RewardShot, TheBlackStillDropsAQuarterUnitEitherSideOfItsSpot) {
    // The margin that keeps the challenge passable while the table's feel is retuned.
    const float offsets[] = {-0.25f, 0.25f};  // units along z
    const float powers[] = {1.0f, 0.7f};
    for (float offset : offsets)
        for (float power : powers) {
            Challenge game;
            Vector3 spot = game.BlackSpot() + Vector3{0.0f, 0.0f, offset};
            game.black->GetComponent<RigidBody>()->MovePosition(spot);
            game.rig->RunFrames(1);
            game.AimOntoBlack({12.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.1f});
            ShotResult r = game.Shoot(power);
            char what[48];
            std::snprintf(what, sizeof what, "black moved %+.2f in z", offset);
            Print(what, power, r);
            EXPECT_TRUE(r.passed) << what << " at power " << power;
        }
}

TEST(RewardShot, CarelessShotsMissTheChallenge) {
    struct Case {
        const char* what;
        bool aimAtBlack;
        Vector3 flick;  // aim moved in one quick flick when not aimed at the black
        float power;
    };
    // A flick from the resting aim point up to the line from the cue ball's spot to pocket 1.
    const Vector3 alongThePocketLine{6.0f, 0.0f, 8.16f};
    const Case cases[] = {
        {"no aim, straight up the table", false, {}, 1.0f},
        {"aimed along the pocket line", false, alongThePocketLine, 1.0f},
        {"aimed at the black, too soft", true, {}, 0.2f},
    };
    for (const Case& c : cases) {
        Challenge game;
        if (c.aimAtBlack)
            game.AimOntoBlack({}, {-0.03f, 0.0f, 0.1f});
        else if (c.flick.Magnitude() > 0.0f)
            game.FlickAim(c.flick);
        ShotResult r = game.Shoot(c.power);
        Print(c.what, c.power, r);
        EXPECT_FALSE(r.passed) << c.what;
        EXPECT_EQ(game.rig->settings().GetInt("COINS"), kStartCoins) << c.what;
    }
}

}  // namespace
}  // namespace pool::test
