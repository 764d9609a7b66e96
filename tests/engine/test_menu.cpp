/*
 * Drives menus with simulated touches and checks which item is activated, what its selection state
 * is and which touches pass on. The fixture puts a Witness in the running scene, below the menus:
 * its counter rises only when no menu claimed the touch, while the items' callback appends the
 * sender to a shared list. Most cases add an item, send touches through the environment and
 * compare the two records. The last case replaces touches by a logging render backend to see which
 * picture is drawn for each state.
 */
#include <gtest/gtest.h>

#include "common/engine_test_env.h"
#include "common/png_file.h"
#include "engine/engine.h"

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemImage;
using engine::Vec2;
using testing_env::EngineTestEnv;
using testing_env::kTransparent;
using testing_env::writeSolidPng;

namespace {

// A targeted receiver below the menus that claims every touch, to see what gets through.
class Witness : public engine::Layer {
  public:
    static Witness* create() {
        auto* w = new Witness();
        // Set before the layer enters a scene, so it is already touch-enabled when the fixture
        // runs the scene.
        w->setTouchEnabled(true);
        w->autorelease();
        return w;
    }
    void registerWithTouchDispatcher() override {
        // Priority 0 puts the witness behind the menus, which is why a touch claimed by a menu
        // never raises its counter.
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, 0,
                                                                                   true);
    }
    bool touchBegan(engine::Touch*) override {
        ++began;
        // Returning true claims the touch, so one tap adds exactly one to the counter.
        return true;
    }
    int began = 0;
};

// Keeps which textures were drawn.
class TextureLog : public engine::RenderBackend {
  public:
    std::string name() const override { return "texture-log"; }
    bool init(const engine::Size&, float, const std::string&) override { return true; }
    void beginFrame(const engine::Color4B&) override {}
    // Only the texture pointer is kept, in drawing order; geometry does not matter to the test
    // that uses this.
    void drawTriangles(engine::Texture2D* t, const engine::Vertex*, int, const int*, int) override {
        drawn.push_back(t);
    }
    void endFrame() override {}
    // No handles are handed out, so there is nothing for destroyTextureHandle to free.
    void* createTextureHandle(const engine::Image&) override { return nullptr; }
    void destroyTextureHandle(void*) override {}
    std::vector<engine::Texture2D*> drawn;
};

class MenuTest : public ::testing::Test {
  protected:
    MenuTest() {
        const std::string dir = env.writableDir();
        // The pictures are fully transparent, yet taps on them must work: an item is hit by its
        // rectangle and not by its pixels. Three separate files give three textures that can be
        // told apart by pointer.
        normal = writeSolidPng(dir + "/normal.png", 40, 40, kTransparent);
        selected = writeSolidPng(dir + "/selected.png", 44, 44, kTransparent);
        disabled = writeSolidPng(dir + "/disabled.png", 40, 40, kTransparent);
        scene = engine::Scene::create();
        witness = Witness::create();
        scene->addChild(witness);
        env.director().runWithScene(scene);
    }

    // An item centred at `at` in a new menu on the scene; counts activations.
    MenuItemImage* addItemAt(const Vec2& at, engine::Node* parent = nullptr) {
        // The callback captures the fixture, which outlives the taps of its test, and records the
        // sender so that a test can tell which item answered.
        auto* item = MenuItemImage::create(normal, selected, disabled, [this](MenuItem* sender) {
            activations.push_back(sender);
        });
        item->setPosition(at);
        // The member is overwritten on each call, so it names the menu made last. A test with two
        // menus has to copy it in time.
        menu = Menu::createWith(item);
        (parent ? parent : scene)->addChild(menu, 1);
        return item;
    }

    // Declared first, so it is built before the other members and destroyed after them. The
    // constructor body needs its writable directory and its director.
    EngineTestEnv env;
    std::string normal, selected, disabled;
    engine::Scene* scene = nullptr;
    Witness* witness = nullptr;
    Menu* menu = nullptr;
    std::vector<MenuItem*> activations;
};

}  // namespace

TEST_F(MenuTest, ImageItemTakesTheNormalPicturesSizeAndMenuTheWindowSize) {
    MenuItemImage* item = addItemAt({100.f, 100.f});
    EXPECT_EQ(item->getContentSize(), engine::Size(40.f, 40.f));
    // The item is centred on its position: 100 minus half of 40 gives 80 on both axes.
    EXPECT_EQ(item->rect(), engine::Rect(80.f, 80.f, 40.f, 40.f));
    EXPECT_EQ(menu->getContentSize(), env.director().getWinSize());
    EXPECT_EQ(menu->getHandlerPriority(), engine::kMenuHandlerPriority);
}

TEST_F(MenuTest, TapOnAnItemActivatesItOnceWithItselfAndIsSwallowed) {
    MenuItemImage* item = addItemAt({100.f, 100.f});
    // Inside the item, which covers 80 to 120 on both axes, but off its centre.
    env.tap({110.f, 90.f});
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0], item);
    EXPECT_EQ(witness->began, 0) << "the menu swallows the touch it claimed";
    EXPECT_FALSE(item->isSelected());

    env.tap({300.f, 300.f});
    EXPECT_EQ(activations.size(), 1u);
    EXPECT_EQ(witness->began, 1) << "a touch beside the items goes on";
}

