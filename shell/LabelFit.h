#pragma once
// Keeps the one-line label on this object inside its box: after the frame's
// updates, a text that would be wider than the box at the label's smallest
// size is shortened with "..." (at the end, or at the start with `keepEnd`,
// as a typing field shows its latest characters). Only what is drawn is
// shortened; whoever set the text keeps the full value.
#include <string>

#include "engine/Component.h"

namespace pool {

class Text;

class LabelFit : public Component {
public:
    bool keepEnd = false;

    void LateUpdate() override;

    // `full` shortened to fit `widthPixels` when drawn by `label` at `pixelSize`.
    static std::string Fit(const Text& label, const std::string& full, float widthPixels, float pixelSize,
                           bool keepEnd);

private:
    std::string lastFitted_;
};

}  // namespace pool
