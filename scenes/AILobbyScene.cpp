// "AI Lobby": the six stake buttons of a match against the computer, the
// balance, the error line tagged "ErrorUI" and the way back to "Main".
#include <string>

#include "common/Color.h"
#include "computer/AILoader.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/Bank.h"
#include "profile/BankDisplay.h"
#include "scenes/SceneCatalog.h"

namespace pool::scenes {
namespace {

constexpr Color kNavy = Color::Hex(0x0E1B2C);
constexpr Color kPanel = Color::Hex(0x15324A);
constexpr Color kTeal = Color::Hex(0x1D6F7A);
constexpr Color kGold = Color::Hex(0xF2C14E);
constexpr Color kLight = Color::Hex(0xEAF2F8);

GameObject* Rect(Scene& s, std::string_view name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* o = s.CreateObject(name, parent);
    RectTransform* r = o->AddComponent<RectTransform>();
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

Text* Label(Scene& s, std::string_view name, GameObject* parent, Vector2 pos, Vector2 size, std::string text,
            float fontSize, Color color, bool bold = false) {
    GameObject* o = Rect(s, name, parent, pos, size);
    Text* t = o->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = platform::TextAlign::center;
    t->bestFit = true;
    return t;
}

Button* MakeButton(Scene& s, std::string_view name, GameObject* parent, Vector2 pos, Vector2 size, Color fill,
                   std::string caption, float fontSize) {
    GameObject* o = Rect(s, name, parent, pos, size);
    Image* image = o->AddComponent<Image>();
    image->color = fill;
    image->cornerRadius = 24.0f;
    Button* b = o->AddComponent<Button>();
    b->colors.highlightedColor = Color::Hex(0xDDEEFF);
    b->colors.pressedColor = Color::Hex(0x9AB0C0);
    Label(s, "Label", o, {0, 0}, {size.x - 24, size.y - 16}, std::move(caption), fontSize, kLight, true);
    return b;
}

void BuildAILobby(Scene& s) {
    GameObject* camera = s.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->backgroundColor = kNavy;
    s.CreateObject("Bank")->AddComponent<Bank>();

    GameObject* canvasObject = s.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>()->Stretch();
    GameObject* backdrop = Rect(s, "Backdrop", canvasObject, {0, 0}, {0, 0});
    backdrop->GetComponent<RectTransform>()->Stretch();
    backdrop->AddComponent<Image>()->color = kNavy;

    Label(s, "Title", canvasObject, {0, 430}, {1200, 110}, "Play against the computer", 72, kLight, true);
    Label(s, "Subtitle", canvasObject, {0, 350}, {1200, 60}, "Choose your stake. Win the match to take twice the stake.",
          34, Color::Hex(0xA9C3D6));

    GameObject* coins = Rect(s, "Coins", canvasObject, {760, 470}, {320, 80});
    Image* coinBack = coins->AddComponent<Image>();
    coinBack->color = kPanel;
    coinBack->cornerRadius = 40;
    Text* balance = Label(s, "Balance", coins, {20, 0}, {240, 60}, "0", 40, kGold, true);
    balance->gameObject().AddComponent<BankDisplay>();

    AILoader* loader = s.CreateObject("AI Loader")->AddComponent<AILoader>();
    Handle<AILoader> handle = loader;
    const int stakes[6] = {loader->wage1, loader->wage2, loader->wage3, loader->wage4, loader->wage5, loader->wage6};
    void (AILoader::*actions[6])() = {&AILoader::LoadAIWage1, &AILoader::LoadAIWage2, &AILoader::LoadAIWage3,
                                      &AILoader::LoadAIWage4, &AILoader::LoadAIWage5, &AILoader::LoadAIWage6};
    for (int i = 0; i < 6; ++i) {
        float x = -520.0f + 520.0f * static_cast<float>(i % 3);
        float y = 110.0f - 260.0f * static_cast<float>(i / 3);
        GameObject* card = Rect(s, "Stake " + std::to_string(i + 1), canvasObject, {x, y}, {440, 220});
        Image* cardImage = card->AddComponent<Image>();
        cardImage->color = kPanel;
        cardImage->cornerRadius = 28;
        Label(s, "Stake", card, {0, 60}, {400, 60}, "Stake " + std::to_string(stakes[i]), 40, kGold, true);
        Label(s, "Prize", card, {0, 10}, {400, 44}, "Prize " + std::to_string(2 * stakes[i]), 30, kLight);
        Button* play = MakeButton(s, "Play " + std::to_string(stakes[i]), card, {0, -62}, {300, 80}, kTeal, "PLAY", 36);
        auto action = actions[i];
        play->AddListener([handle, action] {
            if (AILoader* l = handle.Get()) (l->*action)();
        });
    }

    Text* error = Label(s, "Error", canvasObject, {0, -420}, {1200, 60}, "", 40, Color::Hex(0xFF6B6B), true);
    error->gameObject().tag = "ErrorUI";

    Button* back = MakeButton(s, "Back", canvasObject, {-800, 470}, {220, 80}, Color::Hex(0x2A4A66), "BACK", 34);
    Engine* engine = &s.engine();
    back->AddListener([engine] { engine->Scenes().LoadScene("Main"); });
}

}  // namespace

POOL_SCENE("AI Lobby", buildIndex::kAiLobby, BuildAILobby);
}  // namespace pool::scenes
