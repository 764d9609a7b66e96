/*
 * Changes a node's position, scale, opacity, rotation or sprite frame over time and runs
 * call-backs, alone or combined. startWithTarget() records the node and its start values, step()
 * turns frame time into a fraction from 0 to 1, and update() applies that fraction. EaseIn,
 * Sequence, Spawn and Repeat drive their inner actions through update(), while RepeatForever
 * passes on step(). A call-back may stop the action that is running it, which clears target_, so
 * Sequence, Spawn, Repeat and RepeatForever test target_ again after running an inner action.
 * ActionManager::update() calls step(), then isDone(), and stops the action once it is done.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"

namespace engine {

namespace {

// Slack when comparing accumulated frame times with a duration, so that 18 frames of 1/60 s
// complete a 0.3 s action despite rounding.
constexpr float kTimeSlack = 1e-5f;

float clamp01(double t) {
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

// Gives up the creator's reference through autorelease(), so whoever keeps the result of a
// create() must retain it, as retainAll() and ActionManager::addAction() do.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Keeps the non-null actions, each retained by the composite that holds them.
std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("Action: a null action in a sequence or spawn is skipped");
            continue;
        }
        a->retain();
        kept.push_back(a);
    }
    return kept;
}

// Gives back the references taken by retainAll(); clearing the list keeps a second call from
// releasing them twice.
void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions)
        a->release();
    actions.clear();
}

}  // namespace

// --- Action ---------------------------------------------------------------------------------

Action::~Action() = default;

// Stores the pointer without retaining it; ActionManager holds a reference to the node while the
// action runs.
void Action::startWithTarget(Node* target) {
    target_ = target;
}

// A null target_ marks a stopped action, which the update() methods of the interval actions test
// before they touch the node.
void Action::stop() {
    target_ = nullptr;
}

void Action::update(float /*t*/) {}

// --- IntervalAction -------------------------------------------------------------------------

void IntervalAction::initWithDuration(float d) {
    // A negative duration becomes 0, which makes the action complete at its first step.
    duration_ = std::max(0.f, d);
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    firstTick_ = true;
}

void IntervalAction::step(float dt) {
    // The first step counts its dt like every other, so an action started before a frame is
    // complete after exactly its duration of frames.
    firstTick_ = false;
    // A negative dt counts as 0, so elapsed time never runs backwards. With a duration of 0.3, an
    // elapsed time of 0.15 gives update(0.5), and reaching the end gives exactly update(1).
    elapsed_ += std::max(0.f, dt);
    const bool reachedEnd = duration_ <= 0.f || elapsed_ + kTimeSlack >= duration_;
    update(reachedEnd ? 1.f : clamp01(elapsed_ / duration_));
}

// Uses the same comparison as step(), so it turns true in the very step that called update(1).
// firstTick_ keeps an action of zero duration from counting as done before a step has applied its
// end value.
bool IntervalAction::isDone() const {
    return !firstTick_ && (duration_ <= 0.f || elapsed_ + kTimeSlack >= duration_);
}

// --- MoveTo, ScaleTo, FadeTo, RotateTo, DelayTime -------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}

// The start position is read anew at each start. Under Repeat the second run therefore begins
// where the first one ended, and the node stays put unless something else moved it.
void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target)
        start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_)
        return;
    // The end is set exactly rather than interpolated, which could miss it by rounding.
    target_->setPosition(t >= 1.f ? end_ : start_ + (end_ - start_) * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (!target)
        return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    // Both axes are set exactly at the end, so rounding in the interpolation below leaves no error
    // in the final scale.
    if (t >= 1.f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target)
        from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_)
        return;
    const float value = static_cast<float>(from_) + (static_cast<float>(to_) - from_) * t;
    // Rounds to the nearest step instead of truncating: fading from 255 to 0, t = 0.5 gives 127.5
    // and so 128. The clamp comes before the cast, which would otherwise wrap a value outside a
    // byte.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target)
        start_ = target->getRotation();
}

void RotateTo::update(float t) {
    if (!target_)
        return;
    // Turns the short way round: from 350 to 10 degrees is +20, not -340.
    float diff = std::fmod(end_ - start_, 360.f);
    // fmod keeps the sign of its first argument, so diff lies between -360 and 360 and one
    // correction brings it within -180 to 180. The result is not normalised: from 350 to 10 the
    // node ends at 370. An end a whole number of turns away gives no rotation at all.
    if (diff > 180.f)
        diff -= 360.f;
    if (diff < -180.f)
        diff += 360.f;
    target_->setRotation(t >= 1.f ? start_ + diff : start_ + diff * t);
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}

// --- EaseIn ---------------------------------------------------------------------------------

EaseIn* EaseIn::create(IntervalAction* inner, float rate) {
    if (!inner) {
        log("EaseIn::create: no inner action");
        return nullptr;
    }
    auto* a = new EaseIn();
    // The duration is copied here, and the inner action is then driven by update() alone, so its
    // own elapsed time and isDone() play no part.
    a->initWithDuration(inner->getDuration());
    inner->retain();
    a->inner_ = inner;
    a->rate_ = rate;
    return autoreleased(a);
}

