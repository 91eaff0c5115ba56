#include "scenes/map_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "language/simple_language_select.h"
#include "level/level_data.h"
#include "level/level_keys.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/level_map.h"
#include "platform/render.h"
#include "platform/text_input.h"
#include "platform/ui.h"
#include "progress/init_script.h"
#include "progress/level_counter.h"
#include "progress/lifes_add_counter.h"
#include "progress/map_level_number.h"
#include "scenes/project.h"
#include "scenes/ads_setup.h"
#include "scenes/shop_menus.h"
#include "scenes/scene_basics.h"
#include "scenes/ui_builders.h"
#include "ui/animation_manager.h"
#include "ui/camera_size.h"
#include "ui/counter.h"
#include "ui/target_icon.h"
#include "ui/sound_base.h"

namespace hp {

namespace {

// The road winds across the middle of a map 8 units wide, which every screen shows whole.
constexpr float kMapWidth = 8;
constexpr float kFirstLevelY = 2.6f, kLevelStep = 1.9f;
constexpr float kRoadSwing = 2.2f, kRoadTurn = 0.8f;  // how far and how often it winds
constexpr float kTopMargin = 4.6f;  // above the last level, clear of the top bar
// A marker's badge sits above the road point the marker stands on; its number is centred
// on the badge.
constexpr Vec3 kBadge{-0.08f, 0.3f, 0};
constexpr Vec2 kMarkerSize{1.3f, 1.5f};
constexpr float kNumberHeight = 0.46f;
constexpr int kLevelsPerZone = 10;
// Ground tiles: seamless, opaque (the software renderer copies them without blending), as
// wide as the map and about half as tall, so their picture is made quickly; side by side well
// past the sides for wide screens. A zone is five rows of them, so no tile reaches into the
// next zone and a screen shows the tiles of at most two zones: two tints of one picture, each
// copied once. Each is drawn a little larger than its step, so rounding never leaves a
// hairline between two.
constexpr Vec2 kTile{8, kLevelStep * kLevelsPerZone / 5};
constexpr float kTileOverlap = 0.06f;
constexpr int kTileColumns = 5;
constexpr float kGroundHalfWidth = kTile.x * kTileColumns * 0.5f;
// The most markers a map is built with, so a folder of stray files cannot stall the start.
constexpr int kMostLevels = 9999;

// One stretch of land: its ground tint and what grows there.
struct Zone {
  Color ground;
  std::vector<const char*> plants;  // beside the road, each as likely
  const char* hedge;                // the row that closes the zone above
};

const std::vector<Zone>& Zones() {
  static const std::vector<Zone> zones{
      {Color::Rgb(0x93d86a), {"map_tree", "map_bush", "map_flowers", "map_tree", "map_flowers"}, "map_bush"},
      {Color::Rgb(0xc4dc6e), {"map_flowers", "map_bush", "map_pond", "map_rock", "map_flowers"}, "map_tree"},
      {Color::Rgb(0xe6b96a), {"map_tree_autumn", "map_rock", "map_bush", "map_tree_autumn"}, "map_tree_autumn"},
      {Color::Rgb(0xd6e6f2), {"map_pine_snow", "map_pine", "map_rock", "map_pine_snow"}, "map_pine_snow"},
  };
  return zones;
}

const Zone& ZoneOfLevel(int level) {
  const auto& zones = Zones();
  return zones[std::size_t(std::max(0, level - 1) / kLevelsPerZone) % zones.size()];
}

Vec2 PlantSize(const std::string& sprite) {
  if (sprite == "map_tree" || sprite == "map_tree_autumn") return {1.3f, 1.56f};
  if (sprite == "map_pine" || sprite == "map_pine_snow") return {1.0f, 1.5f};
  if (sprite == "map_bush") return {1.0f, 0.7f};
  if (sprite == "map_flowers") return {0.7f, 0.52f};
  if (sprite == "map_rock") return {0.8f, 0.53f};
  if (sprite == "map_pond") return {1.8f, 1.0f};
  return {1, 1};
}

// The same scattering on every run, without touching the game's random numbers.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float Fraction(std::uint32_t h) { return float(h & 0xffffffU) / float(0x1000000); }

// The road: a smooth curve through every marker, from below the first to above the last.
std::vector<Vec3> RoadPoints(int levels) {
  std::vector<Vec2> through;
  through.push_back({MapLevelPosition(1).x, -3});
  for (int n = 1; n <= levels; ++n) through.push_back(MapLevelPosition(n));
  const Vec2 last = MapLevelPosition(std::max(levels, 1));
  through.push_back({last.x, last.y + 1.6f});
  std::vector<Vec3> out;
  constexpr int kSteps = 8;
  for (std::size_t i = 0; i + 1 < through.size(); ++i) {
    const Vec2 p0 = through[i == 0 ? 0 : i - 1], p1 = through[i], p2 = through[i + 1];
    const Vec2 p3 = through[std::min(i + 2, through.size() - 1)];
    for (int s = 0; s < kSteps; ++s) {
      const float t = float(s) / kSteps, t2 = t * t, t3 = t2 * t;
      const Vec2 p = 0.5f * ((2 * p1) + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                             (3 * p1 - p0 - 3 * p2 + p3) * t3);
      out.push_back({p.x, p.y, 0});
    }
  }
  out.push_back({through.back().x, through.back().y, 0});
  return out;
}

bool ClearOf(Vec2 at, float room, const std::vector<Vec3>& road, int levels) {
  for (const Vec3& p : road)
    if (std::abs(p.y - at.y) < 2 && Distance(p.xy(), at) < room) return false;
  const int near = int(std::lround((at.y - kFirstLevelY) / kLevelStep)) + 1;
  for (int n = std::max(1, near - 1); n <= std::min(levels, near + 1); ++n)
    if (Distance(MapLevelPosition(n) + kBadge.xy(), at) < room + 0.45f) return false;
  return true;
}

Ref<GameObject> MakeSprite(Engine& e, Ref<GameObject> parent, std::string name, std::string sprite, Vec3 at,
                           Vec2 size, const char* layer, int order) {
  Ref<GameObject> g = e.CreateObject(std::move(name), parent);
  g->SetLocalPosition(at);
  auto& s = g->AddComponent<SpriteRenderer>();
  s.SetSprite(std::move(sprite));
  s.SetSize(size);
  s.SetSortingLayer(layer);
  s.SetSortingOrder(order);
  return g;
}

// Ground, hedges between the zones, and plants along the road.
void BuildLand(Engine& e, int levels, float top, const std::vector<Vec3>& road) {
  Ref<GameObject> land = e.CreateObject("Land");
  // Zone z runs from the middle between its first level and the one before it.
  const int zoneCount = std::max(1, (levels + kLevelsPerZone - 1) / kLevelsPerZone);
  // The first zone reaches down past the map's bottom by whole rows.
  auto zoneStart = [](int z) {
    return kFirstLevelY + kLevelStep * (float(z * kLevelsPerZone) - 0.5f) - (z ? 0 : kTile.y);
  };
  for (int z = 0; z < zoneCount; ++z) {
    const Zone& zone = ZoneOfLevel(z * kLevelsPerZone + 1);
    const float from = zoneStart(z), to = z + 1 == zoneCount ? top + kTile.y : zoneStart(z + 1);
    // Tiles that run past the zone's end are covered by the next zone's, made after them.
    const int rows = int(std::lround((to - from) / kTile.y + 0.49f));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kTileColumns; ++c) {
        const float x = (float(c) - float(kTileColumns - 1) * 0.5f) * kTile.x;
        const float y = from + kTile.y * (float(r) + 0.5f);
        Ref<GameObject> tile = MakeSprite(e, land, "Ground", "map_ground", {x, y, 0},
                                          kTile + Vec2{kTileOverlap, kTileOverlap}, "Background", 0);
        tile->GetComponent<SpriteRenderer>()->SetColor(zone.ground);
      }
  }

