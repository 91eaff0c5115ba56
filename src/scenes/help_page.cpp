/*
 * Builds one panel that serves a whole series of help pages: a picture, a text under it and an Ok
 * button. The Tutorial component gets references to both widgets and the lists to fill them from;
 * "help_aim" and "help_1" are just the starting content.
 */
#include "scenes/help_page.h"

#include "scenes/ui_builders.h"
#include "ui/tutorial.h"

namespace hp {

Ref<GameObject> BuildHelpPage(Engine& e, Ref<GameObject> canvas) {
  Ref<GameObject> page = MakePanel(e, canvas, "Tutorial", "help_title", {460, 520});
  UiImage& picture = AddImage(e, page, "Picture", "help_aim", {0.5f, 0.5f}, {0, 70}, {256, 192});
  UiLabel& text = AddTermLabel(e, page, "Text", "help_1", {0.5f, 0.5f}, {0, -92}, 26, Color::Rgb(0x5a3a1a), 390);
  text.gameObject().GetComponent<UiRect>()->SetSize({390, 120});
  auto& help = page->AddComponent<Tutorial>();
  help.label = text.SelfRef<UiLabel>();
  help.picture = picture.SelfRef<UiImage>();
  // Pages in the order of the levels that bring them: 1 to 8, 11, 15, 17, 26, 41.
  help.pictures = {"help_aim",         "help_bank",       "help_bridge",      "ball_color", "bubble_centerball",
                   "help_swap",        "bubble_animal",   "bubble_centerball", "bubble_light",  "bubble_cloud",
                   "bubble_black_hole", "bubble_animal",  "bubble_centerball"};
  // Runs parallel to pictures, 13 entries each: index 8 pairs "help_11" with "bubble_light". A new
  // page needs an entry at the same index in both lists.
  help.labels = {"help_1", "help_2", "help_3", "help_4", "help_5", "help_6", "help_7",
                 "help_8", "help_11", "help_15", "help_17", "help_26", "help_41"};
  Ref<GameObject> pageRef = page;
  // Ok hides the page instead of destroying it, so it can be shown again.
  AddButton(e, page, "Ok", "ok", {0.5f, 0}, {0, 64}, [pageRef] {
    if (GameObject* p = pageRef.get()) p->SetActive(false);
  }, {180, 70});
  return page;
}

}  // namespace hp
