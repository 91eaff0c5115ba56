/*
 * Works out the camera's view in world units on each late update and resizes the sprite only when
 * that view differs from the one last covered.
 */
#include "platform/fill_view.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace hp {

void FillView::LateUpdate() {
  Engine& e = engine();
  const Camera* camera = e.mainCamera();
  const Vec2 screen = e.screenSize();
  if (!camera || screen.x <= 0 || screen.y <= 0 || pictureSize.x <= 0 || pictureSize.y <= 0) return;
  const float h = 2 * camera->orthographicSize();
  const Vec2 view{h * screen.x / screen.y, h};
  if (view.x == covered_.x && view.y == covered_.y) return;
  covered_ = view;
  // The larger ratio covers both axes, and the 1 keeps the picture from shrinking: a 10 by 20 view
  // gives max(1.25, 1.41, 1) = 1.41.
  const float k = std::max({view.x / pictureSize.x, view.y / pictureSize.y, 1.0f});
  if (SpriteRenderer* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->SetSize(pictureSize * k);
}

}  // namespace hp
