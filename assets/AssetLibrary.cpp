#include "assets/AssetLibrary.h"

#include <chrono>
#include <functional>
#include <future>
#include <utility>

#include "assets/AvatarArt.h"
#include "assets/BallIcons.h"
#include "assets/BallPalette.h"
#include "assets/BallTextures.h"
#include "assets/CueArt.h"
#include "assets/RewardArt.h"
#include "assets/SoundSynth.h"
#include "assets/TableArt.h"
#include "assets/UiSprites.h"
#include "common/Log.h"
#include "common/Workers.h"

namespace pool::assets {

std::string BallTextureName(int number) {
    return number == 0 ? std::string("ball_cue") : "ball_" + std::to_string(number);
}

std::string BallIconName(BallColor color, BallKind kind) {
    if (color == BallColor::black || color == BallColor::white)
        return "icon_" + std::string(ColorName(color));
    return std::string(kind == BallKind::solid ? "icon_solid_" : "icon_stripe_") + std::string(ColorName(color));
}

std::string AvatarName(int index) { return "avatar_" + std::to_string(index); }
std::string CueName(int number) { return "cue_" + std::to_string(number); }

AssetLibrary::AssetLibrary() {
    auto start = std::chrono::steady_clock::now();
    using ImageJob = std::pair<std::string, std::function<platform::Image()>>;
    std::vector<ImageJob> jobs;
    for (int n = 0; n <= 15; ++n) jobs.push_back({BallTextureName(n), [n] { return MakeBallTexture(n); }});
    for (int c = 0; c < kGroupColorCount; ++c)
        for (BallKind kind : {BallKind::solid, BallKind::stripe}) {
            BallColor color = static_cast<BallColor>(c);
            jobs.push_back({BallIconName(color, kind), [color, kind] { return MakeBallIcon(color, kind); }});
        }
    for (BallColor color : {BallColor::black, BallColor::white})
        jobs.push_back({BallIconName(color, BallKind::solid), [color] { return MakeBallIcon(color, BallKind::solid); }});
    for (int n = 1; n <= 15; ++n)
        jobs.push_back({"icon_ball_" + std::to_string(n), [n] { return MakeNumberedBallIcon(n); }});
    for (int i = 0; i < kAvatarCount; ++i) jobs.push_back({AvatarName(i), [i] { return MakeAvatar(i); }});
    for (int i = 1; i <= kCueCount; ++i) jobs.push_back({CueName(i), [i] { return MakeCue(i); }});
    const std::pair<const char*, platform::Image (*)()> singles[] = {
        {"coin", MakeCoinSprite},         {"wheel", MakeWheelSprite},
        {"wheel_sector", MakeWheelSectorSprite}, {"wheel_pointer", MakeWheelPointerSprite},
        {"button", MakeButtonSprite},     {"panel", MakePanelSprite},
        {"ring", MakeRingSprite},         {"arrows", MakeArrowsSprite},
        {"shadow", MakeShadowSprite},     {"warning", MakeWarningSprite},
        {"spin_ball", MakeSpinBallSprite}, {"dot", MakeDotSprite},
        {"star", MakeStarSprite},         {"sparkle", MakeSparkleSprite},
        {"power_bar", MakePowerBarSprite}, {"circle", MakeCircleSprite},
        {"cloth", MakeClothTexture},      {"rail_wood", MakeRailWoodTexture},
    };
    for (const auto& [name, make] : singles) jobs.push_back({name, make});

    // The pictures are independent: generate them on a few threads.
    auto music = std::async(kWorkerLaunch, MakeMusicLoop);
    const size_t kWorkers = 4;
    std::vector<std::future<std::vector<std::pair<std::string, platform::Image>>>> workers;
    for (size_t w = 0; w < kWorkers; ++w)
        workers.push_back(std::async(kWorkerLaunch, [&jobs, w] {
            std::vector<std::pair<std::string, platform::Image>> done;
            for (size_t i = w; i < jobs.size(); i += kWorkers) done.push_back({jobs[i].first, jobs[i].second()});
            return done;
        }));
    for (platform::AudioClipData clip : {MakeBallClick(), MakeCueStrike(), MakePocketDrop(), MakeButtonClick()})
        clips.emplace(clip.name, std::move(clip));
    for (auto& worker : workers)
        for (auto& [name, image] : worker.get()) images.emplace(name, std::move(image));
    platform::AudioClipData loop = music.get();
    clips.emplace(loop.name, std::move(loop));
    generationMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const platform::Image* AssetLibrary::FindImage(std::string_view name) const {
    auto it = images.find(name);
    return it == images.end() ? nullptr : &it->second;
}

const platform::AudioClipData* AssetLibrary::FindClip(std::string_view name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetLibrary::ImageNames() const {
    std::vector<std::string> names;
    for (const auto& entry : images) names.push_back(entry.first);
    return names;
}

std::vector<std::string> AssetLibrary::ClipNames() const {
    std::vector<std::string> names;
    for (const auto& entry : clips) names.push_back(entry.first);
    return names;
}

void AssetLibrary::UploadTextures(platform::Renderer& renderer) {
    for (const auto& [name, image] : images) textureIds[name] = renderer.CreateTexture(image);
}

platform::TextureId AssetLibrary::Texture(std::string_view name) const {
    auto it = textureIds.find(name);
    if (it != textureIds.end()) return it->second;
    LogError("asset library: no texture named \"" + std::string(name) + "\" (unknown or not uploaded)");
    return 0;
}

void AssetLibrary::CreateClips(platform::AudioDevice& device) {
    for (const auto& [name, clip] : clips) clipIds[name] = device.CreateClip(clip);
}

platform::ClipId AssetLibrary::Clip(std::string_view name) const {
    auto it = clipIds.find(name);
    if (it != clipIds.end()) return it->second;
    LogError("asset library: no sound named \"" + std::string(name) + "\" (unknown or not created)");
    return 0;
}

}  // namespace pool::assets
