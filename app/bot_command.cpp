/*
 * Plays levels with the bot and reports the results, either for one level or for the whole set.
 * Runs happen in this process or in child copies of the program, each child playing one seed and
 * printing one JSON line that the parent parses back. OneLevel prints those lines, adds a summary
 * for several runs and can save a winning script. AllLevels queues children for each level and
 * later reads their outputs in exactly the queued order to fill a table. Results go to stdout,
 * while progress and errors go to stderr.
 */
#include "bot_command.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "bot_jobs.h"
#include "bot_report.h"
#include "game_setup.h"
#include "headless_game.h"
#include "platform/text_input.h"

namespace hp {

namespace {

int Refuse(const std::string& message) {
  std::fprintf(stderr, "hexpop: %s\n", message.c_str());
  return 2;
}

// Any name other than "average" means the strong player.
BotSkill SkillOf(const std::string& name) { return name == "average" ? BotSkill::kAverage : BotSkill::kStrong; }

std::unique_ptr<HeadlessGame> Start(const CommandLine& cl, int level, std::uint64_t seed, std::string* error) {
  HeadlessOptions o;
  o.level = level;
  o.seed = seed;
  o.assets = cl.assets;
  o.levels = cl.levels;
  o.captureLog = true;  // the game's own log would bury the results
  return HeadlessGame::Start(std::move(o), error);
}

// Starts a new game for each run. An empty result means the game could not start, and the caller
// then reports the error text.
std::optional<BotResult> PlayHere(const CommandLine& cl, int level, std::uint64_t seed, BotSkill skill,
                                  std::string* error) {
  auto game = Start(cl, level, seed, error);
  if (!game) return std::nullopt;
  return PlayLevel(*game, level, seed, skill);
}

// Without working child processes the answer is 1, whatever number was asked for. The hardware
// count may be reported as 0, hence the floor of 1.
int Jobs(const CommandLine& cl) {
  if (!ChildProcessesWork()) return 1;
  if (cl.jobs > 0) return cl.jobs;
  return std::max(1, int(std::thread::hardware_concurrency()));
}

// The words of a child that plays one run and prints its line.
std::vector<std::string> ChildRun(const CommandLine& cl, const std::string& self, int level, std::uint64_t seed,
                                  BotSkill skill) {
  // One run and one job send the child down the in-process branch of OneLevel, so it starts no
  // children of its own and prints no summary after its line.
  std::vector<std::string> argv{self,   "bot",          "--level", std::to_string(level), "--seed", std::to_string(seed),
                                "--runs", "1",          "--jobs",  "1",                   "--skill", BotSkillName(skill)};
  // Folders are passed on only when given, so that otherwise the child looks them up by the same
  // defaults as its parent.
  if (!cl.levels.empty()) argv.insert(argv.end(), {"--levels", cl.levels.string()});
  if (!cl.assets.empty()) argv.insert(argv.end(), {"--assets", cl.assets.string()});
  return argv;
}

// A bar on the terminal while the children run; nothing when the output goes elsewhere.
class ProgressBar {
 public:
  // Descriptor 2 is stderr, where the bar is drawn, so redirecting stdout alone does not hide it.
  explicit ProgressBar(int total) : total_(total), shown_(isatty(2) != 0) {}
  void Tell(int done) const {
    if (!shown_ || total_ <= 0) return;
    // With 3 of 8 done, 40 * 3 / 8 gives 15 marks and 25 dots. The guard above also keeps a total
    // of 0 out of this division.
    const int width = 40, filled = done * width / total_;
    std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(std::size_t(filled), '#').c_str(),
                 std::string(std::size_t(width - filled), '.').c_str(), done, total_);
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  int total_;
  bool shown_;
};

int OneLevel(const CommandLine& cl, const char* argv0) {
  // Read without a test, so the level must be set whenever botAll is off.
  const int level = *cl.level;
  const BotSkill skill = SkillOf(cl.skill);
  std::string error;
  // Checked here once, so that a level that cannot be read is told plainly.
  if (!Start(cl, level, cl.seed, &error)) return Refuse(error);
  std::vector<BotResult> runs;
  const int jobs = Jobs(cl);
  if (cl.runs == 1 || jobs == 1) {
    for (int k = 0; k < cl.runs; ++k) {
      // Run k plays seed + k: three runs from seed 7 play 7, 8 and 9.
      const auto run = PlayHere(cl, level, cl.seed + std::uint64_t(k), skill, &error);
      if (!run) return Refuse(error);
      std::printf("%s\n", RunJson(*run).c_str());
      // Flushed after each run, so a reader on a pipe gets a line as soon as its game ends.
      std::fflush(stdout);
      runs.push_back(*run);
    }
  } else {
    const std::string self = SelfProgram(argv0);
    std::vector<std::vector<std::string>> children;
    for (int k = 0; k < cl.runs; ++k) children.push_back(ChildRun(cl, self, level, cl.seed + std::uint64_t(k), skill));
    const ProgressBar bar(cl.runs);
    const std::vector<std::string> out = RunChildren(children, jobs, [&](int done) { bar.Tell(done); });
    // The outputs are taken by child index, which prints the runs in seed order. The first
    // unreadable one ends the command, after the lines before it have been printed.
    for (int k = 0; k < cl.runs; ++k) {
      const std::string& line = out[std::size_t(k)];
      const auto run = ParseRunJson(line);
      if (!run) return Refuse("the run of seed " + std::to_string(cl.seed + std::uint64_t(k)) + " did not finish");
      std::printf("%s", line.c_str());
      runs.push_back(*run);
    }
  }
  if (cl.runs > 1) std::printf("%s\n", SummaryJson(level, skill, Summarise(runs)).c_str());
  std::fflush(stdout);
  // When no solution is asked for, the command succeeds even if no run won.
  if (cl.writeSolution.empty()) return 0;
  // Takes the first winning run in seed order, not the one with the best score.
  for (const BotResult& r : runs) {
    if (!r.won()) continue;
    // Played again here for its script: the same seed plays the same game.
    const auto again = PlayHere(cl, level, r.seed, skill, &error);
    if (!again || !again->won()) return Refuse("the winning run of seed " + std::to_string(r.seed) + " did not win again");
    std::ofstream file(cl.writeSolution, std::ios::binary);
    file << "# level " << level << ", won by the " << BotSkillName(skill) << " bot; replays with --seed " << r.seed << "\n"
         << again->script;
    // The flush brings out a late write error, and a file that failed to open is caught here too,
    // since its stream is already in a failed state.
    if (!file.flush()) return Refuse("cannot write " + cl.writeSolution.string());
    std::fprintf(stderr, "wrote %s\n", cl.writeSolution.string().c_str());
    return 0;
  }
  std::fprintf(stderr, "hexpop: no run won level %d: no solution written\n", level);
  return 1;
}

// "MODE m" and "LIMIT 0/N" of a level file.
struct LevelFacts {
  int mode = 0, moves = 0, star1 = 0, star2 = 0, star3 = 0;
};

// Facts whose line is absent stay 0. "LIMIT 0/25" gives 25 moves, the number after the slash; if a
// line occurs twice, the later one counts.
LevelFacts FactsOf(const std::string& text) {
  LevelFacts f;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("MODE ", 0) == 0) f.mode = std::atoi(line.c_str() + 5);
    if (line.rfind("LIMIT ", 0) == 0 && line.find('/') != std::string::npos)
      f.moves = std::atoi(line.c_str() + line.find('/') + 1);
    if (line.rfind("STARS ", 0) == 0)
      std::sscanf(line.c_str() + 6, "%d/%d/%d", &f.star1, &f.star2, &f.star3);
  }
  return f;
}