  struct Placed {
    std::string sprite;
    Vec2 at;
    float scale;
    float reach() const {
      const Vec2 size = PlantSize(sprite) * scale;
      return std::max(size.x, size.y) * 0.5f;
    }
  };
  std::vector<Placed> plants;
  // Plants may touch, as in a copse, but never stand on one another.
  auto roomy = [&plants](const Placed& p) {
    return std::none_of(plants.begin(), plants.end(), [&p](const Placed& other) {
      return std::abs(other.at.y - p.at.y) < 3 && Distance(other.at, p.at) < 0.6f * (other.reach() + p.reach());
    });
  };
  // A hedge closes each zone, with a gap where the road goes through.
  for (int z = 1; z < zoneCount; ++z) {
    const Zone& below = ZoneOfLevel((z - 1) * kLevelsPerZone + 1);
    const float y = zoneStart(z);
    for (float x = -kGroundHalfWidth; x <= kGroundHalfWidth; x += 0.75f) {
      const std::uint32_t h = Hash(std::uint32_t(z * 1000 + int(x * 4) + 50000));
      const Vec2 at{x + (Fraction(h) - 0.5f) * 0.2f, y + (Fraction(h >> 3) - 0.5f) * 0.25f};
      if (!ClearOf(at, 0.85f, road, levels)) continue;
      plants.push_back({(h & 1) ? below.hedge : "map_bush", at, (h >> 7) & 1 ? 1.1f : 0.9f});
    }
  }
  // Plants on both sides: many near the road, fewer far out where only wide screens look.
  int row = 0;
  for (float y = 0.4f; y < top; y += 0.72f, ++row) {
    float roadX = 0;
    for (const Vec3& p : road)
      if (std::abs(p.y - y) < 0.2f) roadX = p.x;
    for (int k = 0; k < 6; ++k) {
      const std::uint32_t h = Hash(std::uint32_t(row * 16 + k));
      if (Fraction(h) < (k < 2 ? 0.3f : 0.55f)) continue;
      const float side = (k % 2) ? 1.0f : -1.0f;
      const float out = k < 2 ? 1.3f + 2.4f * Fraction(h >> 5) : 4.4f + 9 * Fraction(h >> 5);
      const Vec2 at{roadX + side * out, y + (Fraction(h >> 11) - 0.5f) * 0.5f};
      if (k < 2 && std::abs(at.x) > kMapWidth * 0.5f - 0.35f) continue;
      const int level = int((at.y - kFirstLevelY) / kLevelStep + 1.5f);
      const auto& kinds = ZoneOfLevel(std::clamp(level, 1, std::max(levels, 1))).plants;
      const char* sprite = kinds[(h >> 17) % kinds.size()];
      // Two sizes of each plant: each picture is made, and copied to its size, at most twice.
      const float scale = (h >> 9) & 1 ? 1.1f : 0.9f;
      const Vec2 size = PlantSize(sprite) * scale;
      if (!ClearOf(at, std::max(size.x, size.y) * 0.5f + 0.35f, road, levels)) continue;
      const Placed plant{sprite, at, scale};
      if (roomy(plant)) plants.push_back(plant);
    }
  }
  // Farther up is farther back: drawn first.
  std::stable_sort(plants.begin(), plants.end(), [](const Placed& a, const Placed& b) { return a.at.y > b.at.y; });
  Ref<GameObject> flora = e.CreateObject("Plants", land);
  for (const Placed& p : plants)
    MakeSprite(e, flora, p.sprite, p.sprite, {p.at.x, p.at.y, 0}, PlantSize(p.sprite) * p.scale, "Background", 5);

