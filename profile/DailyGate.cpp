#include "profile/DailyGate.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/ui/Text.h"
#include "profile/SavedData.h"

namespace pool {

void DailyGate::Open(const std::string& sceneName) {
    lastDay = SavedData::GetLastDayWheel();
    if (lastDay == engine().Date().DayOfMonth()) {
        if (errorUI) errorUI->text = "You used wheel for today.";
        return;
    }
    engine().Scenes().LoadScene(sceneName);
}

}  // namespace pool
