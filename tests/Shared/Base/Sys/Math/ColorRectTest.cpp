/*
 * Checks colour conversion, comparison and blending, then the geometry of Rect. Float colours
 * become bytes by rounding while Color32 blending truncates, so the two paths give different bytes
 * for the same fraction. The Rect setters are applied one after another to a single rectangle,
 * each expectation building on the previous state.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/Rect.h"

using Sys::Color;
using Sys::Color32;
using Sys::Rect;
using Sys::Vector2;
using Sys::Vector3;

TEST(Color, ConvertsToBytesRoundingHalvesToEven)
{
    // 0.5 * 255 = 127.5 rounds to the even 128, and 2.5 and 3.5 to 2 and 4.
    EXPECT_EQ(Color32(Color(0.5f, 1.0f, 0.0f, 0.25f)), Color32(128, 255, 0, 64));
    // Channels outside 0..1 are clamped before scaling, and NaN becomes 0.
    EXPECT_EQ(Color32(Color(-1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f)), Color32(0, 255, 0, 255));
    EXPECT_EQ(Color32(Color(2.5f / 255.0f, 3.5f / 255.0f, 0.0f, 0.0f)), Color32(2, 4, 0, 0));

    // 51 / 255 = 0.2 and 102 / 255 = 0.4; Equals compares without tolerance.
    const Color back = Color32(51, 102, 255, 0);
    EXPECT_TRUE(back.Equals({0.2f, 0.4f, 1.0f, 0.0f}));
    EXPECT_EQ(Color(1, 0, 0).a, 1.0f);
}

TEST(Color, ComparesLikeAVector)
{
    // The channels differ by about 9e-6, whose square is under 1e-10; the 0.01 in alpha below is
    // far over it.
    EXPECT_TRUE(Color(0.2f, 0.4f, 0.6f, 1.0f) == Color(0.2f, 0.4f, 0.600009f, 1.0f));
    EXPECT_FALSE(Color(0.2f, 0.4f, 0.6f, 1.0f) == Color(0.2f, 0.4f, 0.6f, 0.99f));
    EXPECT_FLOAT_EQ(Color::white.grayscale(), 1.0f);
    EXPECT_EQ(Color(0.1f, 0.7f, 0.3f).maxColorComponent(), 0.7f);
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.5f).Equals({0.5f, 0.5f, 0.5f, 1.0f}));
    // Scaling includes alpha, so opaque red becomes half transparent.
    EXPECT_TRUE((Color::red * 0.5f).Equals({0.5f, 0, 0, 0.5f}));
    // Squared length of the four channels, as for a transparent-black test.
    EXPECT_LT(Sys::Vector4(Color::clear).sqrMagnitude(), 1e-10f);
}

TEST(Color32, LerpTruncatesAndKeepsTheLowByte)
{
    // 255 * 0.5 = 127.5 is cut to 127, where the conversion from Color would give 128.
    EXPECT_EQ(Color32::Lerp({0, 10, 200, 255}, {255, 20, 100, 255}, 0.5f), Color32(127, 15, 150, 255));
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 2.0f), Color32(255, 255, 255, 255));
    // 255 * 1.2 = 306, of which the byte keeps 50.
    EXPECT_EQ(Color32::LerpUnclamped({0, 0, 0, 0}, {255, 0, 0, 0}, 1.2f), Color32(50, 0, 0, 0));
}

TEST(Rect, EdgesCornersAndContainment)
{
    Rect r(1, 2, 4, 6);
    // The arguments are x, y, width and height, so the right edge is 1 + 4 = 5.
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_TRUE(r.center().Equals({3, 5}));
    EXPECT_TRUE(r.Contains(Vector2(1, 2)));  // the minimum edges are inside
    EXPECT_FALSE(r.Contains(Vector2(5, 4))); // the maximum edges are not
    EXPECT_TRUE(r.Contains(Vector3(4.9f, 7.9f, 100)));

    // The right edge stays at 5, so the width grows from 4 to 5.
    r.xMin(0); // moves the left edge only
    EXPECT_EQ(r, Rect(0, 2, 5, 6));
    // The minimum corner (0, 2) stays, which leaves a height of 10 - 2 = 8.
    r.max(Vector2(10, 10));
    EXPECT_EQ(r, Rect(0, 2, 10, 8));
    // Setting the centre keeps the size: 0 - 10 / 2 = -5 and 0 - 8 / 2 = -4.
    r.center(Vector2(0, 0));
    EXPECT_EQ(r, Rect(-5, -4, 10, 8));
    EXPECT_EQ(Rect::MinMaxRect(1, 1, 3, 4), Rect(1, 1, 2, 3));
    // 30 / 20 = 1.5 is clamped to 1; the reverse direction clamps -1 to 0.
    EXPECT_TRUE(Rect::PointToNormalized(Rect(0, 0, 10, 20), {5, 30}).Equals({0.5f, 1.0f}));
    EXPECT_TRUE(Rect::NormalizedToPoint(Rect(0, 0, 10, 20), {0.5f, -1.0f}).Equals({5, 0}));
}

TEST(Rect, OverlapsAndInvertedRects)
{
    const Rect a(0, 0, 2, 2);
    EXPECT_TRUE(a.Overlaps(Rect(1, 1, 2, 2)));
    EXPECT_FALSE(a.Overlaps(Rect(2, 0, 2, 2))); // touching edges
    const Rect inverted(3, 3, -2, -2);           // covers 1..3
    // The maximum edge, 3 - 2 = 1, lies below the minimum edge 3, so the plain comparison finds no
    // overlap; passing true puts the edges in order first.
    EXPECT_FALSE(a.Overlaps(inverted));
    EXPECT_TRUE(a.Overlaps(inverted, true));
    EXPECT_FALSE(inverted.Contains(Vector3(2, 2, 0)));
    EXPECT_TRUE(inverted.Contains(Vector3(2, 2, 0), true));
    EXPECT_TRUE(inverted.Contains(Vector3(3, 3, 0), true)); // mirrored: the minimum corner is the outer one
}
