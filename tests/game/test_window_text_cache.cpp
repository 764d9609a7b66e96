/*
 * Checks that the cache gives the same JSON as the factory while serialising a window only when it
 * has to. One cache goes through first use, a hotspot change and a drop, and its running
 * serialisations() count is read along the way, so the stages depend on their order.
 */
#include <gtest/gtest.h>

#include "GameLayerFactory.h"
#include "JsonReading.h"
#include "WindowTextCache.h"
#include "common/game/game_test_env.h"

namespace {

Json::Value parsed(const std::string& text) {
    Json::Value root;
    EXPECT_TRUE(JsonReading::parse(text, root));
    return root;
}

TEST(WindowTextCacheTest, AWindowIsWrittenAgainOnlyWhenAHotspotChangedState) {
    testing_env::GameTestEnv env("windows");
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    GameWind* start = factory->getGameWind(1000003);
    GameWind* clock = factory->getGameWind(1000004);
    ASSERT_TRUE(start && clock);
    WindowTextCache cache;

    const std::string first = cache.textOf(*factory, start);
    // Parsed values are compared, so spacing and line breaks do not matter.
    EXPECT_EQ(parsed(first), parsed(factory->getGameWindJsonString(1000003)));
    EXPECT_EQ(first.find('\n'), std::string::npos);
    cache.textOf(*factory, clock);
    EXPECT_EQ(cache.textOf(*factory, start), first);
    EXPECT_EQ(cache.serialisations(), 2);

    // Nothing tells the cache about this change; the next textOf() has to notice it.
    start->getNPC(3)->nextState(false);
    const std::string changed = cache.textOf(*factory, start);
    EXPECT_EQ(cache.serialisations(), 3);
    EXPECT_NE(changed, first);
    EXPECT_EQ(parsed(changed), parsed(factory->getGameWindJsonString(1000003)));
    cache.textOf(*factory, clock);
    EXPECT_EQ(cache.serialisations(), 3);

    // A window dropped by a rebuild is forgotten; one seen again is written again.
    cache.keepOnly({start});
    // Only start was kept, so clock is written anew and 3 becomes 4.
    cache.textOf(*factory, clock);
    EXPECT_EQ(cache.serialisations(), 4);
}

}  // namespace
