/*
 * Packs several encoded messages into one bundle, splits it again and compares the bytes. A bundle
 * is its op code followed by parts, each a two-byte little-endian length and then the message. The
 * writer is asked whether a message fits before it is added, and a damaged bundle has to fail with
 * one exact reason.
 */
#include "net/Bundle.h"

#include <gtest/gtest.h>

#include "net/Messages.h"

namespace pool::net {
namespace {

TEST(Bundle, MessagesComeOutOfABundleWholeAndInOrder) {
    std::vector<std::vector<uint8_t>> messages = {Encode(PlayerEntered{2}), Encode(Kicked{"bye"}),
                                                  Encode(SetPlayerName{"Anna"})};
    BundleWriter writer;
    for (const auto& m : messages) {
        ASSERT_TRUE(writer.Fits(m.size()));
        writer.Add(m);
    }
    EXPECT_EQ(writer.Parts(), 3u);
    std::vector<uint8_t> bundle = writer.Take();
    ASSERT_TRUE(IsBundle(bundle));
    std::vector<std::span<const uint8_t>> parts;
    std::string error;
    // The parts are spans and own no bytes, so bundle has to outlive the comparisons below.
    ASSERT_TRUE(SplitBundle(bundle, parts, error)) << error;
    ASSERT_EQ(parts.size(), 3u);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(std::vector<uint8_t>(parts[i].begin(), parts[i].end()), messages[i]);
}

TEST(Bundle, WriterStopsBeforeTheMessageSizeBound) {
    BundleWriter writer;
    std::vector<uint8_t> big(4000, 1);
    int added = 0;
    while (writer.Fits(big.size())) {
        writer.Add(big);
        ++added;
    }
    // Four parts with their lengths and the op code take 1 + 4 * 4002 = 16009 bytes; a fifth would
    // make 20011.
    EXPECT_EQ(added, 4);
    EXPECT_LE(writer.Take().size(), kMaxMessageBytes);
}

TEST(Bundle, MalformedBundlesAreRejectedWithTheirReason) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{
             {{kBundleOpCode}, "empty bundle"},
             {{kBundleOpCode, 3}, "bundle truncated"},
             {{kBundleOpCode, 0, 0}, "bundle part length out of range"},
             {{kBundleOpCode, 5, 0, 71, 1}, "bundle part length out of range"},
             {{kBundleOpCode, 2, 0, kBundleOpCode, 0}, "bundle inside a bundle"},
         }) {
        std::vector<std::span<const uint8_t>> parts;
        std::string error;
        EXPECT_FALSE(SplitBundle(c.bytes, parts, error));
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace
}  // namespace pool::net
