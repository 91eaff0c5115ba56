/*
 * Chooses a store by name and runs the scripted one, which holds one request at a time and answers
 * it from Poll.
 */
#include "platform/purchase_service.h"

#include <utility>

namespace hp {

const char* PurchaseResultName(PurchaseResult result) {
  switch (result) {
    case PurchaseResult::kSucceeded: return "succeeded";
    case PurchaseResult::kFailed: return "failed";
    case PurchaseResult::kCancelled: return "cancelled";
  }
  return "?";
}

bool ScriptedStore::Purchase(std::string pack, Done done) {
  if (pending_) return false;
  lastPack_ = std::move(pack);
  pending_ = std::move(done);
  due_.reset();
  return true;
}

void ScriptedStore::Poll(double now) {
  if (!pending_) return;
  // With a delay of 0.5, a first Poll at 10.0 makes the answer due at 10.5.
  if (!due_) due_ = now + delay_;
  if (now + 1e-9 < *due_) return;
  // Cleared first: the answer may ask for the next purchase at once.
  Done done = std::move(pending_);
  // A moved-from std::function has no specified state, and Purchase and Pending both test this
  // one.
  pending_ = nullptr;
  due_.reset();
  done(answer_);
}

std::unique_ptr<PurchaseService> MakePurchaseService(std::string_view choice) {
  if (choice.empty()) return std::make_unique<NoStore>();
  if (choice == "test-ok") return std::make_unique<ScriptedStore>(PurchaseResult::kSucceeded);
  if (choice == "test-fail") return std::make_unique<ScriptedStore>(PurchaseResult::kFailed);
  if (choice == "test-cancel") return std::make_unique<ScriptedStore>(PurchaseResult::kCancelled);
  return nullptr;
}

}  // namespace hp