// Mode 0 and any unknown number read as "stars".
const char* ModeWord(int mode) { return mode == 1 ? "wheel" : mode == 2 ? "rescue" : "stars"; }

int AllLevels(const CommandLine& cl, const char* argv0) {
  const std::filesystem::path dir = cl.levels.empty() ? FindAssetsDir(cl.assets) / "Levels" : cl.levels;
  std::vector<int> levels;
  // Counts up from 1 and stops at the first missing number: with files 1, 2 and 4, only levels 1
  // and 2 are played.
  for (int n = 1; std::filesystem::exists(dir / (std::to_string(n) + ".txt")); ++n) levels.push_back(n);
  if (levels.empty()) return Refuse("no level files 1.txt, 2.txt, … in " + dir.string());
  // Unlike OneLevel, there is no in-process way to do this work.
  if (!ChildProcessesWork()) return Refuse("bot --all needs child processes");
  const std::string self = SelfProgram(argv0);
  // Every level: the runs of both players, then its stored solution replayed.
  std::vector<std::vector<std::string>> children;
  for (int level : levels) {
    // The seeds are 1 to runs for both players, whatever seed the command line holds, so both meet
    // the same seeds. The reading loop below must keep this order of skills, runs and replay.
    for (BotSkill skill : {BotSkill::kStrong, BotSkill::kAverage})
      for (int k = 0; k < cl.runs; ++k) children.push_back(ChildRun(cl, self, level, std::uint64_t(k + 1), skill));
    std::vector<std::string> replay{self, "simulate", "--level", std::to_string(level), "--shots",
                                    (dir / "solutions" / (std::to_string(level) + ".txt")).string()};
    if (!cl.levels.empty()) replay.insert(replay.end(), {"--levels", cl.levels.string()});
    if (!cl.assets.empty()) replay.insert(replay.end(), {"--assets", cl.assets.string()});
    children.push_back(replay);
  }
  const ProgressBar bar(int(children.size()));
  const std::vector<std::string> out = RunChildren(children, Jobs(cl), [&](int done) { bar.Tell(done); });
  std::printf("| Level | Mode | Moves | Strong wins | Average wins | Median score | Stars (file) | Stars (play) | Solution |\n");
  std::printf("|---:|---|---:|---:|---:|---:|---|---|---|\n");
  bool ok = true;
  // Position in the outputs, carried across levels. With 10 runs, the first level takes 0 to 9 for
  // strong, 10 to 19 for average and 20 for the replay.
  std::size_t at = 0;
  for (int level : levels) {
    std::vector<BotResult> strong, average;
    for (BotSkill skill : {BotSkill::kStrong, BotSkill::kAverage})
      for (int k = 0; k < cl.runs; ++k) {
        const auto run = ParseRunJson(out[at++]);
        BotResult r = run ? *run : BotResult{};
        // A run without a readable result keeps its place in the list as "Stuck" instead of being
        // dropped.
        if (!run) r.result = "Stuck";
        (skill == BotSkill::kStrong ? strong : average).push_back(r);
      }
    // This is a plain text match, so the spacing must be exactly what the replay prints.
    const bool solved = out[at++].find("\"state\": \"Win\"") != std::string::npos;
    const TextRead text = ReadTextFile(dir / (std::to_string(level) + ".txt"));
    const LevelFacts f = FactsOf(text.text ? *text.text : "");
    const BotSummary s = Summarise(strong), a = Summarise(average);
    // The median score covers only the strong player's winning runs.
    std::vector<int> wins;
    for (const BotResult& r : strong)
      if (r.won()) wins.push_back(r.score);
    const BotStars play = SuggestStars(strong, average);
    std::printf("| %d | %s | %d | %d%% | %d%% | %d | %d/%d/%d | %d/%d/%d | %s |\n", level, ModeWord(f.mode), f.moves,
                int(std::lround(100 * s.winRate())), int(std::lround(100 * a.winRate())), Percentile(wins, 0.5), f.star1,
                f.star2, f.star3, play.one, play.two, play.three, solved ? "wins" : "LOST");
    // The strong player must win nearly always: in at least 9 runs of 10.
    if (10 * s.wins < 9 * s.runs || !solved) ok = false;
  }
  std::fflush(stdout);
  if (!ok) std::fprintf(stderr, "hexpop: a level the strong player does not win 9 times in 10, or a stored solution that no longer wins\n");
  return ok ? 0 : 1;
}

}  // namespace

int RunBot(const CommandLine& line, const char* argv0) {
  return line.botAll ? AllLevels(line, argv0) : OneLevel(line, argv0);
}

}  // namespace hp
