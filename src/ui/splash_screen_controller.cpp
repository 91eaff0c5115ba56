/*
 * Keeps the play button and the loading text from showing together: Start hides the text, applies
 * the language and only then shows the button, and ShowLoading swaps the two. Unset references are
 * skipped.
 */
#include "ui/splash_screen_controller.h"

#include "language/simple_language_select.h"
#include "platform/engine.h"

namespace hp {

void SplashScreenController::Start() {
  if (GameObject* g = loadingText.get()) g->SetActive(false);
  if (auto* select = gameObject().GetComponent<Quillon::SimpleLanguageSelect>()) select->SetLanguage();
  if (GameObject* g = playButton.get()) g->SetActive(true);
}

void SplashScreenController::ShowLoading() {
  if (GameObject* g = playButton.get()) g->SetActive(false);
  if (GameObject* g = loadingText.get()) g->SetActive(true);
}

}  // namespace hp
