/*
 * Puts a question between a match's Leave button and the actual leaving. The button calls Ask, and
 * the popup's two buttons call Leave or Stay on the same component.
 */
#include "scenes/ui/LeaveQuestionPopup.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "scenes/ui/Widgets.h"

namespace pool::scenes::ui {

LeaveQuestion* AttachLeaveQuestion(GameObject* canvas, Button* leaveButton, std::function<void()> leave) {
    GameObject* shade = nullptr;
    GameObject* panel = MakePopup(canvas, "Leave Popup", {900, 420}, &shade);
    MakeLabel(panel, "Question", LeaveQuestion::kQuestion, {{0, 80}, {780, 160}}, theme::kBodyFont, theme::kText);
    LeaveQuestion* question = canvas->AddComponent<LeaveQuestion>();
    // Prefers the shade, so that hiding the popup takes its background away too.
    question->popup = shade ? shade : panel;
    question->onLeave = std::move(leave);
    Handle<LeaveQuestion> handle = question;
    MakeButton(panel, "Confirm Leave Button", "Leave", {{-180, -110}, {300, 100}},
               [handle] { if (handle) handle->Leave(); }, ButtonStyle::danger);
    MakeButton(panel, "Stay Button", "Stay", {{180, -110}, {300, 100}},
               [handle] { if (handle) handle->Stay(); }, ButtonStyle::secondary);
    question->popup->SetActive(false);
    // Without a button the popup is still built, and the caller can ask through the returned
    // component.
    if (leaveButton)
        leaveButton->AddListener([handle] { if (handle) handle->Ask(); });
    return question;
}

}  // namespace pool::scenes::ui
