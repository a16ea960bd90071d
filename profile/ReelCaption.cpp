#include "profile/ReelCaption.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "profile/Bonus_Script.h"

namespace pool {

void ReelCaption::LateUpdate() {
    Text* label = gameObject().GetComponent<Text>();
    if (!label || !reel) return;
    label->text = reel->CellSprite(cell).name;
}

}  // namespace pool
