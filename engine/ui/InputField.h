#pragma once
// A single-line text entry: a click focuses it; while focused, typed text,
// backspace and enter (which ends the edit and submits) come from the input,
// and a text cursor blinks after the text. A press elsewhere ends the edit
// without submitting.
#include <functional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace pool {

class InputField : public Selectable {
public:
    Handle<Text> textComponent;  // shows the text
    Handle<Text> placeholder;    // shown while the text is empty
    int characterLimit = 0;      // characters (code points); 0 = no limit
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    std::vector<std::function<void(const std::string&)>> onSubmit;  // enter was pressed
    static constexpr float kCaretBlinkSeconds = 0.5f;  // shown, then hidden, for this long each
    static constexpr const char* kCaret = "|";

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit) and notifies when it changed.
    void SetText(std::string text);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void Start() override;
    void Update() override;
    void OnPointerClick(const PointerEventData&) override;

private:
    void Refresh();
    bool focused_ = false;
    bool focusedThisFrame_ = false;
    std::string text_;
    float focusedSeconds_ = 0.0f;  // game time since the edit began, for the blink
};

}  // namespace pool
