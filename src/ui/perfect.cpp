#include "ui/perfect.h"

#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/localization.h"
#include "play/main_script.h"

namespace hp {

void Perfect::OnEnable() {
  // Its draws come from the stream of the creatures: the praise changes nothing of play.
  mainscript* m = mainscript::Instance.get();
  if (!m) return;
  Random& random = m->creaturesRandom();
  if (!images.empty())
    if (UiImage* image = gameObject().GetComponent<UiImage>())
      image->SetSprite(images[std::size_t(random.Range(0, int(images.size())))]);
  // Any of the words may come, the last one too.
  if (UiLabel* text = perfectText.get(); text && !perfectTextCodes.empty())
    text->SetTerm(perfectTextCodes[std::size_t(random.Range(0, int(perfectTextCodes.size())))]);
  StartRoutine(PerfectAction());
}

Routine Perfect::PerfectAction() {
  co_await WaitForSeconds{kShownSeconds};
  gameObject().SetActive(false);
}

}  // namespace hp
