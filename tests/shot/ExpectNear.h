#pragma once
// Component-wise closeness checks for the shot tests' vectors.
#include <gtest/gtest.h>

#include "common/Vector3.h"

namespace pool::test {

inline void ExpectNear(Vector2 a, Vector2 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

inline void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace pool::test
