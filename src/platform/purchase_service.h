#pragma once
// The store that sells gem packs for real money, where the device has one.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hp {

enum class PurchaseResult { kSucceeded, kFailed, kCancelled };
const char* PurchaseResultName(PurchaseResult result);

// A store service. The store itself asks the player to confirm, with the price, before it
// charges anything; a player who declines comes back as kCancelled. Answers come only from
// Poll, which the engine calls once a frame: a store that answers on a thread of its own
// queues the answer for the main loop.
class PurchaseService {
 public:
  using Done = std::function<void(PurchaseResult)>;
  virtual ~PurchaseService() = default;
  // Whether packs can be bought here at all.
  virtual bool Available() const = 0;
  // The price of a pack ("Pack1" …) as the store shows it; empty when it gives none.
  virtual std::string PriceText(std::string_view pack) const = 0;
  // Asks the store to sell one pack; done hears the answer later, from Poll. False, and no
  // answer to come, when the store is not there or is busy with another purchase.
  virtual bool Purchase(std::string pack, Done done) = 0;
  // A purchase was asked for and has had no answer yet.
  virtual bool Pending() const = 0;
  virtual void Poll(double now) = 0;
};

// No store on this device: nothing can be bought, and it says so.
class NoStore final : public PurchaseService {
 public:
  bool Available() const override { return false; }
  std::string PriceText(std::string_view) const override { return {}; }
  bool Purchase(std::string, Done) override { return false; }
  bool Pending() const override { return false; }
  void Poll(double) override {}
};

// A stand-in store for tests and trial runs: every purchase gets the same answer, delay
// seconds of game time after it was asked for. Its prices read "test": nothing is charged.
class ScriptedStore final : public PurchaseService {
 public:
  explicit ScriptedStore(PurchaseResult answer, double delay = 0.5) : answer_(answer), delay_(delay) {}
  bool Available() const override { return true; }
  std::string PriceText(std::string_view) const override { return "test"; }
  bool Purchase(std::string pack, Done done) override;
  bool Pending() const override { return bool(pending_); }
  // A request is timed from the first Poll after it, which comes in the frame it was made.
  void Poll(double now) override;
  // The pack asked for last, for tests.
  const std::string& lastPack() const { return lastPack_; }

 private:
  PurchaseResult answer_;
  double delay_;
  Done pending_;
  std::optional<double> due_;
  std::string lastPack_;
};

// The store a run asks for: "" (none) or test-ok, test-fail, test-cancel; nullptr for any
// other name.
std::unique_ptr<PurchaseService> MakePurchaseService(std::string_view choice);

}  // namespace hp
