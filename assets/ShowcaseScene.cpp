/*
 * Composes one fixed frame of a pool game as a draw list. BuildShowcase fits the camera to the
 * table, then hands the same list to the table, ball, aim and HUD steps, which append to it. The
 * first three work in world units with the cloth at y = 0, the HUD in screen pixels with y up.
 * Heights and sort orders decide what covers what across the steps, so a change to one layer has
 * to be checked against the others.
 */
#include "assets/ShowcaseScene.h"

#include <cmath>
#include <string>

#include "common/Ball.h"

namespace pool::assets {
namespace {

using platform::DrawList;
using platform::MeshDraw;
using platform::MeshKind;
using platform::UiDraw;

constexpr float kHalfLength = 9.0f;  // world units, playing surface
constexpr float kHalfWidth = 4.5f;   // world units
constexpr float kBall = 0.5f;        // world units, diameter
constexpr float kCushion = 0.3f;     // world units
constexpr float kRail = 1.0f;        // world units

void Box(DrawList& list, Vector3 centre, Vector3 size, platform::Material material) {
    list.meshes.push_back({MeshKind::box, Matrix4::TRS(centre, Quaternion::Identity(), size), material, true});
}

// Unlit, so the colour comes out as given. Place it slightly above the surface it decorates, since
// faces at equal heights would fight for the same pixels.
void Disc(DrawList& list, Vector3 centre, float diameter, Color color) {
    platform::Material m;
    m.color = color;
    m.unlit = true;
    list.meshes.push_back(
        {MeshKind::disc, Matrix4::TRS(centre, Quaternion::Identity(), {diameter, 1, diameter}), m, true});
}

UiDraw Quad(float x, float y, float w, float h, Color color, float radius = 0, platform::TextureId texture = 0) {
    UiDraw d;
    d.rect = {x, y, w, h};
    d.color = color;
    d.cornerRadius = radius;
    d.texture = texture;
    return d;
}

UiDraw Text(std::string text, float x, float y, float w, float h, float size, Color color,
            platform::TextAlign align, bool bold) {
    UiDraw d;
    d.kind = UiDraw::Kind::text;
    d.rect = {x, y, w, h};
    d.text = std::move(text);
    d.fontSize = size;
    d.color = color;
    d.align = align;
    d.bold = bold;
    return d;
}

void BuildTable(const AssetLibrary& a, DrawList& list) {
    platform::Material cloth;
    cloth.color = kShowcaseClothColor;
    cloth.texture = a.Texture("cloth");
    // Centre -0.25 and height 0.5 put the top face exactly at y = 0, from which ball and shadow
    // heights are counted.
    Box(list, {0, -0.25f, 0}, {2 * (kHalfLength + kCushion), 0.5f, 2 * (kHalfWidth + kCushion)}, cloth);

    platform::Material frame;
    frame.color = Color::Hex(0x2A160B);
    // The top is at -0.35 + 0.3 = -0.05, hidden below the cloth, and the extra 0.3 leaves a border
    // 0.15 wide outside the rails.
    Box(list, {0, -0.35f, 0}, {2 * (kHalfLength + kCushion + kRail) + 0.3f, 0.6f,
                             2 * (kHalfWidth + kCushion + kRail) + 0.3f}, frame);

    platform::Material wood;
    wood.texture = a.Texture("rail_wood");
    wood.specular = 0.35f;
    float railZ = kHalfWidth + kCushion + kRail / 2, railX = kHalfLength + kCushion + kRail / 2;
    float outerX = 2 * (kHalfLength + kCushion + kRail), outerZ = 2 * (kHalfWidth + kCushion + kRail);
    Box(list, {0, 0.1f, railZ}, {outerX, 0.5f, kRail}, wood);
    Box(list, {0, 0.1f, -railZ}, {outerX, 0.5f, kRail}, wood);
    Box(list, {railX, 0.1f, 0}, {kRail, 0.5f, outerZ - 2 * kRail}, wood);
    Box(list, {-railX, 0.1f, 0}, {kRail, 0.5f, outerZ - 2 * kRail}, wood);

    platform::Material cushion;
    cushion.color = Color::Hex(0x17713A);
    const float cornerGap = 0.62f, sideGap = 0.55f;
    // Each long cushion is split at the middle pocket: a segment is 9 - 0.62 - 0.55 = 7.83 long
    // and runs from x = 0.55 to 8.38, leaving the pocket mouths open.
    float segment = kHalfLength - cornerGap - sideGap;
    for (float sz : {-1.0f, 1.0f})
        for (float sx : {-1.0f, 1.0f})
            Box(list, {sx * (sideGap + segment / 2), 0.05f, sz * (kHalfWidth + kCushion / 2)},
                {segment, 0.3f, kCushion}, cushion);
    for (float sx : {-1.0f, 1.0f})
        Box(list, {sx * (kHalfLength + kCushion / 2), 0.05f, 0},
            {kCushion, 0.3f, 2 * (kHalfWidth - cornerGap)}, cushion);

    // Pockets: a leather rim with the dark opening inside.
    const Vector3 pockets[6] = {{-kHalfLength - 0.05f, 0, -kHalfWidth - 0.05f}, {0, 0, -kHalfWidth - 0.22f},
                                {kHalfLength + 0.05f, 0, -kHalfWidth - 0.05f}, {-kHalfLength - 0.05f, 0, kHalfWidth + 0.05f},
                                {0, 0, kHalfWidth + 0.22f}, {kHalfLength + 0.05f, 0, kHalfWidth + 0.05f}};
    // Rail tops are at 0.1 + 0.25 = 0.35, so the rim lies 0.01 above them and the opening 0.01
    // above the rim.
    for (Vector3 p : pockets) {
        Disc(list, {p.x, 0.36f, p.z}, 1.32f, Color::Hex(0x3A2413));
        Disc(list, {p.x, 0.37f, p.z}, 1.08f, Color::Hex(0x050505));
    }
    // Sights on the rails.
    for (int i = 1; i <= 7; ++i) {
        // i = 4 gives x = 0, where the middle pockets are.
        if (i == 4) continue;
        float x = -kHalfLength + i * kHalfLength / 4;
        Disc(list, {x, 0.36f, railZ + 0.05f}, 0.16f, Color::Hex(0xEDE3C8));
        Disc(list, {x, 0.36f, -railZ - 0.05f}, 0.16f, Color::Hex(0xEDE3C8));
    }
    for (int i = 1; i <= 3; ++i) {
        float z = -kHalfWidth + i * kHalfWidth / 2;
        Disc(list, {railX + 0.05f, 0.36f, z}, 0.16f, Color::Hex(0xEDE3C8));
        Disc(list, {-railX - 0.05f, 0.36f, z}, 0.16f, Color::Hex(0xEDE3C8));
    }
    Disc(list, {kHalfLength / 2, 0.002f, 0}, 0.12f, Color::Hex(0x9FD8AE, 1.0f));
}

// The position is the ball's centre, so its y must be kBall / 2 for the ball to rest on the cloth.
void AddBall(const AssetLibrary& a, DrawList& list, int number, Vector3 at, float turnDegrees) {
    platform::Material m;
    m.texture = a.Texture(BallTextureName(number));
    m.specular = 1.0f;
    list.meshes.push_back({MeshKind::sphere,
                           Matrix4::TRS(at, Quaternion::AngleAxis(turnDegrees, Vector3::Up()), {kBall, kBall, kBall}),
                           m});
    platform::SpriteDraw shadow;
    shadow.model = Matrix4::TRS({at.x + 0.07f, 0.01f, at.z - 0.07f}, Quaternion::Identity(), {0.7f, 1, 0.7f});
    shadow.texture = a.Texture("shadow");
    shadow.color = Color{1, 1, 1, 0.9f};
    list.sprites.push_back(shadow);
}

void BuildBalls(const AssetLibrary& a, DrawList& list, Vector3 cueBall) {
    // Runs row by row from the apex, with each number from 1 to 15 once. Index 4, the middle of
    // the third row, holds the 8; the back corners, indexes 10 and 14, hold a solid and a stripe.
    const int rack[15] = {1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 6, 13, 14, 7, 15};
    const float apex = kHalfLength / 2, spacing = kBall * 1.01f;
    int k = 0;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i <= row; ++i, ++k) {
            // Rows are sqrt(3) / 2 of the spacing apart, as in an equilateral triangle, so
            // neighbours are 0.505 from centre to centre and do not intersect. Subtracting row / 2
            // centres a row on z = 0: the last one runs from -1.01 to 1.01.
            Vector3 p{apex + row * spacing * 0.8660254f, kBall / 2, (i - row / 2.0f) * spacing};
            // Varied but repeatable turns from -30 to 29 degrees: k = 1 gives 47 - 30 = 17, k = 2
            // gives 94 % 60 - 30 = 4.
            AddBall(a, list, rack[k], p, static_cast<float>((k * 47) % 60 - 30));
        }
    AddBall(a, list, 0, cueBall, 0);
}

void BuildAim(const AssetLibrary& a, DrawList& list, Vector3 cueBall) {
    // The rack's front ball. Both centres have the same height, which keeps dir horizontal, and
    // cueBall must lie elsewhere or dir has no direction.
    Vector3 target{kHalfLength / 2, kBall / 2, 0};
    Vector3 dir = (target - cueBall).Normalized();
    // Centre of the cue ball at contact, when the two centres are one diameter apart.
    Vector3 ghost = target - dir * kBall;
    float aimDeg = std::atan2(dir.z, dir.x) * kRad2Deg;
    // The guide lines and the ring are at y = 1, above the ball tops at 0.5, so the balls do not
    // hide them.
    list.lines.push_back({{{cueBall.x, 1, cueBall.z}, {ghost.x, 1, ghost.z}}, 0.05f, Color{1, 1, 1, 0.85f}});
    Vector3 hit = (target - ghost).Normalized();
    list.lines.push_back({{{target.x, 1, target.z}, Vector3{target.x, 1, target.z} + hit * 1.6f}, 0.05f,
                          Color{1, 1, 1, 0.7f}});
    Vector3 tangent{-hit.z, 0, hit.x};
    list.lines.push_back({{{ghost.x, 1, ghost.z}, Vector3{ghost.x, 1, ghost.z} + tangent * 1.0f}, 0.04f,
                          Color{1, 1, 1, 0.5f}});
    platform::SpriteDraw ring;
    ring.model = Matrix4::TRS({ghost.x, 1, ghost.z}, Quaternion::Identity(), {kBall, 1, kBall});
    ring.texture = a.Texture("ring");
    ring.color = Color{1, 1, 1, 0.9f};
    ring.sortOrder = 2;
    list.sprites.push_back(ring);

    const float cueLength = 9.0f, cueWidth = cueLength * 32 / 1024, gap = 0.35f;
    // Leaves the tip 0.35 short of the ball's surface: the middle of the cue is 0.35 + 0.25 + 4.5
    // = 5.1 behind the ball's centre.
    Vector3 centre = cueBall - dir * (gap + kBall / 2 + cueLength / 2);
    platform::SpriteDraw cue;
    // Negated because a positive turn about the up axis swings +x towards -z, while atan2(z, x)
    // counts towards +z.
    cue.model = Matrix4::TRS({centre.x, 1.2f, centre.z}, Quaternion::AngleAxis(-aimDeg, Vector3::Up()),
                             {cueLength, 1, cueWidth});
    cue.texture = a.Texture("cue_1");
    cue.sortOrder = 5;
    list.sprites.push_back(cue);
    // The copy keeps the cue's texture, and the black tint leaves only its silhouette. Sort order
    // 1 puts it under the ring at 2 and the cue at 5.
    platform::SpriteDraw cueShadow = cue;
    cueShadow.model = Matrix4::TRS({centre.x + 0.15f, 0.4f, centre.z - 0.18f},
                                   Quaternion::AngleAxis(-aimDeg, Vector3::Up()), {cueLength, 1, cueWidth * 1.3f});
    cueShadow.color = Color{0, 0, 0, 0.35f};
    cueShadow.sortOrder = 1;
    list.sprites.push_back(cueShadow);
}

// x and top are the panel's left and upper edges; y grows upwards, so lower parts are found by
// subtraction. Mirroring puts the avatar at the right end and runs name and icons from the right.
// ringCentre may be null when the caller has no use for it.
void PlayerPanel(const AssetLibrary& a, DrawList& list, float k, float x, float top, bool mirrored,
                 const std::string& name, int avatar, BallKind kind, float ringFill, Vector2* ringCentre) {
    const float w = 430 * k, h = 84 * k;
    list.ui.push_back(Quad(x, top - h, w, h, Color::Hex(0x16324F, 0.95f), 22 * k));
    float avatarSize = 64 * k;
    float ax = mirrored ? x + w - 12 * k - avatarSize : x + 12 * k;
    float ay = top - h + (h - avatarSize) / 2;
    float ringSize = avatarSize + 14 * k;
    // The ring is 14 * k wider than the avatar and starts 7 * k before it, so both share a centre.
    // This faint full ring shows the part that the radial fill leaves open.
    UiDraw ringBack = Quad(ax - 7 * k, ay - 7 * k, ringSize, ringSize, Color{1, 1, 1, 0.15f}, 0, a.Texture("ring"));
    list.ui.push_back(ringBack);
    UiDraw ring = ringBack;
    ring.color = Color::Hex(0x3DDC84);
    ring.fill = platform::FillMethod::radial360;
    ring.fillAmount = ringFill;
    list.ui.push_back(ring);
    if (ringCentre) *ringCentre = {ax + avatarSize / 2, ay + avatarSize / 2};
    list.ui.push_back(Quad(ax, ay, avatarSize, avatarSize, Color::White(), avatarSize / 2, a.Texture(AvatarName(avatar))));
    float textX = mirrored ? x + 14 * k : ax + avatarSize + 16 * k;
    float textW = w - avatarSize - 44 * k;
    auto align = mirrored ? platform::TextAlign::right : platform::TextAlign::left;
    list.ui.push_back(Text(name, textX, top - 40 * k, textW, 32 * k, 26 * k, Color::White(), align, true));
    float icon = 32 * k;
    for (int i = 0; i < kGroupColorCount; ++i) {
        // Solids count from ball 1, stripes from ball 9. Mirrored or not, the lowest number ends
        // up next to the avatar.
        int number = (kind == BallKind::solid ? 1 : 9) + i;
        float ix = mirrored ? textX + textW - (i + 1) * (icon + 4 * k) : textX + i * (icon + 4 * k);
        list.ui.push_back(Quad(ix, top - h + 8 * k, icon, icon, Color::White(), 0,
                               a.Texture("icon_ball_" + std::to_string(number))));
    }
}

void BuildHud(const AssetLibrary& a, Showcase& s, Vector2 screen) {
    DrawList& list = s.list;
    // Sizes are written for a height of 720, so at 1080 k is 1.5 and the 104 strip becomes 156
    // pixels. Horizontal positions hang on the left edge, W or W / 2, so the layout widens with
    // the screen.
    const float k = screen.y / 720.0f, W = screen.x, H = screen.y;
    list.ui.push_back(Quad(0, H - 104 * k, W, 104 * k, Color::Hex(0x0A1724, 0.92f)));
    PlayerPanel(a, list, k, 16 * k, H - 10 * k, false, "You", 0, BallKind::solid, kShowcaseTurnRingFill,
                &s.turnRingCentre);
    PlayerPanel(a, list, k, W - 446 * k, H - 10 * k, true, "Computer", 5, BallKind::stripe, 0.0f, nullptr);
    // Stake in the middle.
    list.ui.push_back(Quad(W / 2 - 80 * k, H - 82 * k, 160 * k, 60 * k, Color::Hex(0x0F253B), 30 * k));
    list.ui.push_back(Quad(W / 2 - 72 * k, H - 74 * k, 44 * k, 44 * k, Color::White(), 0, a.Texture("coin")));
    list.ui.push_back(Text("5,000", W / 2 - 22 * k, H - 82 * k, 96 * k, 60 * k, 28 * k, Color::Hex(0xFFD54F),
                           platform::TextAlign::left, true));
    // Power slider on the left edge.
    const float trackX = 28 * k, trackY = 90 * k, trackW = 40 * k, trackH = 400 * k;
    list.ui.push_back(Quad(trackX - 6 * k, trackY - 6 * k, trackW + 12 * k, trackH + 12 * k, Color::Hex(0x0A1724, 0.9f), 26 * k));
    UiDraw power = Quad(trackX, trackY, trackW, trackH, Color::White(), 20 * k, a.Texture("power_bar"));
    power.fill = platform::FillMethod::vertical;
    power.fillAmount = 0.6f;
    list.ui.push_back(power);
    // The knob is centred on the fill level, 90 + 400 * 0.6 = 330, less half its height of 24; its
    // 0.6 must agree with fillAmount.
    list.ui.push_back(Quad(trackX - 10 * k, trackY + trackH * 0.6f - 12 * k, trackW + 20 * k, 24 * k, Color::Hex(0xF5F5F5), 12 * k));
    list.ui.push_back(Text("POWER", trackX - 20 * k, trackY - 40 * k, trackW + 40 * k, 26 * k, 16 * k,
                           Color::Hex(0xB0C4D8), platform::TextAlign::center, true));
    // Spin selector and buttons at the bottom right.
    list.ui.push_back(Quad(W - 124 * k, 20 * k, 100 * k, 100 * k, Color::White(), 0, a.Texture("spin_ball")));
    list.ui.push_back(Quad(W - 82 * k, 74 * k, 20 * k, 20 * k, Color::White(), 0, a.Texture("dot")));
    UiDraw menu = Quad(W - 150 * k, H - 170 * k, 130 * k, 48 * k, Color::Hex(0x2E86DE), 24 * k);
    list.ui.push_back(menu);
    list.ui.push_back(Text("Menu", menu.rect.x, menu.rect.y, menu.rect.width, menu.rect.height, 24 * k,
                           Color::White(), platform::TextAlign::center, true));
    UiDraw chat = Quad(W - 150 * k, H - 228 * k, 130 * k, 48 * k, Color::Hex(0x27AE60), 24 * k);
    list.ui.push_back(chat);
    list.ui.push_back(Text("Chat", chat.rect.x, chat.rect.y, chat.rect.width, chat.rect.height, 24 * k,
                           Color::White(), platform::TextAlign::center, true));
    // Info message at the bottom centre.
    UiDraw info = Quad(W / 2 - 230 * k, 14 * k, 460 * k, 44 * k, Color{0, 0, 0, 0.55f}, 22 * k);
    list.ui.push_back(info);
    list.ui.push_back(Text("Your turn: pocket a solid ball", info.rect.x, info.rect.y, info.rect.width,
                           info.rect.height, 22 * k, Color::White(), platform::TextAlign::center, false));
    list.ui.push_back(Text("60 fps", 8 * k, 6 * k, 120 * k, 20 * k, 14 * k, Color{1, 1, 1, 0.6f},
                           platform::TextAlign::left, false));
}

}  // namespace

