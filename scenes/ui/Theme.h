#pragma once
// The look every menu screen shares: a dark navy and teal theme with gold for coins.
#include "common/Color.h"

namespace pool::scenes::ui::theme {

inline constexpr Color kBackground = Color::Hex(0x0B1A2E);
inline constexpr Color kBackgroundTop = Color::Hex(0x123A55);
inline constexpr Color kPanel = Color::Hex(0x10283F);
inline constexpr Color kPanelEdge = Color::Hex(0x1F6F78);
inline constexpr Color kTitleBar = Color::Hex(0x0E2238);
inline constexpr Color kPrimary = Color::Hex(0x1FB5A8);    // teal buttons
inline constexpr Color kSecondary = Color::Hex(0x2C5D8A);  // blue buttons
inline constexpr Color kGold = Color::Hex(0xF4C542);       // coins, prices, accents
inline constexpr Color kDanger = Color::Hex(0xD9534F);
inline constexpr Color kText = Color::Hex(0xF5F7FA);
inline constexpr Color kTextDim = Color::Hex(0xA9BCD0);
inline constexpr Color kTextOnGold = Color::Hex(0x2A1E05);
inline constexpr Color kError = Color::Hex(0xFF7B72);
inline constexpr Color kShade = Color::Hex(0x000000, 0.72f);  // behind popups

// Canvas units at the 1920x1080 reference resolution.
inline constexpr float kTitleBarHeight = 120.0f;
inline constexpr float kTitleFont = 60.0f;
inline constexpr float kButtonFont = 40.0f;
inline constexpr float kBodyFont = 34.0f;
inline constexpr float kSmallFont = 26.0f;
inline constexpr float kCorner = 22.0f;

}  // namespace pool::scenes::ui::theme
