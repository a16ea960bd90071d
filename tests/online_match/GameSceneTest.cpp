#include <set>

#include "engine/net/NetworkView.h"
#include "engine/ui/Button.h"
#include "match/Chat.h"
#include "computer/CueSpinShow.h"
#include "match/CueSpinShowAI.h"
#include "computer/SpinController.h"
#include "match/SpinControllerAI.h"
#include "tests/online_match/OnlineTable.h"

namespace pool::test {
namespace {

std::set<int32_t> SceneViewIds(Scene& s) {
    std::set<int32_t> ids;
    for (NetworkView* view : s.FindAll<NetworkView>(true))
        if (view->viewId > 0 && view->viewId < 1000) ids.insert(view->viewId);
    return ids;
}

TEST_F(OnlineTable, BothDevicesBuildTheSameNetworkedObjectsAndEachShowsItsOwnChatButton) {
    StartMatch();
    std::set<int32_t> ids = SceneViewIds(a->scene());
    EXPECT_EQ(ids, SceneViewIds(b->scene()));
    // Controller, groups, catch volume, rail, chat, table repair, 6 pockets, 2 records, 16 balls, 14 icons.
    EXPECT_EQ(ids.size(), 6u + 6u + 2u + 16u + 14u);
    Chat* chatA = a->scene().FindFirst<Chat>();
    Chat* chatB = b->scene().FindFirst<Chat>();
    ASSERT_TRUE(chatA && chatB);
    EXPECT_TRUE(chatA->chatButton1->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(chatA->chatButton2->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(chatB->chatButton2->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(chatB->chatButton1->gameObject().ActiveInHierarchy());
}

TEST_F(OnlineTable, TheSpinPadCarriesTheOnlineSelectorOnly) {
    StartMatch();
    for (Device* device : {a.get(), b.get()}) {
        Scene& s = device->scene();
        EXPECT_EQ(s.FindAll<SpinControllerAI>(true).size(), 1u);
        EXPECT_EQ(s.FindAll<CueSpinShowAI>(true).size(), 1u);
        EXPECT_TRUE(s.FindAll<SpinController>(true).empty());
        EXPECT_TRUE(s.FindAll<CueSpinShow>(true).empty());
    }
}

}  // namespace
}  // namespace pool::test
