#include "assets/AvatarArt.h"

#include <algorithm>
#include <cmath>

#include "assets/Canvas.h"

namespace pool::assets {
namespace {

enum class Hair { shortCut, longHair, bun, spiky, bald, cap, curly, mohawk };

struct Look {
    uint32_t background;
    uint32_t skin;
    uint32_t hair;
    uint32_t shirt;
    Hair hairStyle;
    bool glasses;
    bool beard;
};

constexpr Look kLooks[kAvatarCount] = {
    {0x3D8BFF, 0xF1C27D, 0x4A2C17, 0xFF6B35, Hair::shortCut, false, false},
    {0xFF6FA8, 0xE0AC69, 0x1B1B1B, 0x2E86AB, Hair::longHair, false, false},
    {0x2ECC71, 0x8D5524, 0x111111, 0xF4D35E, Hair::curly, true, false},
    {0xF39C12, 0xFFDBAC, 0xC0392B, 0x34495E, Hair::spiky, false, false},
    {0x9B59B6, 0xC68642, 0x2C2C2C, 0xE74C3C, Hair::bald, false, true},
    {0x1ABC9C, 0xF1C27D, 0x7B4A12, 0x8E44AD, Hair::cap, false, false},
    {0xE74C3C, 0xFFE0BD, 0xF4D03F, 0x27AE60, Hair::bun, true, false},
    {0x34495E, 0xA0662F, 0x0B0B0B, 0xF1C40F, Hair::mohawk, false, true},
};

}  // namespace

platform::Image MakeAvatar(int index) {
    const Look& look = kLooks[std::clamp(index, 0, kAvatarCount - 1)];
    const float s = kAvatarSize;
    Color bg = Color::Hex(look.background), skin = Color::Hex(look.skin);
    Color hair = Color::Hex(look.hair), shirt = Color::Hex(look.shirt);
    Color ink = Color::Hex(0x222222);
    Canvas c(kAvatarSize, kAvatarSize);
    // Background: rounded square with a radial glow.
    c.Fill(0, 0, s, s, [&](float x, float y) { return sdf::RoundedBox(x, y, s / 2, s / 2, s / 2 - 1, s / 2 - 1, 36); },
           [&](float x, float y) {
               float r = std::hypot(x - s * 0.5f, y - s * 0.35f) / s;
               return Mix(Shade(bg, 1.25f), Shade(bg, 0.8f), std::min(r * 1.4f, 1.0f));
           });
    auto clipToCard = [&](float x, float y, float d) {
        return std::max(d, sdf::RoundedBox(x, y, s / 2, s / 2, s / 2 - 1, s / 2 - 1, 36));
    };
    // Shoulders and neck.
    c.Fill(0, 0, s, s, [&](float x, float y) {
        float e = (std::hypot((x - 128) / 96, (y - 262) / 70) - 1) * 70;
        return clipToCard(x, y, e);
    }, [&](float, float y) { return Shade(shirt, 1.05f - (y - 190) / 300); });
    c.FillRoundedRect(110, 150, 36, 44, 12, Shade(skin, 0.85f));
    // Long hair behind the head.
    if (look.hairStyle == Hair::longHair)
        c.Fill(0, 0, s, s, [&](float x, float y) { return sdf::RoundedBox(x, y, 128, 140, 62, 70, 40); },
               [&](float, float) { return hair; });
    if (look.hairStyle == Hair::bun) c.FillCircle({128, 44}, 30, hair);
    // Ears and head.
    c.FillCircle({72, 118}, 13, Shade(skin, 0.92f));
    c.FillCircle({184, 118}, 13, Shade(skin, 0.92f));
    c.Fill(0, 0, s, s, [&](float x, float y) { return (std::hypot((x - 128) / 56, (y - 112) / 64) - 1) * 56; },
           [&](float x, float y) {
               float r = std::hypot(x - 112, y - 95) / 90;
               return Shade(skin, 1.08f - 0.2f * std::min(r, 1.0f));
           });
    // Hair on top.
    switch (look.hairStyle) {
        case Hair::shortCut:
        case Hair::longHair:
        case Hair::bun:
            c.Fill(0, 0, s, s, [&](float x, float y) {
                float capTop = (std::hypot((x - 128) / 60, (y - 104) / 66) - 1) * 60;
                return std::max(capTop, y - (look.hairStyle == Hair::shortCut ? 88.0f : 82.0f) -
                                            std::abs(x - 128) * 0.25f);
            }, [&](float, float) { return hair; });
            break;
        case Hair::spiky:
            for (int i = 0; i < 7; ++i) {
                float x0 = 74 + i * 18.0f;
                std::vector<Vector2> spike = {{x0 - 14, 86}, {x0 + 14, 86}, {x0 + 4, 30.0f + (i % 2) * 10}};
                c.Fill(0, 0, s, s, [&](float x, float y) { return sdf::Polygon(x, y, spike); },
                       [&](float, float) { return hair; });
            }
            c.Fill(0, 0, s, s, [&](float x, float y) {
                return std::max((std::hypot((x - 128) / 58, (y - 106) / 64) - 1) * 58, y - 84);
            }, [&](float, float) { return hair; });
            break;
        case Hair::curly:
            for (int i = 0; i < 9; ++i) {
                float a = (200 + i * 17.5f) * kDeg2Rad;
                c.FillCircle({128 + 56 * std::cos(a), 100 + 56 * std::sin(a)}, 20, hair);
            }
            break;
        case Hair::cap:
            c.Fill(0, 0, s, s, [&](float x, float y) {
                return std::max((std::hypot((x - 128) / 60, (y - 100) / 60) - 1) * 60, y - 80);
            }, [&](float, float) { return hair; });
            c.FillRoundedRect(60, 72, 100, 14, 7, Shade(hair, 0.7f));
            c.FillCircle({128, 44}, 6, Shade(hair, 1.4f));
            break;
        case Hair::mohawk:
            c.FillRoundedRect(116, 30, 24, 60, 12, hair);
            break;
        case Hair::bald:
            c.FillCircle({108, 70}, 10, Color{1, 1, 1, 0.25f});
            break;
    }
    // Face.
    for (float ex : {104.0f, 152.0f}) {
        c.FillCircle({ex, 116}, 11, Color::White());
        c.FillCircle({ex + 1, 118}, 6.5f, ink);
        c.FillCircle({ex + 3, 115}, 2.2f, Color::White());
        c.StrokeLine({ex - 11, 97}, {ex + 10, 95}, 4.5f, Shade(hair, 0.9f));
    }
    if (look.glasses) {
        c.FillRing({104, 116}, 19, 15, ink);
        c.FillRing({152, 116}, 19, 15, ink);
        c.StrokeLine({123, 114}, {133, 114}, 4, ink);
    }
    if (look.beard)
        c.Fill(0, 0, s, s, [&](float x, float y) {
            float jaw = (std::hypot((x - 128) / 56, (y - 112) / 66) - 1) * 56;
            return std::max(jaw, 132 - y);
        }, [&](float, float) { return hair; });
    c.StrokeLine({126, 124}, {122, 140}, 4, Shade(skin, 0.75f));
    // Smile: an arc below the nose.
    c.Fill(0, 0, s, s, [&](float x, float y) {
        float d = std::abs(std::hypot(x - 128, y - 132) - 24) - 3;
        return std::max(d, 150 - y);
    }, [&](float, float) { return look.beard ? Color::White() : Color::Hex(0x8B2E2E); });
    return c.ToImage();
}

}  // namespace pool::assets