  // A sandy road with a darker rim.
  auto line = [&](const char* name, Ref<GameObject> parent, float width, Color color, int order) {
    Ref<GameObject> g = e.CreateObject(name, parent);
    auto& l = g->AddComponent<LineRenderer>();
    l.SetPositions(road);
    l.SetWidth(width);
    l.SetColor(color);
    l.SetSortingLayer("Background");
    l.SetSortingOrder(order);
    return g;
  };
  Ref<GameObject> rim = line("Road", land, 0.66f, Color::Rgb(0xa8773f), 3);
  line("Sand", rim, 0.48f, Color::Rgb(0xf1dca4), 4);
}

LevelMap::Marker MakeMarker(Engine& e, Ref<GameObject> parent, int n) {
  const Vec2 at = MapLevelPosition(n);
  Ref<GameObject> marker =
      MakeSprite(e, parent, "Level" + std::to_string(n), "map_marker", {at.x, at.y, 0}, kMarkerSize, "Default", 0);
  // The shadow first: the numbers share a sorting layer and order, so it draws beneath.
  Ref<GameObject> shadowHolder = e.CreateObject("Shadow", marker);
  shadowHolder->SetLocalPosition(kBadge + Vec3{0.035f, -0.04f, 0});
  Ref<GameObject> shadow = e.CreateObject("NumberShadow", shadowHolder);
  // The numbers are in the scene already, so the first frame shows them; MapLevelNumber
  // reads them back from the marker's name.
  const std::string text = std::to_string(n);
  auto& shadowText = shadow->AddComponent<TextMesh>();
  shadowText.SetText(text);
  shadowText.SetSortingLayer(MapLevelNumber::kSortingLayer);
  shadowText.SetSortingOrder(MapLevelNumber::kSortingOrder);
  shadowText.SetHeight(kNumberHeight);
  shadowText.SetOutline(false);
  shadowText.SetColor(Color::Rgb(0x0b1f45, 0.7f));
  shadow->AddComponent<MapLevelNumber>();
  Ref<GameObject> number = e.CreateObject("Number", marker);
  number->SetLocalPosition(kBadge);
  auto& numberText = number->AddComponent<TextMesh>();
  numberText.SetText(text);
  numberText.SetSortingLayer(MapLevelNumber::kSortingLayer);
  numberText.SetSortingOrder(MapLevelNumber::kSortingOrder);
  numberText.SetHeight(kNumberHeight);
  number->AddComponent<MapLevelNumber>();

  LevelMap::Marker m;
  m.number = n;
  m.object = marker;
  // Three stars in an arc over the badge, the middle one higher and larger.
  const Vec3 starAt[3] = {{-0.38f, 0.5f, 0}, {0, 0.62f, 0}, {0.38f, 0.5f, 0}};
  for (int i = 0; i < 3; ++i) {
    const float side = i == 1 ? 0.42f : 0.34f;
    Ref<GameObject> star = MakeSprite(e, marker, "Star" + std::to_string(i + 1), "map_star_slot",
                                      kBadge + starAt[i] + Vec3{0, 0.05f, 0}, {side, side}, "Default", 1);
    m.stars[std::size_t(i)] = star->GetComponent<SpriteRenderer>()->SelfRef<SpriteRenderer>();
  }
  m.lock = MakeSprite(e, marker, "Lock", "lock", kBadge + Vec3{0.3f, -0.3f, 0}, {0.46f, 0.46f}, "Default", 2);
  return m;
}

// The lives and gems readouts at the screen's top, each on a dark pill that takes the pointer.
void BuildTopBar(Engine& e, Ref<GameObject> canvas) {
  auto pill = [&](const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    Ref<GameObject> g = MakeUiRect(e, canvas, name, anchor, position, size);
    g->GetComponent<UiRect>()->screenAnchored = true;
    auto& back = g->AddComponent<UiImage>();
    back.SetSprite("panel");
    back.SetColor(Color::Rgb(0x1a1f3a, 0.8f));
    return g;
  };
  auto counter = [&](Ref<GameObject> parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    UiLabel& label = AddLabel(e, parent, name, "", anchor, position, 30);
    label.gameObject().GetComponent<UiRect>()->SetSize(size);
    label.gameObject().AddComponent<Counter>();
  };
  Ref<GameObject> lifes = pill("LifesBar", {0, 1}, {128, -52}, {232, 76});
  AddImage(e, lifes, "Heart", "heart", {0, 0.5f}, {44, 0}, {66, 66});
  counter(lifes, "Lifes", {0, 0.5f}, {44, 2}, {60, 40});
  AddTermLabel(e, lifes, "Timer", "FULL", {0, 0.5f}, {144, 0}, 30, Color::White(), 130)
      .gameObject()
      .AddComponent<LIFESAddCounter>();

  Ref<GameObject> gems = pill("GemsBar", {1, 1}, {-104, -52}, {184, 76});
  AddImage(e, gems, "Gem", "gem", {1, 0.5f}, {-42, 0}, {60, 60});
  counter(gems, "Gems", {0, 0.5f}, {62, 0}, {104, 44});

  // The readouts open their shops.
  AnimationManager* holder = canvas->GetComponent<AnimationManager>();
  if (!holder) return;
  gems->AddComponent<UiButton>().onClick = [h = holder->SelfRef<AnimationManager>()] {
    if (AnimationManager* a = h.get()) a->BuyGems();
  };
  lifes->AddComponent<UiButton>().onClick = [h = holder->SelfRef<AnimationManager>()] {
    if (AnimationManager* a = h.get()) a->BuyLifeShop();
  };
}

// The pre-level menu: the level's number, best stars and goal, start and close, over the
// shade that takes every press while it is up, so the map under it is out of reach.
void BuildMenuPlay(Engine& e, Ref<GameObject> canvas) {
  const Vec2 size{460, 560};
  Ref<GameObject> menu = MakePanel(e, canvas, "MenuPlay", "level", size);
  menu->GetComponent<UiRect>()->SetPosition({0, 20});
  auto& manager = menu->AddComponent<AnimationManager>();
  Ref<AnimationManager> menus = manager.SelfRef<AnimationManager>();
  if (AppearAnimation* appear = menu->GetComponent<AppearAnimation>())
    appear->onFinished = [menus] {
      if (AnimationManager* m = menus.get()) m->OnFinished();
    };
  // The contents, where the menus look them up: "Image/…".
  Ref<GameObject> image = MakeUiRect(e, menu, "Image", {0.5f, 0.5f}, {0, 0}, size);
  image->GetComponent<UiRect>()->raycastTarget = false;
  const Color ink = Color::Rgb(0x5a3a1a);
  AddLabel(e, image, "Level", "", {0.5f, 1}, {0, -114}, 64, ink).gameObject().AddComponent<Counter>();

  const Vec2 starAt[3] = {{-104, -196}, {0, -184}, {104, -196}};
  for (int i = 0; i < 3; ++i) {
    const float side = i == 1 ? 96.0f : 80.0f;
    AddImage(e, image, "Star" + std::to_string(i + 1), "star_on", {0.5f, 1}, starAt[i], {side, side})
        .gameObject()
        .SetActive(false);
  }
  AddImage(e, image, "Goal", "target_star", {0.5f, 0.5f}, {0, -30}, {104, 104})
      .gameObject()
      .AddComponent<TargetIcon>()
      .targets = {"target_star", "bubble_centerball", "bubble_animal"};
  UiLabel& goal = AddLabel(e, image, "TargetDescription", "", {0.5f, 0.5f}, {0, -114}, 32, ink);
  goal.gameObject().GetComponent<UiRect>()->SetSize({390, 46});
  goal.gameObject().AddComponent<Counter>();

  AddButton(e, image, "Play", "play", {0.5f, 0}, {0, 72}, [menus] {
    if (AnimationManager* m = menus.get()) m->Play();
  }, {250, 90});
  Ref<GameObject> close = MakeUiRect(e, image, "Close", {1, 1}, {-30, -30}, {64, 64});
  close->AddComponent<UiImage>().SetSprite("button_red");
  AddLabel(e, close, "Icon", "X", {0.5f, 0.5f}, {0, 0}, 34).gameObject().GetComponent<UiRect>()->SetSize({60, 60});
  close->AddComponent<UiButton>().onClick = [menus] {
    if (AnimationManager* m = menus.get()) m->CloseMenu();
  };
}

}  // namespace

