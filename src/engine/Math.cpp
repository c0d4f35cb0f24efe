/*
 * Rotation and easing helpers on top of glm. Angles go in and out in degrees and are turned into
 * radians inside. The functions keep no state: smooth_damp stores its speed in the caller's
 * velocity, which has to be passed back unchanged on the next step.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cmath>

namespace kedai {

Quat quat_from_euler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    // Applied to a vector this turns about z first, then x, then y. euler_from_quat relies on this
    // order.
    return glm::normalize(qy * qx * qz);
}

// Maps an angle into 0 up to 360: -30 gives 330 and 370 gives 10. Values within 1e-4 below 360
// become 0, so rounding noise around zero does not show up as a full turn.
static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a + 0.0f;  // no negative zero
}

Vec3 euler_from_quat(const Quat& qin) {
    // Inverse of q = qy * qx * qz (rotation matrix R = Ry * Rx * Rz).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qin));
    // Column-major: m[col][row]. R[1][2] (row 1, col 2) = -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch cos(x) vanishes, and y and z turn about the same axis. z is set
        // to 0 and y carries the combined turn: (90, 30, 10) comes back as (90, 20, 0), the same
        // rotation.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // A forward parallel to up leaves no sideways direction, and normalizing the zero cross
    // product would give NaN.
    if (glm::length(r) < 1e-6f) r = kRight;
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat angle_axis(float degrees, const Vec3& axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float move_towards(float c, float t, float d) {
    if (std::abs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}

Vec3 move_towards(const Vec3& c, const Vec3& t, float d) {
    const Vec3 diff = t - c;
    const float dist = glm::length(diff);
    // The zero test matters for a negative d, where the first test fails and the division would be
    // by zero.
    if (dist <= d || dist == 0.0f) return t;
    return c + diff / dist * d;
}

// The shortest signed turn, above -180 and up to 180: from 350 to 10 gives 20, from 10 to 350
// gives -20.
float delta_angle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt, float max_speed) {
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for any dt from 0 up, so a long frame cannot
    // make the motion blow up.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original_to = target;
    const float max_change = max_speed * smooth_time;
    change = std::clamp(change, -max_change, max_change);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the result has passed the target, or when current already equals the target and
    // the result is not above it. The value then lands exactly on the target and the velocity
    // becomes 0.
    if ((original_to - current > 0.0f) == (out > original_to)) {
        out = original_to;
        velocity = dt > 0 ? (out - original_to) / dt : 0.0f;
    }
    return out;
}

Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time, float dt, float max_speed) {
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    const Vec3 original_to = target;
    const float max_change = max_speed * smooth_time;
    const float len = glm::length(change);
    // Limits the length, not each component, so the direction is kept.
    if (len > max_change && len > 0) change = change / len * max_change;
    const Vec3 t = current - change;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    Vec3 out = t + (change + temp) * e;
    // A positive dot product means the result lies beyond the target in the direction of travel.
    if (glm::dot(original_to - current, out - original_to) > 0) {
        out = original_to;
        velocity = dt > 0 ? (out - original_to) / dt : Vec3(0);
    }
    return out;
}

}  // namespace kedai
