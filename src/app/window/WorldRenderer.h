#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace kedai {

class Game;
class World;

// What one frame of drawing cost: GL draw calls and primitives drawn.
struct FrameStats {
    int draw_calls = 0;
    int instances = 0;
};

// One primitive to draw: a unit box, a cylinder (radius 0.5, 2 high, as an engine's
// primitive), or a sphere stretched into a capsule. `shape` is the sphere's radius and the
// half length of the capsule's straight part (boxes and cylinders: 1, 0).
struct PrimitiveInstance {
    glm::mat4 model{1.0f};
    Vec4 color{1};
    Vec2 shape{1, 0};
};

// The scene as primitives, gathered once per drawn frame, with the object's world transform:
// an object's solid colliders as their shapes (and its trigger volumes too when a visible
// Renderer says the volume is to be seen, as a lava sheet is), else its visible Renderer's
// mesh ("box", "sphere", "capsule", "cylinder", "plane") at the object's scale; coloured by
// the Renderer when it sets a colour, else by tag. UI objects (under a Canvas) and
// template prototypes are left out.
struct ScenePrimitives {
    std::vector<PrimitiveInstance> boxes;
    std::vector<PrimitiveInstance> spheres;  // spheres and capsules
    std::vector<PrimitiveInstance> cylinders;
    void clear() {
        boxes.clear();
        spheres.clear();
        cylinders.clear();
    }
};
void gather_primitives(const World& world, ScenePrimitives& out);
// Leaves out the primitives the eye is inside of.
void drop_around(ScenePrimitives& prims, Vec3 eye);
// The colour an object is drawn in when its Renderer gives none: by tag.
Vec4 tag_color(const std::string& tag);
// The sky behind the scene: lit by the sun (a Light's colour times intensity) and the ambient
// light, so a scene without a sun darkens with its ambient.
Vec3 sky_color(const Vec4& ambient, Vec3 sun);

// The main camera's view-projection for a viewport of this aspect (world to clip space, as
// the renderer draws); none without a camera.
std::optional<glm::mat4> camera_view_projection(const World& world, float aspect);

// Draws the scene graph with OpenGL 3.3 core, seen through the active camera (perspective,
// or orthographic with its size), lit by the first active Light (its forward is the light's
// direction, its colour times intensity) plus the ambient colour of the render settings,
// with a shadow map when that Light asks for shadows. Instanced: a pass is one draw call per
// primitive kind (box; sphere and capsule, near and far), however many objects the scene
// holds (a cylinder pass adds one). Objects out of view or under a pixel are left out before drawing. Needs a current
// GL context for its whole life.
class WorldRenderer {
public:
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Draws into the bound framebuffer, in the viewport (pixels, lower-left origin).
    void draw(Game& game, int x, int y, int width, int height);
    const FrameStats& stats() const { return stats_; }

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0, instances = 0;
        int index_count = 0;
        std::size_t capacity = 0;  // objects the instance store holds
    };
    void build_mesh(Mesh& m, const std::vector<float>& verts, const std::vector<unsigned>& idx);
    void upload(Mesh& m, const std::vector<PrimitiveInstance>& inst);
    void draw_mesh(unsigned program, const Mesh& m, std::size_t count);
    void ensure_shadow_map(int size);

    unsigned programs_[3] = {0, 0, 0};  // by shadow mode: none, hard, soft
    unsigned shadow_program_ = 0;
    unsigned shadow_fbo_ = 0, shadow_tex_ = 0;
    int shadow_size_ = 0;
    Mesh box_, sphere_, sphere_low_, cylinder_;
    ScenePrimitives prims_;
    std::vector<PrimitiveInstance> boxes_, near_spheres_, far_spheres_, cylinders_;  // what a frame draws
    FrameStats stats_;
};

}  // namespace kedai
