/*
 * Lets a test watch what a host does to an application, through a Recording that the test and the
 * application share. At launch the application reads the action settings from it, builds a scene
 * with a touch layer and runs it. Touches then go through the layer into one list, and life-cycle
 * calls go through note() into another. Both lists are stamped from the director's clock, so their
 * entries can be placed on one time line. The settings have to be filled in before launch, because
 * they are read only there.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/action_manager.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/layer.h"

namespace host_test {

// What the test application saw, kept by the test after the host destroyed the application.
struct Recording {
    struct TouchEvent {
        engine::TouchPhase phase;
        engine::Vec2 gl;
        int id;
        // Stored without taking ownership: it tells which object arrived, not that the object
        // still exists when the test looks.
        const engine::Touch* touch;
        double time;  // the director's clock when it arrived
    };
    struct Event {
        std::string name;
        double time;
        unsigned long frame;
        std::size_t runningActions;
    };
    std::vector<TouchEvent> touches;
    std::vector<Event> events;
    int launches = 0;
    // Runs on the scene at launch (actions the test wants running).
    float actionSeconds = 0.f;
    // Looked at only when actionSeconds is above 0; alone it starts nothing.
    bool endlessAction = false;

    std::vector<TouchEvent> touchesOf(engine::TouchPhase phase) const {
        std::vector<TouchEvent> out;
        for (const auto& t : touches)
            if (t.phase == phase)
                out.push_back(t);
        return out;
    }
    bool hasEvent(const std::string& name) const {
        for (const auto& e : events)
            if (e.name == name)
                return true;
        return false;
    }
    // Finds the first event of that name, so a second "background" stays hidden behind the first.
    // The pointer leads into events and may dangle after the next push_back.
    const Event* event(const std::string& name) const {
        for (const auto& e : events)
            if (e.name == name)
                return &e;
        return nullptr;
    }
};

inline double clockNow() {
    return engine::Director::getInstance()->getClock().now();
}

// The clock, frame and action count are read during the call, so the place where a caller puts
// note() decides which state the event shows.
inline void note(Recording& recording, const std::string& name) {
    engine::Director* director = engine::Director::getInstance();
    recording.events.push_back({name, clockNow(), director->getFrameCount(),
                                director->getActionManager()->totalRunningActions()});
}

// A full-window layer that records every touch set it is given.
class RecordingLayer : public engine::Layer {
  public:
    // The layer keeps a plain reference, so the Recording has to outlive it.
    explicit RecordingLayer(Recording& recording) : recording_(recording) {}
    void touchesBegan(const engine::TouchSet& t) override { keep(engine::TouchPhase::Began, t); }
    void touchesMoved(const engine::TouchSet& t) override { keep(engine::TouchPhase::Moved, t); }
    void touchesEnded(const engine::TouchSet& t) override { keep(engine::TouchPhase::Ended, t); }
    void touchesCancelled(const engine::TouchSet& t) override {
        keep(engine::TouchPhase::Cancelled, t);
    }

  private:
    // Each touch in the set gets its own entry: two fingers in one Began call add two entries.
    void keep(engine::TouchPhase phase, const engine::TouchSet& set) {
        for (engine::Touch* touch : set) {
            recording_.touches.push_back(
                {phase, touch->getLocation(), touch->getID(), touch, clockNow()});
        }
    }
    Recording& recording_;
};

// Launches a scene with the recording layer; going to the background stops the animation as
// the game does.
class RecordingApplication : public engine::Application {
  public:
    explicit RecordingApplication(std::shared_ptr<Recording> recording)
        : recording_(std::move(recording)) {}

    bool didFinishLaunching() override {
        ++recording_->launches;
        note(*recording_, "launched");
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        auto* layer = new RecordingLayer(*recording_);
        layer->autorelease();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        // With 0 seconds no mover is made and the scene holds just the layer. With 2 seconds one
        // move to (10, 10) runs for 2 seconds, or is repeated without end if endlessAction is set.
        if (recording_->actionSeconds > 0.f) {
            engine::Node* mover = engine::Node::create();
            scene->addChild(mover);
            auto* move = engine::MoveTo::create(recording_->actionSeconds, engine::Vec2(10, 10));
            if (recording_->endlessAction) {
                mover->runAction(engine::RepeatForever::create(move));
            } else {
                mover->runAction(move);
            }
        }
        director->runWithScene(scene);
        return true;
    }
    void didEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
        // Noted after the stop, so the event shows the action count as it stands with the
        // animation stopped.
        note(*recording_, "background");
    }
    void willEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
        note(*recording_, "foreground");
    }

  private:
    std::shared_ptr<Recording> recording_;
};

}  // namespace host_test
