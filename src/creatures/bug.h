#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/template.h"
#include "platform/ref.h"

namespace hp {

// A bug that sits on one of the places under "Spiders" beside the field.
class Bug : public Component {
 public:
  Ref<GameObject> spiders;
  std::vector<std::string> textures;  // one picture per colour
  int color = 0;
  int score = 25;

  void ChangeColor(int i);
  // Brings a bug in from `from` to the first free place; nothing when all are taken.
  static void BringIn(Engine& engine, const Template& bugTemplate, Vec3 from, int value);
};

}  // namespace hp
