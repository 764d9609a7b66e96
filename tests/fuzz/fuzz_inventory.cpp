// The saved inventory ("temp/gettedProps.txt") as the bar reads it: no crash whatever the bytes,
// and the bar keeps working (one frame runs after every read).
#include "GameScene.h"
#include "ToolLayer.h"
#include "fuzz_env.h"

namespace {

ToolLayer* barOnScene(testing_env::GameTestEnv& env) {
    static ToolLayer* bar = [&env] {
        GameScene* scene = GameScene::createScene();
        env.director().runWithScene(scene);
        ToolLayer* layer = ToolLayer::createLayer();
        scene->addChild(layer);
        return layer;
    }();
    return bar;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    ToolLayer* bar = barOnScene(env);
    bar->initWithJsonFile(fuzzing::textOf(data, size));
    env.runFrames(1);
    fuzzing::forgetCaptures(env);
    return 0;
}
