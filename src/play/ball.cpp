#include "play/ball.h"

#include "level/grid.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

void ball::PushBallAFterWin() {
  if (BoxCollider2D* box = gameObject().GetComponent<BoxCollider2D>()) {
    box->offset = {0, 0};
    box->size = {0.5f, 0.5f};
    box->Refresh();
  }
  setTarget = true;
  // The flight itself belongs to the shot; the bubble is sent up and released shortly after.
  if (Rigidbody2D* body = gameObject().GetComponent<Rigidbody2D>()) body->SetVelocity({0, 12});
  Invoke("StartFall", 0.4f, [this] { StartFall(); });
}

}  // namespace hp
