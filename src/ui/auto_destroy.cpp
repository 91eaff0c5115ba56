/*
 * Enabling starts a timer whose callback deactivates the object without destroying it.
 */
#include "ui/auto_destroy.h"

#include "platform/engine.h"

namespace hp {

void AutoDestroy::OnEnable() {
  Invoke("Hide", kShownSeconds, [this] { Hide(); });
}

void AutoDestroy::Hide() { gameObject().SetActive(false); }

}  // namespace hp
