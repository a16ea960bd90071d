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
    engine().Ui().SetFocused(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    if (engine().Ui().focused() == this) engine().Ui().SetFocused(nullptr);
    auto listeners = onEndEdit;
    for (auto& fn : listeners)
        if (fn) fn(text_);
}

void InputField::Start() { Refresh(); }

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
    std::string next = text_;
    for (int i = 0; i < in.backspaces; ++i) PopCodePoint(next);
    next += in.typedText;
    if (next != text_) SetText(std::move(next));
    if (in.enter) DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (!focused_) ActivateInputField();
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) t->text = text_;
    if (Text* p = placeholder.Get()) p->gameObject().SetActive(text_.empty());
}

}  // namespace pool
