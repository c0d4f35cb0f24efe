/*
 * Draws the game world as lit boxes, spheres, capsules and cylinders into a rectangle of the
 * framebuffer that is bound. Each draw() gathers primitives from the objects, drops those around
 * the camera, culls and sorts the rest, uploads them as instance data and draws them, once into a
 * depth map when the light casts shadows and then in colour. Both passes read the same instance
 * buffers, so uploading comes before either. Meshes and shader programs are built once in the
 * constructor, while the shadow map is made on first need. The renderer needs a current GL context
 * from construction to destruction.
 */
#include "app/window/WorldRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

namespace kedai {

namespace {

// Shadow map texels a side, by shadow mode: a soft shadow's filtered lookups blur a coarser
// map, which also costs a quarter of the depth pass.
constexpr int kShadowSize[3] = {0, 1024, 512};

// Per-object data comes as instanced attributes (divisor 1): the model matrix's columns, the
// colour, the shape.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_side;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec2 i_shape;
uniform mat4 u_view_proj;
uniform mat4 u_light_proj;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_light_pos;
void main() {
    vec3 local = a_pos * i_shape.x + vec3(0.0, a_side * i_shape.y, 0.0);
    vec4 world = i_model * vec4(local, 1.0);
    v_normal = mat3(i_model) * a_normal;
    v_color = i_color;
    v_light_pos = u_light_proj * world;
    gl_Position = u_view_proj * world;
}
)";

// Compiled once per shadow mode (SHADOWS 0 none, 1 hard, 2 soft): a software rasterizer runs
// both sides of a branch on a uniform, so the unused lookups are left out of the source.
const char* kFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec4 v_light_pos;
uniform vec3 u_ambient;
uniform vec3 u_light_color;
uniform vec3 u_light_dir;
uniform sampler2DShadow u_shadow_map;
out vec4 frag;
// The map compares in the texture unit: one lookup per fragment, of the nearest texel for
// hard shadows, of the filtered 2x2 texels (their lit share) for soft ones; a software
// rasterizer pays for every extra lookup on every fragment.
float lit_fraction() {
#if SHADOWS == 0
    return 1.0;
#else
    vec3 p = v_light_pos.xyz / v_light_pos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    return texture(u_shadow_map, vec3(p.xy, p.z - 0.003));
#endif
}
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_light_dir), 0.0);
    // Light from the sky above and the ground below, so faces the sun misses still read.
    vec3 light = u_ambient * (0.8 + 0.2 * n.y) + u_light_color * diffuse * lit_fraction();
    frag = vec4(v_color.rgb * light, 1.0);
}
)";

// Must place vertices exactly as kVertex does, with the same attribute locations, because both
// read the same vertex arrays; otherwise shadows would part from their objects.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 2) in float a_side;
layout(location = 3) in mat4 i_model;
layout(location = 8) in vec2 i_shape;
uniform mat4 u_light_proj;
void main() {
    vec3 local = a_pos * i_shape.x + vec3(0.0, a_side * i_shape.y, 0.0);
    gl_Position = u_light_proj * i_model * vec4(local, 1.0);
}
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

unsigned compile(GLenum kind, const char* src) {
    const unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader: ") + log);
    }
    return s;
}

unsigned link(const char* vs, const char* fs) {
    const unsigned p = glCreateProgram();
    const unsigned v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader link: ") + log);
    }
    return p;
}

// Vertices: position, normal, side (which end of a capsule the vertex moves with).
void push_vertex(std::vector<float>& v, Vec3 p, Vec3 n, float side) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, side}); }