Vec2 MapLevelPosition(int level) {
  const float i = float(level - 1);
  return {kRoadSwing * std::sin(kRoadTurn * i), kFirstLevelY + kLevelStep * i};
}

int CountMapLevels(const Engine& engine) {
  int n = 0;
  std::error_code ec;
  while (n < kMostLevels && std::filesystem::is_regular_file(engine.TextPath(LevelResource(n + 1)), ec)) ++n;
  return n;
}

void BuildMapScene(Engine& e) {
  const int levels = CountMapLevels(e);
  const float top = MapLevelPosition(std::max(levels, 1)).y + kTopMargin;

  Camera& camera = MakeMainCamera(e, {0, kFirstLevelY, -10}, Zones().front().ground);
  Ref<GameObject> cam = camera.gameObject().self();
  cam->AddComponent<CameraSize>().mapWidth = kMapWidth;

  e.CreateObject("LanguageSelect")->AddComponent<Quillon::SimpleLanguageSelect>().autoDetect = true;

  // The progress store, with each level's goal as its file names it.
  auto& store = e.CreateObject("InitScript")->AddComponent<InitScript>();
  store.targets.assign(std::size_t(levels) + 1, Target::Top);
  for (int n = 1; n <= levels; ++n) {
    const TextRead file = ReadLevelFile(e, n);
    if (file.text) store.targets[std::size_t(n)] = LevelData::GetTargetFromText(*file.text);
  }
  e.CreateObject("LevelCounter")->AddComponent<LevelCounter>();

  MakeSoundAndMusic(e);

  const std::vector<Vec3> road = RoadPoints(levels);
  BuildLand(e, levels, top, road);

  Ref<GameObject> mapObject = e.CreateObject("LevelMap");
  auto& map = mapObject->AddComponent<LevelMap>();
  Ref<GameObject> markers = e.CreateObject("Levels", mapObject);
  for (int n = 1; n <= levels; ++n) map.markers.push_back(MakeMarker(e, markers, n));
  map.view = cam;
  map.player = MakeSprite(e, mapObject, "Player", "map_player", {}, {0.72f, 0.9f}, "Front", 0);
  map.playerOffset = kBadge + Vec3{0, 1.4f, 0};
  map.markerRadius = 0.75f;
  map.bottom = 0;
  map.top = top;
  map.starsKey = StarsKey;
  map.markerSprite = "map_marker";
  map.lockedMarkerSprite = "map_marker_locked";
  map.starOn = "star_on";
  map.starOff = "map_star_slot";

  Ref<GameObject> canvas = MakeCanvas(e);
  canvas->AddComponent<AnimationManager>();  // the back key leaves the game from here
  BuildTopBar(e, canvas);
  BuildMenuPlay(e, canvas);
  BuildShops(e, canvas);
  AddAdsHook(e);
}

void RegisterMapScene(Engine& engine) { engine.RegisterScene("map", BuildMapScene); }

}  // namespace hp
