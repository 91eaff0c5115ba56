#pragma once
// The ad network that shows rewarded videos, where the device has one.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hp {

// What an ad service reports. Every call comes from Poll, on the main loop.
struct AdListener {
  std::function<void()> initComplete;
  std::function<void(const std::string&)> initFailed;
  std::function<void(const std::string&)> videoSucceeded;  // watched to the end: the reward is due
  std::function<void(const std::string&)> videoFailed;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // Starts the service; its answer reaches the listener, which then hears every result.
  virtual void Start(AdListener listener) = 0;
  // Whether a rewarded video can be shown now.
  virtual bool CanShowVideo() const = 0;
  // Shows one; its end reaches the listener. False, and nothing to come, when none can be.
  virtual bool ShowRewardedVideo() = 0;
  // Delivers what is due; called once a frame by the engine.
  virtual void Poll(double now) = 0;
};

// No ad network on this device: no video can be shown, and starting says so.
class NoAds final : public AdService {
 public:
  static constexpr std::string_view kNotice = "no ad service on this device: rewarded videos are off";
  void Start(AdListener listener) override;
  bool CanShowVideo() const override { return false; }
  bool ShowRewardedVideo() override { return false; }
  void Poll(double now) override;

 private:
  AdListener listener_;
  bool noticeDue_ = false;
};

// A stand-in network for tests and trial runs: it starts at once, and every video ends
// delay seconds of game time after it was asked for, watched to the end or failed.
class ScriptedAds final : public AdService {
 public:
  explicit ScriptedAds(bool videosFinish, double delay = 0.5) : videosFinish_(videosFinish), delay_(delay) {}
  void Start(AdListener listener) override;
  bool CanShowVideo() const override { return started_ && !playing_; }
  bool ShowRewardedVideo() override;
  // A video is timed from the first Poll after it was asked for, in the same frame.
  void Poll(double now) override;

 private:
  bool videosFinish_;
  double delay_;
  AdListener listener_;
  bool startDue_ = false, started_ = false, playing_ = false;
  std::optional<double> due_;
};

// The ads a run asks for: "" (none), test-ok or test-fail; nullptr for any other name.
std::unique_ptr<AdService> MakeAdService(std::string_view choice);

}  // namespace hp
