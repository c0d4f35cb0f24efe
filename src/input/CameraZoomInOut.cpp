/*
 * Zooms and pans the main camera from touches, the mouse and the scroll wheel. Each frame on_frame
 * picks pinch or pan, then applies the scroll axis; both zoom paths end in zoom(), which looks the
 * camera up again and clamps the size.
 */
#include "input/CameraZoomInOut.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/components/Rendering.h"

namespace kedai {

void CameraZoomInOut::on_start() { camera = Ref<Camera>(get_component<Camera>()); }

Camera* CameraZoomInOut::main_camera() const {
    // Looked up on each call, so a change of main camera takes effect at once; the camera on this
    // object is the fallback and may be null.
    if (Camera* m = Camera::main(world())) return m;
    return camera.get();
}

void CameraZoomInOut::on_frame() {
    Camera* main = main_camera();
    if (!main) return;
    const Input& in = input();
    const Vec2 screen = in.screen_size();
    // Depth 0 is enough for an orthographic view, whose half height does not depend on depth.
    auto world_under = [&](Vec2 p) { return main->screen_to_world_point(Vec3(p, 0), screen); };
    if (in.mouse_button_down(0)) touchStart = world_under(in.mouse_position());
    if (in.touch_count() == 2) {
        const Touch& a = in.touch(0);
        const Touch& b = in.touch(1);
        // Position minus delta is where each finger was before. Fingers going from 100 to 150
        // pixels apart give 0.5, so size 5 becomes 4.5.
        const float before = glm::length((a.position - a.delta) - (b.position - b.delta));
        const float now = glm::length(a.position - b.position);
        zoom((now - before) * 0.01f);
    } else if (in.mouse_button(0)) {
        // touchStart stays as it was at the press, since the point under the pointer is recomputed
        // from the camera's current position.
        const Vec3 direction = touchStart - world_under(in.mouse_position());
        main->object().translate(direction);
    }
    zoom(in.axis("Mouse ScrollWheel"));
}

void CameraZoomInOut::zoom(float increment) {
    Camera* main = main_camera();
    if (!main) return;
    // If the limits cross, zoomOutMin wins because it is applied last.
    main->orthographic_size = std::max(zoomOutMin, std::min(main->orthographic_size - increment, zoomOutMax));
}

void CameraZoomInOut::describe(TypeBuilder<CameraZoomInOut>& t) {
    t.field("touchStart", &CameraZoomInOut::touchStart)
        .field("zoomOutMin", &CameraZoomInOut::zoomOutMin)
        .field("zoomOutMax", &CameraZoomInOut::zoomOutMax)
        .field("camera", &CameraZoomInOut::camera);
}

}  // namespace kedai
