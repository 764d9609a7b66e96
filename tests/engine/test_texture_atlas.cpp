#include <gtest/gtest.h>

#include <vector>

#include "gles2/texture_atlas.h"

using engine::TextureAtlas;

namespace {

bool overlap(const TextureAtlas::Place& a, const TextureAtlas::Place& b) {
    return a.page == b.page && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Pictures of mixed sizes fill pages without overlapping and inside the page.
TEST(TextureAtlas, PlacesDoNotOverlapAndStayOnTheirPage) {
    TextureAtlas atlas(256);
    std::vector<TextureAtlas::Place> places;
    for (int i = 0; i < 200; ++i) {
        const auto place = atlas.allocate(10 + (i * 7) % 50, 10 + (i * 13) % 40);
        ASSERT_TRUE(place);
        EXPECT_GE(place->x, 0);
        EXPECT_GE(place->y, 0);
        EXPECT_LE(place->x + place->width, 256);
        EXPECT_LE(place->y + place->height, 256);
        for (const auto& other : places)
            ASSERT_FALSE(overlap(*place, other)) << i;
        places.push_back(*place);
    }
    EXPECT_GT(atlas.pageCount(), 1);
    EXPECT_EQ(atlas.liveCount(), 200);
}

// Pictures that come and go (text in a message bar) reuse the room they leave: a thousand of
// them, never more than three at once, keep to one page.
TEST(TextureAtlas, FreedPlacesAreReused) {
    TextureAtlas atlas(512);
    std::vector<TextureAtlas::Place> live;
    const auto keeper = atlas.allocate(100, 100);  // the page is never empty
    ASSERT_TRUE(keeper);
    for (int i = 0; i < 1000; ++i) {
        const auto place = atlas.allocate(40 + i % 60, 20 + i % 17);
        ASSERT_TRUE(place);
        live.push_back(*place);
        if (live.size() == 3) {
            atlas.release(live.front());
            live.erase(live.begin());
        }
    }
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_EQ(atlas.liveCount(), 3);
}

TEST(TextureAtlas, AnEmptiedPageStartsAgainAndLargePicturesAreRefused) {
    TextureAtlas atlas(64);
    EXPECT_FALSE(atlas.allocate(65, 10));
    EXPECT_FALSE(atlas.allocate(0, 10));
    const auto whole = atlas.allocate(64, 64);
    ASSERT_TRUE(whole);
    atlas.release(*whole);
    atlas.release(*whole);  // twice: the second time is ignored
    EXPECT_EQ(atlas.liveCount(), 0);
    const auto again = atlas.allocate(64, 64);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->page, 0);
    EXPECT_EQ(atlas.pageCount(), 1);
}

}  // namespace
