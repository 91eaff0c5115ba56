#pragma once
#include "platform/component.h"

namespace hp {

// Puts a map marker's number on one of its labels, read from the marker's name ("Level12"):
// "Number" sits on the marker and moves to its place on the badge; "NumberShadow" sits one
// object deeper and stays where the scene put it. Both draw on the numbers' sorting layer.
class MapLevelNumber : public Component {
 public:
  static constexpr const char* kSortingLayer = "New Layer 1";
  static constexpr int kSortingOrder = 3;
  void Start() override;
};

}  // namespace hp