TEST_F(MenuTest, ItemIsSelectedOnlyWhileTheTouchIsOverIt) {
    MenuItemImage* item = addItemAt({100.f, 100.f});
    env.touchDown({100.f, 100.f});
    EXPECT_TRUE(item->isSelected());
    // Leaving the item drops the selection but does not end the tracking: coming back to (95, 105)
    // selects it again.
    env.touchMove({200.f, 200.f});
    EXPECT_FALSE(item->isSelected());
    env.touchMove({95.f, 105.f});
    EXPECT_TRUE(item->isSelected());
    env.touchMove({250.f, 100.f});
    env.touchUp({250.f, 100.f});
    EXPECT_TRUE(activations.empty()) << "released beside the item";
    EXPECT_FALSE(item->isSelected());

    // Lifted elsewhere with no move reported in between: still not on the item.
    env.touchDown({100.f, 100.f});
    env.touchUp({400.f, 400.f});
    EXPECT_TRUE(activations.empty());
}

TEST_F(MenuTest, UnusableItemsDoNothingAndLetTheTouchThrough) {
    struct Case {
        const char* what;
        std::function<void(MenuItemImage*, Menu*, engine::Node*)> spoil;
    };
    const std::vector<Case> cases = {
        {"disabled item", [](MenuItemImage* i, Menu*, engine::Node*) { i->setEnabled(false); }},
        {"invisible item", [](MenuItemImage* i, Menu*, engine::Node*) { i->setVisible(false); }},
        {"invisible menu", [](MenuItemImage*, Menu* m, engine::Node*) { m->setVisible(false); }},
        {"invisible ancestor",
         [](MenuItemImage*, Menu*, engine::Node* holder) { holder->setVisible(false); }},
    };
    for (const Case& c : cases) {
        // Each case gets its own holder and takes it away at the end, so a menu left from one case
        // cannot answer in the next.
        auto* holder = engine::Node::create();
        scene->addChild(holder, 1);
        MenuItemImage* item = addItemAt({100.f, 100.f}, holder);
        c.spoil(item, menu, holder);
        // The witness counter runs on across the cases, so each one compares with the value just
        // before its tap.
        const int before = witness->began;
        env.tap({100.f, 100.f});
        EXPECT_TRUE(activations.empty()) << c.what;
        EXPECT_EQ(witness->began, before + 1) << c.what;
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, ItemsArePlacedInTheMenusSpaceWhereverTheMenuStands) {
    auto* board = engine::Sprite::create(normal);
    board->setPosition(500.f, 300.f);  // board's own space starts at (480, 280)
    scene->addChild(board);
    addItemAt({60.f, 50.f}, board);  // in the world: (540, 330)
    // The item's local numbers used as a window point: they miss it, because the item really
    // covers 520 to 560 by 310 to 350 in the world.
    env.tap({60.f, 50.f});
    EXPECT_TRUE(activations.empty());
    env.tap({540.f, 330.f});
    EXPECT_EQ(activations.size(), 1u);
}

TEST_F(MenuTest, HandlerPriorityDecidesWhichOverlappingMenuAnswers) {
    MenuItemImage* lower = addItemAt({100.f, 100.f});
    MenuItemImage* upper = addItemAt({100.f, 100.f});
    // This is the menu of the upper item, since addItemAt stored it last.
    Menu* second = menu;
    env.tap({100.f, 100.f});
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0], lower) << "equal priorities keep registration order";

    // A lower number is asked earlier, so -200 moves the second menu ahead of the first, although
    // it was registered later.
    second->setHandlerPriority(-200);
    EXPECT_EQ(second->getHandlerPriority(), -200);
    EXPECT_EQ(env.director().getTouchDispatcher()->getPriority(second), -200);
    env.tap({100.f, 100.f});
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[1], upper);
}

TEST_F(MenuTest, HandlerMayRemoveTheMenuHoldingTheLastReference) {
    auto* item = MenuItemImage::create(normal, selected, [this](MenuItem* sender) {
        activations.push_back(sender);
        menu->removeFromParent();  // the scene held the only reference left after the frame
    });
    item->setPosition(100.f, 100.f);
    menu = Menu::createWith(item);
    scene->addChild(menu);
    // The frame drains the creation references, so the removal inside the callback really drops
    // the menu while its own touch is still being handled.
    env.runFrames(1);
    env.tap({100.f, 100.f});
    EXPECT_EQ(activations.size(), 1u);
    env.runFrames(1);
    env.tap({100.f, 100.f});
    EXPECT_EQ(activations.size(), 1u) << "the removed menu answers no more";
    // The first tap was swallowed by the menu; only the second one, sent after the removal,
    // reached the witness.
    EXPECT_EQ(witness->began, 1);
}

TEST_F(MenuTest, LeavingTheSceneUnregistersAndClearsTheSelection) {
    MenuItemImage* item = addItemAt({100.f, 100.f});
    EXPECT_TRUE(env.director().getTouchDispatcher()->hasDelegate(menu));
    env.touchDown({100.f, 100.f});
    ASSERT_TRUE(item->isSelected());
    // Keeps the menu and its item alive after the removal, so both can still be examined below.
    engine::RefPtr<Menu> keep(menu);
    menu->removeFromParent();
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(env.director().getTouchDispatcher()->hasDelegate(menu));
    env.touchUp({100.f, 100.f});
    EXPECT_TRUE(activations.empty());
}

TEST_F(MenuTest, ShowsTheSelectedAndDisabledPicturesForTheState) {
    MenuItemImage* item = addItemAt({100.f, 100.f});
    auto* textures = env.director().getTextureCache();
    TextureLog log;
    auto drawnNow = [&] {
        // Cleared before each visit, so a list holds one pass only. The expected lists have a
        // single entry, which also shows that the old picture is no longer drawn.
        log.drawn.clear();
        scene->visit({&log, engine::AffineTransform::identity()});
        return log.drawn;
    };
    using List = std::vector<engine::Texture2D*>;
    EXPECT_EQ(drawnNow(), List{textures->textureForKey(normal)});
    item->selected();
    EXPECT_EQ(drawnNow(), List{textures->textureForKey(selected)});
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(drawnNow(), List{textures->textureForKey(disabled)});
}