Showcase BuildShowcase(const AssetLibrary& assets, Vector2 screen) {
    Showcase s;
    DrawList& list = s.list;
    // Fit the table's height below the HUD strip.
    const float tableHalfDepth = kHalfWidth + kCushion + kRail + 0.2f;
    const float hudPixels = 110.0f * screen.y / 720.0f, margin = 12.0f * screen.y / 720.0f;
    // At a height of 720 this is 720 - 110 - 24 = 586 pixels for 12 world units, about 48.8 each.
    // The screen's width plays no part.
    float pixelsPerUnit = (screen.y - hudPixels - 2 * margin) / (2 * tableHalfDepth);
    list.camera.halfHeight = screen.y / 2 / pixelsPerUnit;
    float tableCentrePixels = margin + (screen.y - hudPixels - 2 * margin) / 2;
    // The free area's middle is lower than the screen's, so the camera moves towards +z to shift
    // the table down: at 720, (360 - 305) / 48.8 is about 1.13 units.
    list.camera.position = {0, 10, (screen.y / 2 - tableCentrePixels) / pixelsPerUnit};
    list.camera.clearColor = Color::Hex(0x0E1B26);

    Vector3 cueBall{-kHalfLength / 2, kBall / 2, 0.9f};
    BuildTable(assets, list);
    BuildBalls(assets, list, cueBall);
    BuildAim(assets, list, cueBall);
    BuildHud(assets, s, screen);
    // Has to stay clear of whatever the steps above draw, so choose it again when the layout
    // changes.
    s.clothSamplePoint = {-2.0f, 0, -3.0f};
    return s;
}

}  // namespace pool::assets
