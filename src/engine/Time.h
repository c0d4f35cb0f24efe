/*
 * Plain frame-timing values: callers read them and may set the scale and the fixed step, while
 * Game and World, as friends, can write the rest directly.
 */
#pragma once
#include <cstdint>

namespace kedai {

// The frame clock. Inside on_physics_step delta_time() is the fixed step.
class Time {
public:
    float delta_time() const { return in_fixed_step_ ? fixed_delta_ : delta_; }
    float unscaled_delta_time() const { return unscaled_delta_; }
    double time() const { return time_; }  // scaled seconds since launch
    double unscaled_time() const { return unscaled_time_; }
    float time_scale() const { return time_scale_; }
    // A negative scale is stored as 0, so set_time_scale(-0.5f) leaves time_scale() at 0.
    void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
    float fixed_delta_time() const { return fixed_delta_; }
    void set_fixed_delta_time(float s) { fixed_delta_ = s; }
    std::uint64_t frame_count() const { return frame_; }
    bool in_physics_step() const { return in_fixed_step_; }

private:
    friend class Game;
    friend class World;
    float delta_ = 0;
    float unscaled_delta_ = 0;
    double time_ = 0;
    double unscaled_time_ = 0;
    float time_scale_ = 1;
    // 0.02 s makes 50 steps per second of scaled or unscaled time, whichever feeds the
    // accumulator.
    float fixed_delta_ = 0.02f;
    double fixed_accumulator_ = 0;
    std::uint64_t frame_ = 0;
    bool in_fixed_step_ = false;
};

}  // namespace kedai
