#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

// The splash screen: chooses the language when it starts and shows its play control; the
// control swaps itself for the loading text.
class SplashScreenController : public Component {
 public:
  Ref<GameObject> playButton;
  Ref<GameObject> loadingText;
  void Start() override;
  void ShowLoading();
};

}  // namespace hp
