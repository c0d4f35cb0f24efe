#pragma once
#include "engine/Component.h"

namespace kedai {

class Camera;
template <class T> class TypeBuilder;

// Pinch and scroll zoom of the main orthographic camera, held to zoomOutMin..zoomOutMax,
// and one-finger panning that keeps the touched world point under the finger.
class CameraZoomInOut : public Component {
public:
    Vec3 touchStart{0};
    float zoomOutMin = 1;
    float zoomOutMax = 8;
    Ref<Camera> camera;

    void on_start() override;
    void on_frame() override;
    // Orthographic size = current size - increment, held to the limits.
    void zoom(float increment);
    static void describe(TypeBuilder<CameraZoomInOut>& t);

private:
    Camera* main_camera() const;
};

}  // namespace kedai
