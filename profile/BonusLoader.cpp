#include "profile/BonusLoader.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/ui/Text.h"
#include "profile/SavedData.h"

namespace pool {

void BonusLoader::LoadBonus() {
    lastDay = SavedData::GetLastDayWheel();
    if (lastDay == engine().Date().DayOfMonth()) {
        if (errorUI) errorUI->text = "You used wheel for today.";
        return;
    }
    engine().Scenes().LoadScene("Bonus");
}

}  // namespace pool
