/*
 * Start and ShowRewardedVideo only record what is owed, and a later Poll hands it to the stored
 * listener, so no callback runs inside the call that asked for it.
 */
#include "platform/ad_service.h"

#include <utility>

namespace hp {

void NoAds::Start(AdListener listener) {
  listener_ = std::move(listener);
  noticeDue_ = true;
}

void NoAds::Poll(double) {
  if (!noticeDue_) return;
  noticeDue_ = false;
  if (listener_.initFailed) listener_.initFailed(std::string(kNotice));
}

void ScriptedAds::Start(AdListener listener) {
  listener_ = std::move(listener);
  startDue_ = true;
}

bool ScriptedAds::ShowRewardedVideo() {
  if (!CanShowVideo()) return false;
  playing_ = true;
  due_.reset();
  return true;
}

void ScriptedAds::Poll(double now) {
  if (startDue_) {
    startDue_ = false;
    started_ = true;
    if (listener_.initComplete) listener_.initComplete();
  }
  // Tested after initComplete has run, so a video requested from that callback is already timed in
  // this same Poll.
  if (!playing_) return;
  if (!due_) due_ = now + delay_;
  // With a delay of 0.5 and a first Poll at 10.0 the video ends at 10.5; the small slack accepts a
  // time that rounding left just short of that.
  if (now + 1e-9 < *due_) return;
  // Over before the listener hears of it: it may ask for the next video at once.
  playing_ = false;
  due_.reset();
  if (videosFinish_) {
    if (listener_.videoSucceeded) listener_.videoSucceeded("test video watched");
  } else if (listener_.videoFailed) {
    listener_.videoFailed("test video did not play");
  }
}

std::unique_ptr<AdService> MakeAdService(std::string_view choice) {
  if (choice.empty()) return std::make_unique<NoAds>();
  if (choice == "test-ok") return std::make_unique<ScriptedAds>(true);
  if (choice == "test-fail") return std::make_unique<ScriptedAds>(false);
  return nullptr;
}

}  // namespace hp
