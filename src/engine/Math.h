#pragma once
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace kedai {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// Y is up, +Z forward, +X right. Euler angles are degrees (x = pitch, y = yaw, z = roll),
// applied roll, then pitch, then yaw; a positive yaw turns +Z toward +X.
Quat quat_from_euler(const Vec3& degrees);
Vec3 euler_from_quat(const Quat& q);  // each angle in [0, 360)
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat angle_axis(float degrees, const Vec3& axis);

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

float clamp01(float v);
float move_towards(float current, float target, float max_delta);
Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta);
float delta_angle(float current, float target);  // shortest signed difference in degrees
// Critically damped smoothing toward target; velocity is carried between calls.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt, float max_speed = 1e30f);
Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time, float dt, float max_speed = 1e30f);

}  // namespace kedai