EaseIn::~EaseIn() {
    if (inner_)
        inner_->release();
}

void EaseIn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseIn::stop() {
    inner_->stop();
    IntervalAction::stop();
}

void EaseIn::update(float t) {
    if (!target_)
        return;
    // With a rate of 2, half the time gives a quarter of the progress: 0.5 becomes 0.25. The end
    // bypasses pow so that the inner action receives exactly 1.
    inner_->update(t >= 1.f ? 1.f : std::pow(t, rate_));
}

// --- Sequence -------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Sequence();
    a->actions_ = retainAll(actions);
    // ends_ holds the running total of the durations: 0.3, 0 and 0.5 give ends of 0.3, 0.3 and
    // 0.8, and the last one is the duration of the whole. An empty list gives 0.
    float end = 0.f;
    for (FiniteTimeAction* sub : a->actions_) {
        end += sub->getDuration();
        a->ends_.push_back(end);
    }
    a->initWithDuration(end);
    return autoreleased(a);
}

Sequence::~Sequence() {
    releaseAll(actions_);
}

// No sub-action starts here. Each one starts in update() when its turn comes, so it reads the
// start values its predecessors left behind.
void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = -1;
    currentStarted_ = false;
}

// Only the sub-action under way needs stopping: update() has already stopped the earlier ones, and
// the later ones have not started.
void Sequence::stop() {
    if (current_ >= 0 && current_ < static_cast<int>(actions_.size()) && currentStarted_) {
        actions_[current_]->stop();
    }
    currentStarted_ = false;
    IntervalAction::stop();
}

void Sequence::update(float t) {
    if (!target_)
        return;
    const double now = t >= 1.f ? duration_ : static_cast<double>(t) * duration_;
    const int count = static_cast<int>(actions_.size());
    if (current_ < 0) {
        current_ = 0;
        currentStarted_ = false;
    }
    // Runs every sub-action whose end has been reached (instant ones included) to update(1),
    // in order, then advances the one under way. Bails out as soon as a call-back inside
    // stopped this sequence.
    while (current_ < count) {
        FiniteTimeAction* sub = actions_[current_];
        if (!currentStarted_) {
            currentStarted_ = true;
            sub->startWithTarget(target_);
        }
        const float start = current_ == 0 ? 0.f : ends_[current_ - 1];
        const float end = ends_[current_];
        // A t of 1 finishes all the remaining sub-actions whatever rounding did to the sums. With
        // ends of 0.5, 0.5 and 1.0, a first update at 0.6 completes the first two and gives the
        // third (0.6 - 0.5) / 0.5 = 0.2.
        const bool reachedEnd = t >= 1.f || now + kTimeSlack >= end;
        if (!reachedEnd) {
            sub->update(end > start ? clamp01((now - start) / (end - start)) : 1.f);
            return;
        }
        sub->update(1.f);
        // stop() has already stopped this sub-action if the call-back ended the sequence, so going
        // on would stop it twice.
        if (!target_)
            return;
        sub->stop();
        currentStarted_ = false;
        ++current_;
    }
}

// --- Spawn ----------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Spawn();
    a->actions_ = retainAll(actions);
    float longest = 0.f;
    for (FiniteTimeAction* sub : a->actions_)
        longest = std::max(longest, sub->getDuration());
    a->initWithDuration(longest);
    return autoreleased(a);
}

Spawn::~Spawn() {
    releaseAll(actions_);
}

// Unlike in a sequence, all sub-actions start together and read their start values at the same
// moment. finished_ gets its size here, and update() indexes it without a check.
void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* sub : actions_)
        sub->startWithTarget(target);
}

// Skips the sub-actions update() has already stopped. Before a first start finished_ is empty, so
// nothing is stopped; marking all as finished afterwards makes a second call harmless to them.
void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (i < finished_.size() && !finished_[i])
            actions_[i]->stop();
    }
    finished_.assign(actions_.size(), true);
    IntervalAction::stop();
}

void Spawn::update(float t) {
    if (!target_)
        return;
    const double now = t >= 1.f ? duration_ : static_cast<double>(t) * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i])
            continue;
        const float d = actions_[i]->getDuration();
        // Each sub-action runs on its own duration, not on that of the whole. With durations of
        // 0.2 and 1.0, at 0.5 the first gets update(1) and is stopped, while the second gets 0.5.
        // Testing d for 0 first also avoids the division.
        const bool reachedEnd = t >= 1.f || d <= 0.f || now + kTimeSlack >= d;
        actions_[i]->update(reachedEnd ? 1.f : clamp01(now / d));
        if (!target_)
            return;
        if (reachedEnd) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

// --- Repeat ---------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned int times) {
    if (!inner) {
        log("Repeat::create: no inner action");
        return nullptr;
    }
    auto* a = new Repeat();
    // Computed in double: times may be as large as 4294967295.
    a->initWithDuration(static_cast<float>(static_cast<double>(inner->getDuration()) * times));
    inner->retain();
    a->inner_ = inner;
    a->times_ = times;
    return autoreleased(a);
}

