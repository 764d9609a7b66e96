#include "KroAlert.h"

#include "KroUtile.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/touch.h"

namespace {
const char* const kMenuPriorityKey = "KroAlert::lazeyChangeMenuPriority";
}  // namespace

KroAlert::KroAlert(bool swallowTouches) : swallowTouches(swallowTouches) {
    container = nullptr;
    setTouchEnabled(true);
}

KroAlert::~KroAlert() = default;

void KroAlert::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
        this, this, kTouchPriority, true);
}

void KroAlert::onEnter() {
    engine::Layer::onEnter();
}

void KroAlert::onExit() {
    engine::Layer::onExit();
    // The base class already unregisters a registered layer; this covers an alert whose touch
    // was switched off and on while it was away, so no dispatcher entry outlives the screen.
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void KroAlert::setBaseContainer(engine::Node* node, engine::Menu* menu, bool center) {
    container = node;
    this->menu = menu;
    if (!node)
        return;
    if (center) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        node->setPosition(win.width / 2.f, win.height / 2.f);
    }
    addChild(node);
    if (menu) {
        node->addChild(menu);
        menu->setPosition(0.f, 0.f);
    }
    // The menu registers (at the menus' priority) only when it enters the running scene, which
    // comes after this call; level it with the alert one tick later.
    scheduleOnce(
        kMenuPriorityKey, [this](float dt) { lazeyChangeMenuPriority(dt); }, 0.f);
}

void KroAlert::lazeyChangeMenuPriority(float) {
    if (menu)
        menu->setHandlerPriority(kTouchPriority);
}

bool KroAlert::canTouch(engine::Vec2 point) const {
    if (!container || !menu || menu->getChildrenCount() == 0)
        return false;
    for (engine::Node* child : menu->getChildren()) {
        if (!child || !child->isVisible())
            continue;
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (item && !item->isEnabled())
            continue;
        const engine::Vec2 local = child->convertToNodeSpace(point);
        const engine::Size size = child->getContentSize();
        if (engine::Rect(0.f, 0.f, size.width, size.height).containsPoint(local))
            return true;
    }
    return false;
}

bool KroAlert::touchBegan(engine::Touch* touch) {
    const engine::Vec2 point = Kro::kroConvertToLocalPos(touch);
    if (!container)
        return swallowTouches;
    if (canTouch(point))
        return false;
    container->stopAllActions();
    container->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.1f),
                                                  engine::ScaleTo::create(0.1f, 0.9f),
                                                  engine::ScaleTo::create(0.05f, 1.0f)));
    return swallowTouches;
}
