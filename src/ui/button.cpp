/*
 * Routes the control's press to OnPress, which ignores other object names and other game states.
 */
#include "ui/button.h"

#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace hp {

void Button::Start() {
  if (UiButton* b = gameObject().GetComponent<UiButton>())
    b->onPress = [self = SelfRef<Button>()] {
      // The handler holds a reference, so a press after the component is gone does nothing.
      if (Button* me = self.get()) me->OnPress();
    };
}

void Button::OnPress() {
  if (gameObject().name() != "Change" || GamePlay::GameStatus() != GameState::Playing) return;
  if (mainscript* m = mainscript::Instance.get()) m->ChangeBoost();
}

}  // namespace hp
