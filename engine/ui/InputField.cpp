#include "engine/ui/InputField.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace pool {
namespace {

size_t CodePointCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte length of the first `count` code points.
size_t PrefixBytes(const std::string& s, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == count) return i;
            ++seen;
        }
    }
    return s.size();
}

void PopCodePoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

void InputField::SetText(std::string text) {
    if (characterLimit > 0 && CodePointCount(text) > static_cast<size_t>(characterLimit))
        text.resize(PrefixBytes(text, static_cast<size_t>(characterLimit)));
    bool changed = text != text_;
    text_ = std::move(text);
    Refresh();
    if (!changed) return;
    auto listeners = onValueChanged;
    for (auto& fn : listeners)
        if (fn) fn(text_);
}

void InputField::ActivateInputField() {
    if (!interactable()) return;
    focused_ = true;
    focusedThisFrame_ = true;
    focusedSeconds_ = 0.0f;
    engine().Ui().SetFocused(this);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    if (engine().Ui().focused() == this) engine().Ui().SetFocused(nullptr);
    Refresh();
    auto listeners = onEndEdit;
    for (auto& fn : listeners)
        if (fn) fn(text_);
}

void InputField::Start() {
    Refresh();
}

void InputField::Update() {
    if (!focused_) return;
    const InputState& in = engine().Input();
    // A press that did not land on this field ends the edit.
    if (in.pointerPressed && !focusedThisFrame_) {
        RectTransform* rt = gameObject().GetComponent<RectTransform>();
        if (!rt || !rt->ContainsScreenPoint(in.pointerPosition)) {
            DeactivateInputField();
            return;
        }
    }
    focusedThisFrame_ = false;
    focusedSeconds_ += engine().Time().deltaTime;
    std::string next = text_;
    for (int i = 0; i < in.backspaces; ++i) PopCodePoint(next);
    next += in.typedText;
    if (next != text_) {
        // Typing shows the cursor at once; the blink starts again from there.
        focusedSeconds_ = 0.0f;
        SetText(std::move(next));
    } else {
        Refresh();
    }
    if (in.enter) {
        DeactivateInputField();
        auto listeners = onSubmit;
        for (auto& fn : listeners)
            if (fn) fn(text_);
    }
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (!focused_) ActivateInputField();
}

void InputField::Refresh() {
    bool caretShown = focused_ && static_cast<int>(focusedSeconds_ / kCaretBlinkSeconds) % 2 == 0;
    if (Text* t = textComponent.Get()) {
        std::string shown = caretShown ? text_ + kCaret : text_;
        if (t->text != shown) t->text = std::move(shown);
    }
    if (Text* p = placeholder.Get()) p->gameObject().SetActive(text_.empty());
}

}  // namespace pool