// A cube of side 1 around the origin. Each face has four vertices of its own, because a corner
// needs a different normal on each of the three faces it touches: 24 vertices and 36 indices in
// all.
void box_geometry(std::vector<float>& v, std::vector<unsigned>& idx) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Any axis not parallel to n will do; a parallel one would make the cross product zero.
        const Vec3 a = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 b = glm::cross(n, a);
        const auto base = static_cast<unsigned>(v.size() / 7);
        for (int i = 0; i < 4; ++i) {
            // Walks the corners as (-,-), (+,-), (+,+), (-,+), so the two triangles share the
            // diagonal from the first to the third. Since a x b is n, they wind counter-clockwise
            // seen from outside.
            const float s = (i == 1 || i == 2) ? 1.0f : -1.0f, t = i >= 2 ? 1.0f : -1.0f;
            push_vertex(v, (n + a * s + b * t) * 0.5f, n, 0);
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// A unit sphere whose upper and lower halves are separate rings joined at the equator, so a
// capsule is the same mesh with the halves pushed apart.
void sphere_geometry(std::vector<float>& v, std::vector<unsigned>& idx, int slices, int half_stacks) {
    std::vector<std::pair<float, float>> rings;  // latitude angle, side
    // With half_stacks 4 the upper rings lie at 90, 67.5, 45, 22.5 and 0 degrees; the next loop
    // repeats 0 with side -1 and goes on to -90, so the equator exists twice.
    for (int i = 0; i <= half_stacks; ++i) rings.emplace_back(glm::half_pi<float>() * (1.0f - float(i) / half_stacks), 1.0f);
    for (int i = 0; i <= half_stacks; ++i) rings.emplace_back(-glm::half_pi<float>() * float(i) / half_stacks, -1.0f);
    for (auto [lat, side] : rings)
        for (int s = 0; s <= slices; ++s) {
            // The column at s = slices repeats the first, so index a + 1 never has to wrap.
            const float lon = glm::two_pi<float>() * float(s) / slices;
            const Vec3 p(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            push_vertex(v, p, p, side);
        }
    const unsigned row = slices + 1;
    for (unsigned r = 0; r + 1 < rings.size(); ++r)
        for (unsigned s = 0; s < static_cast<unsigned>(slices); ++s) {
            // a and b are the same column on neighbouring rings. Between the two equator rings the
            // band has no height for a sphere and becomes the straight wall of a capsule.
            const unsigned a = r * row + s, b = a + row;
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

// A cylinder of radius 0.5 from y = -1 to 1, with its caps.
void cylinder_geometry(std::vector<float>& v, std::vector<unsigned>& idx, int slices) {
    // Vertices come in pairs, top at even and bottom at odd indices, with the first pair repeated
    // at the end to close the seam.
    for (int s = 0; s <= slices; ++s) {
        const float lon = glm::two_pi<float>() * float(s) / slices;
        const Vec3 n(std::sin(lon), 0, std::cos(lon));
        push_vertex(v, n * 0.5f + Vec3(0, 1, 0), n, 0);
        push_vertex(v, n * 0.5f - Vec3(0, 1, 0), n, 0);
    }
    for (unsigned s = 0; s < static_cast<unsigned>(slices); ++s) {
        const unsigned a = s * 2;
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    for (float y : {1.0f, -1.0f}) {
        const auto centre = static_cast<unsigned>(v.size() / 7);
        push_vertex(v, Vec3(0, y, 0), Vec3(0, y, 0), 0);
        for (int s = 0; s <= slices; ++s) {
            const float lon = glm::two_pi<float>() * float(s) / slices;
            push_vertex(v, Vec3(std::sin(lon) * 0.5f, y, std::cos(lon) * 0.5f), Vec3(0, y, 0), 0);
        }
        for (unsigned s = 0; s < static_cast<unsigned>(slices); ++s) {
            // The bottom cap is seen from below, so its order is reversed to keep the outward
            // winding.
            if (y > 0) idx.insert(idx.end(), {centre, centre + 1 + s, centre + 2 + s});
            else idx.insert(idx.end(), {centre, centre + 2 + s, centre + 1 + s});
        }
    }
}

glm::mat4 object_matrix(const Object& o) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    return glm::scale(m, o.lossy_scale());
}

bool under_canvas(const Object& o) {
    for (const Object* cur = &o; cur; cur = cur->parent())
        if (cur->get_component<Canvas>()) return true;
    return false;
}

// Turns a mesh name into a primitive, with center in the object's local space. In shape, x scales
// the mesh and y is how far each half moves along the y axis: a capsule of {0.5, 0.5} spans y from
// -1 to 1. A name not listed becomes a unit box.
void add_mesh(ScenePrimitives& out, const std::string& mesh, const glm::mat4& m, Vec4 color, Vec3 center) {
    const glm::mat4 at = glm::translate(m, center);
    if (mesh == "sphere") {
        out.spheres.push_back({at, color, {0.5f, 0}});
    } else if (mesh == "capsule") {
        out.spheres.push_back({at, color, {0.5f, 0.5f}});
    } else if (mesh == "cylinder") {
        out.cylinders.push_back({at, color, {1, 0}});
    } else if (mesh == "plane") {
        out.boxes.push_back({glm::scale(at, Vec3(10, 0.001f, 10)), color, {1, 0}});
    } else {
        out.boxes.push_back({at, color, {1, 0}});
    }
}

// A sphere around the primitive, in world units.
float cylinder_radius(const PrimitiveInstance& p) {
    // The lengths of the first three columns are the axis scales. At scale 1 the result is
    // sqrt(0.5 + 1) = 1.22, a little over the true 1.12. Cylinders carry the same {1, 0} shape as
    // boxes but are 2 high, so they need their own formula.
    const float sx = glm::length(Vec3(p.model[0])), sy = glm::length(Vec3(p.model[1])), sz = glm::length(Vec3(p.model[2]));
    return std::sqrt(0.25f * (sx * sx + sz * sz) + sy * sy);
}
float bounding_radius(const PrimitiveInstance& p) {
    const float sx = glm::length(Vec3(p.model[0])), sy = glm::length(Vec3(p.model[1])), sz = glm::length(Vec3(p.model[2]));
    if (p.shape.x == 1.0f && p.shape.y == 0.0f) return 0.5f * std::sqrt(sx * sx + sy * sy + sz * sz);  // a box
    // Uses the largest scale for all directions, so a stretched shape gets a generous radius: a
    // capsule of {0.5, 0.5} at scales 1, 2, 1 gives 2.
    return (p.shape.x + p.shape.y) * std::max({sx, sy, sz});
}

// The six planes of a view volume, normalised, from its view-projection matrix.
struct ViewVolume {
    glm::vec4 planes[6];
    explicit ViewVolume(const glm::mat4& m) {
        const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
            row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        // A point is visible when x, y and z all lie between -w and w in clip space; each sum or
        // difference of rows states one of these six limits as a plane.
        const glm::vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
        for (int i = 0; i < 6; ++i) {
            const float len = glm::length(Vec3(raw[i]));
            // A plane without a direction becomes one that rejects nothing: its dot product with
            // any point is 1.
            planes[i] = len > 0 ? raw[i] / len : glm::vec4(0, 0, 0, 1);
        }
    }
    // Whether a sphere at the primitive's centre reaches into the volume.
    bool reaches(const PrimitiveInstance& p, float radius) const {
        const glm::vec4 c(Vec3(p.model[3]), 1.0f);
        // Rejects only a sphere wholly outside one plane. One near a corner may pass though it is
        // out of view, which costs a draw but loses nothing.
        for (const glm::vec4& plane : planes)
            if (glm::dot(plane, c) < -radius) return false;
        return true;
    }
};

// The view moves the world opposite to the camera, undoes the camera's rotation and then mirrors
// z. The mirror reverses triangle winding, which is why draw() sets GL_CW. The camera object's own
// scale is left out.
void camera_matrices(const Camera& cam, float aspect, glm::mat4& view, glm::mat4& proj) {
    const Object& co = cam.object();
    view = glm::scale(glm::mat4(1.0f), Vec3(1, 1, -1)) * glm::mat4_cast(glm::inverse(co.rotation())) *
           glm::translate(glm::mat4(1.0f), -co.position());
    if (cam.orthographic) {
        const float s = cam.orthographic_size;
        proj = glm::ortho(-s * aspect, s * aspect, -s, s, 0.3f, 1000.0f);
    } else {
        proj = glm::perspective(glm::radians(cam.field_of_view), aspect, 0.1f, 1000.0f);
    }
}

}  // namespace

// Uses the same matrices as draw(), so points projected with it fall where the world is drawn,
// given the same aspect. Without a main camera it gives nullopt, while draw() falls back to a view
// of its own.
std::optional<glm::mat4> camera_view_projection(const World& world, float aspect) {
    Camera* cam = Camera::main(world);
    if (!cam) return std::nullopt;
    glm::mat4 view(1.0f), proj(1.0f);
    camera_matrices(*cam, aspect, view, proj);
    return proj * view;
}

Vec4 tag_color(const std::string& tag) {
    struct Entry {
        const char* tag;
        Vec4 color;
    };
    static const Entry table[] = {
        {"PLAYER", {0.20f, 0.45f, 0.95f, 1}},   {"TANAH", {0.36f, 0.62f, 0.28f, 1}},  {"TANAHANIM", {0.50f, 0.70f, 0.30f, 1}},
        {"ENEMY", {0.85f, 0.20f, 0.20f, 1}},    {"enemy", {0.85f, 0.20f, 0.20f, 1}},  {"CHECKPOINT", {0.95f, 0.80f, 0.15f, 1}},
        {"FINISH", {0.95f, 0.95f, 0.95f, 1}},   {"jurang", {0.25f, 0.15f, 0.10f, 1}}, {"NPCpembeli", {0.90f, 0.55f, 0.30f, 1}},
        {"NPCjalan", {0.75f, 0.50f, 0.80f, 1}}, {"kursi", {0.55f, 0.35f, 0.20f, 1}},  {"kursiduduk", {0.55f, 0.35f, 0.20f, 1}},
        {"meja", {0.65f, 0.45f, 0.25f, 1}},     {"bakso", {0.80f, 0.60f, 0.40f, 1}},
    };
    for (const auto& e : table)
        if (tag == e.tag) return e.color;
    return {0.72f, 0.72f, 0.72f, 1};
}

// The level is the mean of the ambient channels plus the mean of the sun's: 0.2 and 0.5 give 0.7,
// so the sky is 70% of full blue. The clamp keeps it from going black or above its base colour.
Vec3 sky_color(const Vec4& ambient, Vec3 sun) {
    const float level = (ambient.x + ambient.y + ambient.z + sun.x + sun.y + sun.z) / 3.0f;
    return Vec3(0.50f, 0.72f, 0.95f) * glm::clamp(level, 0.08f, 1.0f);
}

// Fills out afresh on each call. The shape comes from solid colliders if there are any, else from
// trigger colliders when a renderer is present, else from the renderer's mesh.
void gather_primitives(const World& world, ScenePrimitives& out) {
    out.clear();
    world.for_each_object([&](Object& o) {
        if (!o.active_in_hierarchy() || o.hidden() || o.get_component<RectTransform>()) return;
        Renderer* renderer = nullptr;
        bool has_shape = false, has_volume = false;
        for (auto& c : o.components()) {
            if (c->destroyed() || !c->enabled()) continue;
            // With several renderers the last one counts. A disabled component is skipped, so an
            // object with a disabled renderer and a solid collider is still drawn.
            if (auto* r = dynamic_cast<Renderer*>(c.get())) renderer = r;
            else if (auto* col = dynamic_cast<Collider*>(c.get())) (col->is_trigger ? has_volume : has_shape) = true;
        }
        // An invisible renderer hides its object; the sky is the backdrop, not an object.
        if (renderer && (!renderer->visible || renderer->material == "sky")) return;
        if (!renderer && !has_shape) return;
        if (under_canvas(o)) return;
        // A renderer on a trigger volume alone shows the volume (a lava sheet, a goal line).
        const bool volumes = !has_shape && has_volume && renderer;
        has_shape = has_shape || volumes;
        const glm::mat4 m = object_matrix(o);
        // An untagged part takes the colour of the nearest tagged object it belongs to.
        const Object* tagged = &o;
        while (tagged->compare_tag("Untagged") && tagged->parent()) tagged = tagged->parent();
        // White counts as no colour set and falls back to the tag colour.
        const Vec4 color = renderer && renderer->color != Vec4(1, 1, 1, 1) ? renderer->color : tag_color(tagged->tag());
        if (!has_shape) {
            add_mesh(out, renderer->mesh, m, color, Vec3(0));
            return;
        }
        // The solid colliders give the shape (our scenes size them, not the meshes).
        for (auto& c : o.components()) {
            if (c->destroyed() || !c->enabled()) continue;
            auto* col = dynamic_cast<Collider*>(c.get());
            // Picks triggers when volumes is set and solid colliders otherwise, never both kinds
            // for one object.
            if (!col || col->is_trigger != volumes) continue;
            const glm::mat4 at = glm::translate(m, col->center);
            if (auto* b = dynamic_cast<BoxCollider*>(col)) {
                out.boxes.push_back({glm::scale(at, b->size), color, {1, 0}});
            } else if (auto* s = dynamic_cast<SphereCollider*>(col)) {
                out.spheres.push_back({at, color, {s->radius, 0}});
            } else if (auto* cap = dynamic_cast<CapsuleCollider*>(col)) {
                // shape.y is half the straight part: height 2 and radius 0.5 give 1 - 0.5 = 0.5. A
                // height below the diameter gives 0, a plain sphere.
                out.spheres.push_back({at, color, {cap->radius, std::max(0.0f, cap->height * 0.5f - cap->radius)}});
            } else if (auto* mc = dynamic_cast<MeshCollider*>(col)) {
                add_mesh(out, mc->mesh, m, color, Vec3(0));
            }
        }
    });
}

void drop_around(ScenePrimitives& prims, Vec3 eye) {
    auto inside_box = [&](const PrimitiveInstance& p) {
        // Taking the eye into the primitive's own space turns a rotated, stretched box into the
        // unit cube, so three comparisons are enough.
        const Vec3 local = Vec3(glm::inverse(p.model) * glm::vec4(eye, 1.0f));
        return std::abs(local.x) < 0.5f && std::abs(local.y) < 0.5f && std::abs(local.z) < 0.5f;
    };
    auto inside_round = [&](const PrimitiveInstance& p) {
        const Vec3 centre(p.model[3]);
        const float scale =
            std::max({glm::length(Vec3(p.model[0])), glm::length(Vec3(p.model[1])), glm::length(Vec3(p.model[2]))});
        // Treats a capsule as a sphere around its whole length: radius 0.5 and half part 0.5 at
        // scale 1 drop it when the eye is within 1 unit of the centre.
        return glm::distance(centre, eye) < (p.shape.x + p.shape.y) * scale;
    };
    std::erase_if(prims.boxes, inside_box);
    std::erase_if(prims.cylinders, inside_box);
    std::erase_if(prims.spheres, inside_round);
}

WorldRenderer::WorldRenderer() {
    for (int mode = 0; mode < 3; ++mode) {
        // GLSL wants #version before anything else, so the define goes between it and the shared
        // source.
        const std::string fragment = "#version 330 core\n#define SHADOWS " + std::to_string(mode) + "\n" + kFragment;
        programs_[mode] = link(kVertex, fragment.c_str());
    }
    shadow_program_ = link(kShadowVertex, kShadowFragment);
    std::vector<float> v;
    std::vector<unsigned> idx;
    box_geometry(v, idx);
    build_mesh(box_, v, idx);
    // The geometry functions append and number from the current size, so both lists must be
    // emptied for each mesh.
    v.clear();
    idx.clear();
    sphere_geometry(v, idx, 12, 4);
    build_mesh(sphere_, v, idx);
    v.clear();
    idx.clear();
    sphere_geometry(v, idx, 6, 2);
    build_mesh(sphere_low_, v, idx);
    v.clear();
    idx.clear();
    cylinder_geometry(v, idx, 16);
    build_mesh(cylinder_, v, idx);
}

// Must run while the GL context is current. The shadow objects exist only if some light has cast
// shadows, hence the tests.
WorldRenderer::~WorldRenderer() {
    for (Mesh* m : {&box_, &sphere_, &sphere_low_, &cylinder_}) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
        glDeleteBuffers(1, &m->instances);
    }
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
    for (unsigned p : programs_) glDeleteProgram(p);
    glDeleteProgram(shadow_program_);
}

// Records the whole vertex layout in a vertex array, so draw_mesh() binds just that. The attribute
// locations must match those in kVertex and kShadowVertex.
void WorldRenderer::build_mesh(Mesh& m, const std::vector<float>& verts, const std::vector<unsigned>& idx) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glGenBuffers(1, &m.instances);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    const GLsizei stride = 7 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // The element buffer binding belongs to the vertex array, so this has to happen while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)), idx.data(), GL_STATIC_DRAW);
    m.index_count = static_cast<int>(idx.size());
    // Each attribute pointer captures the buffer bound at the time, so the instance buffer is
    // bound before locations 3 to 8 are set.
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const GLsizei istride = sizeof(PrimitiveInstance);
    for (int col = 0; col < 4; ++col) {
        glEnableVertexAttribArray(3 + col);
        // A mat4 input takes four locations, one per column; the offsets count from the start of
        // the struct, so model must stay its first member.
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(sizeof(Vec4) * col));
        glVertexAttribDivisor(3 + col, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(offsetof(PrimitiveInstance, color)));
    glVertexAttribDivisor(7, 1);
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(offsetof(PrimitiveInstance, shape)));
    glVertexAttribDivisor(8, 1);
    glBindVertexArray(0);
}

