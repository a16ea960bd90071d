#pragma once
// Ball identities shared by the online and the computer match.
#include <cstdint>

namespace pool {

// Colour of a ball; white is the cue ball, black the eight ball.
enum class BallColor : int32_t {
    blue = 0,
    brown = 1,
    green = 2,
    orange = 3,
    purple = 4,
    red = 5,
    yellow = 6,
    white = 7,
    black = 8,
};

// Group of an object ball.
enum class BallKind : int32_t {
    solid = 0,
    stripe = 1,
};

inline constexpr int kGroupColorCount = 7;   // blue..yellow
inline constexpr int kBallsPerGroup = 7;

inline constexpr BallKind Opposite(BallKind kind) {
    return kind == BallKind::solid ? BallKind::stripe : BallKind::solid;
}

}  // namespace pool
