#pragma once
#include <array>
#include <vector>

#include "level/level_data.h"
#include "level/level_types.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/template.h"
#include "platform/ref.h"

namespace hp {

// Builds the playing field from the level file: the grid of cells, the bubbles on it,
// the opening scroll; supplies new bubbles, rows and cells during play.
class creatorBall : public Component {
 public:
  static constexpr int columns = 11;
  static constexpr int rows = 70;

  static Ref<creatorBall> Instance;

  Template ball_hd, bug_hd, thePrefab;
  Template ball, bug;
  int lastRow = 0;
  float offsetStep = 0.33f;
  Ref<GameObject> Meshes;  // the bubble container "-Ball"
  // The HUD strip across the top of the screen; the scroll keeps the top row below it.
  Ref<GameObject> hudStrip;
  std::vector<Ref<GameObject>> squares;
  const std::array<int, 770>* map = nullptr;
  LevelFileFields fields;  // maxCols, maxRows, limitType of the file read last

  void Start() override;

  // Reads the level given by the stored "OpenLevel"; when that file cannot be read, the
  // first level that can, with a warning, and stores that level as the open one. False
  // when no level reads.
  bool LoadLevel();
  // False, with a warning, when the level file is missing or malformed; the settings stay
  // as they were.
  bool LoadDataFromLocal(int level);
  bool ProcessGameDataFromString(const std::string& text, int level);

  void createMesh();
  void AddMesh();
  void LoadMap(const std::array<int, 770>& levelMap);
  GameObject* createBall(Vec3 position, BallColor color = BallColor::random, bool newball = false, int row = 1);
  // A bubble of no colour, tagged "animal": a target to rescue in Animals levels.
  GameObject* createAnimal(Vec3 position, int row);
  // A bubble of a letter token's kind (animal, light, cloud, black hole) in the cell at position.
  GameObject* createSpecial(Vec3 position, int mapValue, int row);
  void createRow(int j);
  GameObject* GetSquare(int row, int col) const;
  void EnableGridColliders();
  void OffGridColliders();
  void MoveLevelDown();
  void CreateBug(Vec3 position, int value = 1);
  void ShowBugs();

  Routine getBallsForMesh();
  Routine MoveUpDownCor(bool inGame);

 private:
  GameObject* MeshesRoot() const;  // "-Meshes"
  // How far the top row's upper edge stands above the HUD strip's lower edge, in world
  // units; 0 or less when the row shows in full (and when there is no strip).
  float TopRowUnderHud() const;
  // Rounded levels: moves the builder so that the hub's cell lies on the wheel's pivot.
  void CentreGridOnHub();
  // Cell (row j, column i) of a grid whose cell (0, 0) is at origin.
  Vec3 CellPosition(Vec3 origin, Vec3 spacing, int j, int i) const;
  Ref<GameObject> NewCell(int j, int i, bool worldPosition);
  // Reads a level quietly; the reason in refusal when it cannot be read.
  bool ReadLevel(int level, std::string* refusal);
  int cellsMade_ = 0;
  void SetGridColliders(bool on);
};

}  // namespace hp
