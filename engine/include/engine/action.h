#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Node;
class Animation;

// Base of every action. An action is bound to its target when it starts; it reads the start
// values it needs (position, scale, opacity...) at that moment, not when it is created.
class Action : public Ref {
  public:
    ~Action() override;
    // Binds the action to the target and captures the start values.
    virtual void startWithTarget(Node* target);
    // Called when the action is stopped or done; forgets the target.
    virtual void stop();
    // Advances by dt seconds (the action manager calls it every frame).
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float t);
    virtual bool isDone() const = 0;
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Node* target_ = nullptr;  // not retained; the action manager retains it while running
    int tag_ = -1;
};

// An action with a duration (seconds).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

  protected:
    float duration_ = 0.f;
};

// Interpolates over its duration: update(t) with t = elapsed / duration, ending with t = 1.
class IntervalAction : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed_; }

  protected:
    void initWithDuration(float d);
    float elapsed_ = 0.f;
    bool firstTick_ = true;
};

class MoveTo : public IntervalAction {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Vec2 start_, end_;
};

class ScaleTo : public IntervalAction {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float startX_ = 1.f, startY_ = 1.f, endX_ = 1.f, endY_ = 1.f;
};

class FadeTo : public IntervalAction {
  public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    std::uint8_t from_ = 255, to_ = 255;
};

class RotateTo : public IntervalAction {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float start_ = 0.f, end_ = 0.f;
};

class DelayTime : public IntervalAction {
  public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

// Runs the inner action with t mapped to t^rate.
class EaseIn : public IntervalAction {
  public:
    static EaseIn* create(IntervalAction* inner, float rate);
    ~EaseIn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    IntervalAction* inner_ = nullptr;  // retained
    float rate_ = 1.f;
};

// Runs the actions one after another.
class Sequence : public IntervalAction {
  public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<float> ends_;                 // cumulative end times
    int current_ = -1;
    bool currentStarted_ = false;  // whether actions_[current_] has been started
};

// Runs the actions together; lasts as long as the longest.
class Spawn : public IntervalAction {
  public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;              // per action: reached its end and stopped
};

// Repeats the inner action `times` times (up to 4294967295). Its duration is
// inner duration x times, so it can stand inside a sequence.
class Repeat : public IntervalAction {
  public:
    static Repeat* create(FiniteTimeAction* inner, unsigned int times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;

  private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned int times_ = 1;
    unsigned int total_ = 0;  // runs completed
    double nextDt_ = 0.0;
    bool innerStarted_ = false;  // whether the run under way has been started
};

// Repeats the inner action without end; never done.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(IntervalAction* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

  private:
    IntervalAction* inner_ = nullptr;  // retained
};

// Shows the frames of an animation on a sprite target, one delay per frame.
class Animate : public IntervalAction {
  public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

  private:
    Animation* animation_ = nullptr;  // retained
    int lastFrame_ = -1;
};

// Instant call-backs. `CallFunc` calls a plain function, `CallFuncN` passes the node that runs
// the action, `CallFuncO` passes the given object (retained until the action is destroyed).
class CallFunc : public FiniteTimeAction {
  public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void update(float t) override;

  protected:
    virtual void execute();
    std::function<void()> fn_;
    bool done_ = false;
};

class CallFuncN : public CallFunc {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);

  protected:
    void execute() override;
    std::function<void(Node*)> fnN_;
};

class CallFuncO : public CallFunc {
  public:
    static CallFuncO* create(std::function<void(Ref*)> fn, Ref* object);
    ~CallFuncO() override;

  protected:
    void execute() override;
    std::function<void(Ref*)> fnO_;
    Ref* object_ = nullptr;  // retained
};

}  // namespace engine
