#include "assets/BallPalette.h"

namespace pool::assets {

BallColor BallColorOfNumber(int number) {
    static constexpr BallColor kOrder[7] = {BallColor::yellow, BallColor::blue,
                                            BallColor::red,    BallColor::purple,
                                            BallColor::orange, BallColor::green,
                                            BallColor::brown};
    if (number == 0) return BallColor::white;
    if (number == 8) return BallColor::black;
    if (number >= 1 && number <= 7) return kOrder[number - 1];
    if (number >= 9 && number <= 15) return kOrder[number - 9];
    return BallColor::white;
}

bool IsStripeNumber(int number) { return number >= 9 && number <= 15; }

Color PaintOf(BallColor color) {
    switch (color) {
        case BallColor::blue: return Color::Hex(0x1E4FC9);
        case BallColor::brown: return Color::Hex(0x7C2A1A);
        case BallColor::green: return Color::Hex(0x15884A);
        case BallColor::orange: return Color::Hex(0xF27A16);
        case BallColor::purple: return Color::Hex(0x6B2C94);
        case BallColor::red: return Color::Hex(0xD3272B);
        case BallColor::yellow: return Color::Hex(0xF5C518);
        case BallColor::white: return Color::Hex(0xF5F2E8);
        case BallColor::black: return Color::Hex(0x161616);
    }
    return Color::White();
}

std::string_view ColorName(BallColor color) {
    switch (color) {
        case BallColor::blue: return "blue";
        case BallColor::brown: return "brown";
        case BallColor::green: return "green";
        case BallColor::orange: return "orange";
        case BallColor::purple: return "purple";
        case BallColor::red: return "red";
        case BallColor::yellow: return "yellow";
        case BallColor::white: return "white";
        case BallColor::black: return "black";
    }
    return "white";
}

}  // namespace pool::assets
