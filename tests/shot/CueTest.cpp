#include <gtest/gtest.h>

#include <array>

#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/render/SpriteRenderer.h"
#include "shot/Cue.h"

namespace pool::test {
namespace {

constexpr platform::TextureId kScenePicture = 99;

// Picture shown at the start of a scene with the given stored cue statuses (0 = never stored).
platform::TextureId PictureFor(std::array<int, 3> statuses) {
    StaticState::ResetAll();
    headless::HeadlessRig rig{headless::RigOptions{.physics = false}};
    for (int i = 0; i < 3; ++i)
        if (statuses[static_cast<size_t>(i)] != 0)
            rig.settings().SetInt("CUE_" + std::to_string(i + 1) + "_STATUS", statuses[static_cast<size_t>(i)]);
    rig.engine().Scenes().Register("Cue", [](Scene& s) {
        GameObject* stick = s.CreateObject("Cue Stick");
        stick->AddComponent<SpriteRenderer>()->texture = kScenePicture;
        auto* cue = stick->AddComponent<Cue>();
        cue->cue1 = 11;
        cue->cue2 = 22;
        cue->cue3 = 33;
    });
    rig.engine().Scenes().LoadSceneNow("Cue");
    rig.RunFrames(1);
    return rig.scene().Find("Cue Stick")->GetComponent<SpriteRenderer>()->texture;
}

TEST(Cue, ShowsThePictureOfTheCueInUseOrKeepsTheScenesPicture) {
    struct Case {
        std::array<int, 3> statuses;  // 1 for sale, 2 owned, 3 in use
        platform::TextureId picture;
    };
    const Case cases[] = {
        {{2, 3, 2}, 22},
        {{3, 0, 0}, 11},
        {{1, 1, 3}, 33},
        {{3, 3, 0}, 11},  // the lowest cue in use wins
        {{2, 2, 2}, kScenePicture},
        {{0, 0, 0}, kScenePicture},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureFor(c.statuses), c.picture)
            << c.statuses[0] << " " << c.statuses[1] << " " << c.statuses[2];
}

}  // namespace
}  // namespace pool::test
