#include "shot/TurnNotices.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"

namespace pool {

std::string TurnNotices::NoticeFor(const TurnChange& change) {
    std::string text;
    auto add = [&text](const std::string& part) { text += text.empty() ? part : ". " + part; };
    if (change.freeBall) {
        if (change.cueBallPocketed)
            add("Foul: cue ball pocketed");
        else if (change.localTurn)
            add("Foul: " + change.shooterName + " pocketed your ball");
    }
    add(change.localTurn ? std::string("Your turn") : change.holderName + "'s turn");
    if (change.freeBall && !change.localTurn) add(change.holderName + " has ball in hand");
    return text;
}

void TurnNotices::Announce(const std::string& text) { pending_ = text; }

void TurnNotices::Update() {
    if (pending_.empty()) return;
    GameObject* line = scene().FindWithTag("Info UI");
    Text* info = line ? line->GetComponent<Text>() : nullptr;
    if (!info) return;
    // A match message on the line keeps it; the notice waits.
    if (!info->text.empty() && info->text != shown_) return;
    info->text = pending_;
    shown_ = pending_;
    pending_.clear();
    int serial = ++shownSerial_;
    After(kShowSeconds, [this, serial] {
        if (serial != shownSerial_) return;
        GameObject* o = scene().FindWithTag("Info UI");
        if (Text* t = o ? o->GetComponent<Text>() : nullptr; t && t->text == shown_) t->text.clear();
    });
}

}  // namespace pool