Repeat::~Repeat() {
    if (inner_)
        inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    total_ = 0;
    nextDt_ = 1.0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (innerStarted_)
        inner_->stop();
    innerStarted_ = false;
    IntervalAction::stop();
}

void Repeat::update(float t) {
    if (!target_)
        return;
    // Progress counted in runs of the inner action, in double so that a count near 2^32
    // still resolves the fraction of the run under way.
    const double runs = t >= 1.f ? static_cast<double>(times_) : static_cast<double>(t) * times_;
    // One large step may complete several runs, each with its own start, update(1) and stop, so
    // call-backs inside fire once per run. With three runs of 0.5 s, t = 0.5 gives 1.5 runs: the
    // first completes and the second gets 0.5.
    while (total_ < times_) {
        if (!innerStarted_) {
            innerStarted_ = true;
            inner_->startWithTarget(target_);
        }
        nextDt_ = static_cast<double>(total_) + 1.0;
        // The slack is measured in runs, not seconds, and lets a run complete when rounding leaves
        // the count just below a whole number.
        if (runs + 1e-6 < nextDt_) {
            inner_->update(clamp01(runs - total_));
            return;
        }
        inner_->update(1.f);
        if (!target_)
            return;
        inner_->stop();
        innerStarted_ = false;
        ++total_;
    }
}

// With times_ at 0 this is true from the start, and the inner action is never started.
bool Repeat::isDone() const {
    return IntervalAction::isDone() || total_ >= times_;
}

// --- RepeatForever --------------------------------------------------------------------------

RepeatForever* RepeatForever::create(IntervalAction* inner) {
    if (!inner) {
        log("RepeatForever::create: no inner action");
        return nullptr;
    }
    auto* a = new RepeatForever();
    inner->retain();
    a->inner_ = inner;
    return autoreleased(a);
}

RepeatForever::~RepeatForever() {
    if (inner_)
        inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_)
        return;
    inner_->step(dt);
    // The null check comes first because a call-back in the step may have stopped this action, and
    // restarting the inner one would bring it back to life.
    if (!target_ || !inner_->isDone())
        return;
    // Restarts with the time that overshot the end, so the cycle does not drift.
    const float overshoot = inner_->getElapsed() - inner_->getDuration();
    // Restarts at most once per step. If dt is 1.0 and the cycle 0.3, the new cycle is stepped by
    // the remaining 0.7 and ends at once; what is still left over stays in its elapsed time for
    // the next step. An inner action of zero duration gets no second step, so it runs once per
    // frame.
    inner_->stop();
    inner_->startWithTarget(target_);
    if (overshoot > 0.f && inner_->getDuration() > 0.f)
        inner_->step(overshoot);
}

// --- Animate --------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate::create: no animation");
        return nullptr;
    }
    auto* a = new Animate();
    a->initWithDuration(animation->getDuration());
    animation->retain();
    a->animation_ = animation;
    return autoreleased(a);
}

Animate::~Animate() {
    if (animation_)
        animation_->release();
}

// Forgetting the last frame makes the first update set one even if the sprite already shows it,
// since something else may have changed the picture between runs.
void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    lastFrame_ = -1;
}

// The cast gives null both for a stopped action and for a node that is not a sprite, and either
// way nothing is drawn. With 4 frames, t = 0.5 selects index 2, and t = 1 stays on index 3 instead
// of running past the end.
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite)
        return;
    const auto& frames = animation_->getFrames();
    const int count = static_cast<int>(frames.size());
    if (count == 0)
        return;
    // The slack shows frame k exactly when k delays have passed, despite rounding.
    const int index =
        t >= 1.f ? count - 1 : std::min(count - 1, static_cast<int>(t * count + 1e-4f));
    if (index == lastFrame_)
        return;
    lastFrame_ = index;
    sprite->setDisplayFrame(frames[index]);
}

// --- call-backs -----------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}

// Resetting done_ lets the call-back fire again on each run under Repeat or RepeatForever.
void CallFunc::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void CallFunc::step(float /*dt*/) {
    update(1.f);
}

// The value of t is ignored: the first update after a start fires the call-back, and later ones do
// nothing until the next start.
void CallFunc::update(float /*t*/) {
    if (done_)
        return;
    // Marked first: the call-back may stop this very action or run it again.
    done_ = true;
    execute();
}

void CallFunc::execute() {
    if (fn_)
        fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fnN_ = std::move(fn);
    return autoreleased(a);
}

// Passes the node the action is running on, so one call-back can serve several nodes.
void CallFuncN::execute() {
    if (fnN_)
        fnN_(target_);
}

CallFuncO* CallFuncO::create(std::function<void(Ref*)> fn, Ref* object) {
    auto* a = new CallFuncO();
    a->fnO_ = std::move(fn);
    // The object is retained until the action is destroyed, not just until the call-back has run,
    // because the action may run again. A null object is allowed and reaches the call-back as
    // null.
    if (object)
        object->retain();
    a->object_ = object;
    return autoreleased(a);
}

CallFuncO::~CallFuncO() {
    if (object_)
        object_->release();
}

void CallFuncO::execute() {
    if (fnO_)
        fnO_(object_);
}

}  // namespace engine
