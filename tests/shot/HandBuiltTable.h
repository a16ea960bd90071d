#pragma once
// The small hand-built pool table both match fixtures play on (the computer
// match's MiniMatch, the online match's two-peer Peer): the bank, the info
// line and the stake label, the power slider, the cue with its stick, the match
// controller, the table, the group menu, the catch volume, six pockets with
// their choose buttons, two HUD records, two ball-HUD rows of seven icons, and
// the balls. No physics world: balls keep whatever velocity they are given.
//
// `Parts` names the match's own component types (Manager, Table, KindMenu,
// Shredder, Hole, Record, Row, Icon, Ball, Launcher) and says with kNetworked
// whether the match talks to peers: then every object that receives remote
// calls gets a network view whose id is fixed here, the same on every peer.
// A fixture calls BuildTable, adds its own pieces (seats, chat, ...), then AddBalls.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/Ball.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Scene.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/Renderer.h"
#include "profile/Bank.h"

namespace pool::test {

inline constexpr std::array<const char*, kGroupColorCount> kColourNames = {"Blue",   "Brown", "Green", "Orange",
                                                                           "Purple", "Red",   "Yellow"};

struct BallSetup {
    std::string name;
    BallColor color;
    BallKind kind;
    Vector3 position;
    int32_t viewId = 0;  // used when the match is networked
};

template <class Parts>
struct HandBuiltTable {
    struct Options {
        bool holeDeclaration = false;
    };

    Handle<typename Parts::Manager> gm;
    Handle<typename Parts::Table> table;
    Handle<typename Parts::KindMenu> kinds;
    Handle<typename Parts::Shredder> shredder;
    Handle<typename Parts::Row> row1;  // player 1's row, solid icons until the groups are set
    Handle<typename Parts::Row> row2;  // player 2's row, stripe icons
    Handle<typename Parts::Record> record1;
    Handle<typename Parts::Record> record2;
    Handle<Text> info;
    Handle<Text> stake;
    Handle<Slider> slider;
    std::array<Handle<typename Parts::Hole>, 6> holes;
    std::map<std::string, Handle<typename Parts::Ball>> balls;

    // Everything but the balls.
    void BuildTable(Scene& s, Options options) {
        s.CreateObject("Bank")->AddComponent<Bank>();
        Text* infoLabel = Label(s, "Info");
        infoLabel->gameObject().tag = "Info UI";
        info = infoLabel;
        stake = Label(s, "Stake");

        GameObject* sliderObject = Ui(s, "Power");
        sliderObject->tag = "Launch Slider";
        slider = sliderObject->AddComponent<Slider>();
        GameObject* cue = s.CreateObject("Cue");
        cue->tag = "Cue";
        s.CreateObject("Stick", cue)->AddComponent<SpriteRenderer>();

        GameObject* manager = s.CreateObject("Game Manager");
        View(manager, 1);
        auto* m = manager->AddComponent<typename Parts::Manager>();
        m->wageUI = stake.Get();
        m->holeDeclaration = options.holeDeclaration;
        gm = m;

        GameObject* tableObject = s.CreateObject("Table");
        tableObject->AddComponent<MeshRenderer>();
        auto* t = tableObject->AddComponent<typename Parts::Table>();
        t->blueTable.color = Color::Hex(0x1E5AA8);
        t->greenTable.color = Color::Hex(0x1E8A3A);
        t->redTable.color = Color::Hex(0xA82020);
        table = t;

        GameObject* kindObject = s.CreateObject("Kind Menu");
        View(kindObject, 2);
        kinds = kindObject->AddComponent<typename Parts::KindMenu>();

        GameObject* catcher = s.CreateObject("Shredder");
        View(catcher, 3);
        shredder = catcher->AddComponent<typename Parts::Shredder>();

        for (int i = 0; i < 6; ++i) {
            GameObject* pocket = s.CreateObject("Hole " + std::to_string(i + 1));
            View(pocket, 11 + i);
            auto* hole = pocket->AddComponent<typename Parts::Hole>();
            hole->id = i + 1;
            GameObject* button = Ui(s, "Choose " + std::to_string(i + 1));
            button->AddComponent<Image>();
            hole->chooseButton = button->AddComponent<Button>();
            Label(s, "Text", button)->text = "Choose";
            holes[static_cast<size_t>(i)] = hole;
        }

        for (int seat = 1; seat <= 2; ++seat) {
            GameObject* recordObject = Ui(s, "Player Properties " + std::to_string(seat));
            View(recordObject, 20 + seat);
            auto* record = recordObject->AddComponent<typename Parts::Record>();
            record->id = seat;
            record->usernameUI = Label(s, "Name", recordObject);
            record->timer = Ui(s, "Ring", recordObject)->AddComponent<Image>();
            record->avatar = Ui(s, "Avatar", recordObject)->AddComponent<Image>();
            (seat == 1 ? record1 : record2) = record;

            GameObject* rowObject = Ui(s, "Balls UI " + std::to_string(seat));
            auto* row = rowObject->AddComponent<typename Parts::Row>();
            row->player = seat;
            (seat == 1 ? row1 : row2) = row;
            for (int c = 0; c < kGroupColorCount; ++c) {
                GameObject* iconObject = Ui(s, std::string(kColourNames[static_cast<size_t>(c)]) + " Icon", rowObject);
                iconObject->AddComponent<Image>();
                View(iconObject, 100 + seat * 10 + c);
                auto* icon = iconObject->AddComponent<typename Parts::Icon>();
                icon->ballColor = static_cast<BallColor>(c);
                icon->ballKind = seat == 1 ? BallKind::solid : BallKind::stripe;
                icon->solid = static_cast<platform::TextureId>(100 + c);
                icon->stripe = static_cast<platform::TextureId>(200 + c);
            }
        }
    }

    // The balls; the white one gets the match's launcher.
    void AddBalls(Scene& s, const std::vector<BallSetup>& setups) {
        for (const BallSetup& setup : setups) {
            GameObject* o = s.CreateObject(setup.name);
            if (setup.color != BallColor::white) o->tag = "Ball";
            o->transform.SetPosition(setup.position);
            View(o, setup.viewId);
            o->AddComponent<RigidBody>();
            o->AddComponent<SphereCollider>()->SetRadius(0.5f);
            auto* ball = o->AddComponent<typename Parts::Ball>();
            ball->ballColor = setup.color;
            ball->ballKind = setup.kind;
            if (setup.color == BallColor::white) o->AddComponent<typename Parts::Launcher>();
            balls[setup.name] = ball;
        }
    }

    static GameObject* Ui(Scene& s, const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = s.CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        return o;
    }
    static Text* Label(Scene& s, const std::string& name, GameObject* parent = nullptr) {
        return Ui(s, name, parent)->AddComponent<Text>();
    }
    static void View(GameObject* o, int32_t id) {
        if constexpr (Parts::kNetworked) o->AddComponent<NetworkView>()->viewId = id;
    }
};

}  // namespace pool::test
