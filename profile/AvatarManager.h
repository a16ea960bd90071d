#pragma once
// The list of player portraits, the same in every scene that shows avatars
// (the index is what the profile stores and what an opponent receives). At
// Start the image of the object tagged "Avatar Display", if any, shows the
// stored portrait.
#include <vector>

#include "engine/Component.h"
#include "engine/ui/Sprite.h"

namespace pool {

class AvatarManager : public Component {
public:
    std::vector<Sprite> avatars;

    // The portrait at `index`; an index outside the list gives the first
    // portrait (an empty picture when the list is empty).
    Sprite GetAvatarByIndex(int index) const;
    // A portrait button: stores `index` as the avatar and returns to "Main".
    void SelectAvatar(int index);
    // Loads scene "Main".
    void LoadLobbyLevel();

    void Start() override;
};

}  // namespace pool