// Replaces the instance data in full. The buffer keeps its name when its store grows, so the
// vertex array stays valid.
void WorldRenderer::upload(Mesh& m, const std::vector<PrimitiveInstance>& inst) {
    if (inst.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // The store grows by doubling and is refilled frame after frame.
    if (inst.size() > m.capacity) {
        // Capacity counts instances: 100 of them take it from 64 to 128, and it never shrinks.
        m.capacity = std::max<std::size_t>(64, m.capacity);
        while (m.capacity < inst.size()) m.capacity *= 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity * sizeof(PrimitiveInstance)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(inst.size() * sizeof(PrimitiveInstance)), inst.data());
}

void WorldRenderer::draw_mesh(unsigned program, const Mesh& m, std::size_t count) {
    (void)program;
    if (count == 0) return;
    glBindVertexArray(m.vao);
    glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats_.draw_calls;
}

// Remakes the map when the light changes between hard and soft. A remake leaves framebuffer 0
// bound, so draw() saves the current binding before calling.
void WorldRenderer::ensure_shadow_map(int size) {
    if (shadow_fbo_ && shadow_size_ == size) return;
    if (shadow_fbo_) {
        glDeleteFramebuffers(1, &shadow_fbo_);
        glDeleteTextures(1, &shadow_tex_);
    }
    shadow_size_ = size;
    glGenTextures(1, &shadow_tex_);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Makes a lookup return the result of comparing depths, 1 where the fragment is no farther
    // from the light than the stored depth, as sampler2DShadow needs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadow_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WorldRenderer::draw(Game& game, int x, int y, int width, int height) {
    stats_ = {};
    World& world = game.world();
    gather_primitives(world, prims_);

    // The camera: its object's pose; our view space looks down -Z, the game's cameras down +Z.
    const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
    glm::mat4 view(1.0f), proj(1.0f);
    Vec3 eye(0, 5, -10), forward(0, -0.4f, 1);
    if (Camera* cam = Camera::main(world)) {
        const Object& co = cam->object();
        eye = co.position();
        forward = co.forward();
        camera_matrices(*cam, aspect, view, proj);
    } else {
        // No camera: look down on everything from the south, at 35 degrees.
        Vec3 lo(1e30f), hi(-1e30f);
        for (const auto* list : {&prims_.boxes, &prims_.spheres, &prims_.cylinders})
            for (const auto& p : *list) {
                lo = glm::min(lo, Vec3(p.model[3]));
                hi = glm::max(hi, Vec3(p.model[3]));
            }
        // With no primitives lo stays above hi, so the view centres on the origin with radius 5.
        const Vec3 centre = lo.x <= hi.x ? (lo + hi) * 0.5f : Vec3(0);
        const float radius = lo.x <= hi.x ? std::max(2.0f, glm::length(hi - lo) * 0.5f) : 5.0f;
        forward = glm::normalize(Vec3(0, -0.57f, 0.82f));
        eye = centre - forward * (radius * 1.1f);
        view = glm::scale(glm::mat4(1.0f), Vec3(1, 1, -1)) * glm::mat4_cast(glm::inverse(look_rotation(forward))) *
               glm::translate(glm::mat4(1.0f), -eye);
        proj = glm::perspective(glm::radians(60.0f), aspect, 0.1f, 1000.0f);
    }

    // A body the camera sits in (a first-person runner's own) would hide the whole view.
    drop_around(prims_, eye);

    // The light: the first active, enabled Light.
    Light* light = nullptr;
    world.for_each_object([&](Object& o) {
        if (light || !o.active_in_hierarchy() || o.hidden()) return;
        if (auto* l = o.get_component<Light>(); l && l->enabled()) light = l;
    });
    Vec3 light_dir(0, -1, 0), light_color(0);
    int shadows = 0;
    if (light) {
        light_dir = glm::normalize(light->object().forward());
        light_color = Vec3(light->color) * light->intensity;
        shadows = light->shadows == "hard" ? 1 : light->shadows == "soft" ? 2 : 0;
    }
    // The map covers 60 by 60 units around a point 12 ahead of the eye. Shadows beyond it are not
    // drawn, since lit_fraction() returns 1 there.
    const Vec3 focus = eye + glm::normalize(forward) * 12.0f;
    // lookAt() breaks down when up is parallel to the view direction, so a light from straight
    // overhead uses z.
    const Vec3 up = std::abs(light_dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const glm::mat4 light_proj =
        glm::ortho(-30.0f, 30.0f, -30.0f, 30.0f, 0.1f, 200.0f) * glm::lookAt(focus - light_dir * 80.0f, focus, up);

    // What the camera sees (with a margin for shadow casters just outside), nearest first so
    // hidden fragments fail the depth test before they are shaded; small far spheres take the
    // coarse mesh.
    const glm::mat4 view_proj = proj * view;
    const float margin = shadows ? 3.0f : 0.0f;
    const ViewVolume volume(view_proj);
    boxes_.clear();
    near_spheres_.clear();
    far_spheres_.clear();
    cylinders_.clear();
    // The radius on screen, in pixels; below one pixel an object is left out, as an engine's
    // detail culling does.
    auto pixels = [&](const PrimitiveInstance& p, float r) {
        // w is the depth along the view in perspective, and 1 in an orthographic view. The floor
        // of 0.01 makes objects level with or behind the eye count as large, and avoids dividing
        // by zero or less.
        const float w = std::max(0.01f, (view_proj * glm::vec4(Vec3(p.model[3]), 1.0f)).w);
        // proj[1][1] is 1.73 at 60 degrees, so in a view 540 pixels high a radius of 1 at depth
        // 100 is 1.73 * 270 / 100 = 4.7 pixels: kept, and a sphere takes the coarse mesh.
        return r * proj[1][1] * float(height) * 0.5f / w;
    };
    for (const auto& p : prims_.boxes) {
        const float r = bounding_radius(p);
        if (volume.reaches(p, r + margin) && pixels(p, r) >= 1.0f) boxes_.push_back(p);
    }
    for (const auto& p : prims_.cylinders) {
        const float r = cylinder_radius(p);
        if (volume.reaches(p, r + margin) && pixels(p, r) >= 1.0f) cylinders_.push_back(p);
    }
    for (const auto& p : prims_.spheres) {
        const float r = bounding_radius(p);
        if (!volume.reaches(p, r + margin)) continue;
        const float px = pixels(p, r);
        if (px >= 1.0f) (px < 12.0f ? far_spheres_ : near_spheres_).push_back(p);
    }
    for (auto* list : {&boxes_, &near_spheres_, &far_spheres_, &cylinders_})
        std::sort(list->begin(), list->end(), [&](const PrimitiveInstance& a, const PrimitiveInstance& b) {
            return glm::distance2(Vec3(a.model[3]), eye) < glm::distance2(Vec3(b.model[3]), eye);
        });
    stats_.instances = static_cast<int>(boxes_.size() + near_spheres_.size() + far_spheres_.size() + cylinders_.size());

    upload(box_, boxes_);
    upload(sphere_, near_spheres_);
    upload(sphere_low_, far_spheres_);
    upload(cylinder_, cylinders_);

    glEnable(GL_DEPTH_TEST);
    // The game's world is left-handed: after the view's mirror, outward faces wind clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    if (shadows) {
        // The caller may be drawing into a framebuffer of its own, as render() does, so the
        // binding is saved and restored after the pass.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        ensure_shadow_map(kShadowSize[shadows]);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glViewport(0, 0, shadow_size_, shadow_size_);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(shadow_program_);
        glUniformMatrix4fv(glGetUniformLocation(shadow_program_, "u_light_proj"), 1, GL_FALSE, glm::value_ptr(light_proj));
        // light_proj has no mirror, so under GL_CW this pass culls the faces toward the light and
        // stores the depth of the far sides.
        draw_mesh(shadow_program_, box_, boxes_.size());
        draw_mesh(shadow_program_, sphere_, near_spheres_.size());
        draw_mesh(shadow_program_, sphere_low_, far_spheres_.size());
        draw_mesh(shadow_program_, cylinder_, cylinders_.size());
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }

    glViewport(x, y, width, height);
    // glClear() ignores the viewport; only the scissor keeps it inside the rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    const Vec3 sky = sky_color(game.render_settings().ambient_light, light_color);
    glClearColor(sky.x, sky.y, sky.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const unsigned program = programs_[shadows];
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniformMatrix4fv(glGetUniformLocation(program, "u_light_proj"), 1, GL_FALSE, glm::value_ptr(light_proj));
    const Vec4 amb = game.render_settings().ambient_light;
    glUniform3f(glGetUniformLocation(program, "u_ambient"), amb.x, amb.y, amb.z);
    glUniform3fv(glGetUniformLocation(program, "u_light_color"), 1, glm::value_ptr(light_color));
    glUniform3fv(glGetUniformLocation(program, "u_light_dir"), 1, glm::value_ptr(light_dir));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadow_tex_ : 0);
    if (shadows) {
        const GLint filter = shadows == 2 ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    glUniform1i(glGetUniformLocation(program, "u_shadow_map"), 0);
    draw_mesh(program, box_, boxes_.size());
    draw_mesh(program, sphere_, near_spheres_.size());
    draw_mesh(program, sphere_low_, far_spheres_.size());
    draw_mesh(program, cylinder_, cylinders_.size());
    glBindVertexArray(0);
    // Leaves the depth test and culling off and the winding at GL's default, so none of it leaks
    // into what is drawn next.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

}  // namespace kedai
