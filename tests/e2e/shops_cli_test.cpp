// The shops from the command line: a script taps its way to a gem pack, and the stand-in
// services are chosen by name.
#include <gtest/gtest.h>

#include <string>

#include "e2e/hexpop_process.h"

namespace {

using hp::testing::Hexpop;
using hp::testing::RunResult;
using hp::testing::TempFile;

// Has no leading space, unlike a fragment meant to follow a path, so each command below supplies
// its own.
const std::string kLevels = std::string("--levels ") + HEXPOP_TEST_FIXTURES + "/levels";

TEST(ShopsCli, AScriptBuysTheFirstPackOnlyFromAStoreThatSellsIt) {
  // The first tap opens the shop, the second picks the pack, and the wait leaves time for the
  // store's answer to arrive.
  const auto shots = TempFile("buy-pack.txt", "tap Canvas/Gems\ntap Canvas/GemsShop/Pack1\nwait 1\n");
  // Gems start at 40 and the pack adds 50, so only the successful store ends at 90. Success also
  // closes the shop; after any other answer it stays open.
  const struct {
    const char* store;
    const char* gems;
    const char* menus;
    const char* said;
  } cases[] = {
      {"", "\"gems\": 40", "\"menus\": [\"GemsShop\"]", "gems shop: no store on this device, nothing bought"},
      {"--store test-ok", "\"gems\": 90", "\"menus\": []", "gems shop: Pack1 succeeded"},
      {"--store test-fail", "\"gems\": 40", "\"menus\": [\"GemsShop\"]", "gems shop: Pack1 failed"},
      {"--store test-cancel", "\"gems\": 40", "\"menus\": [\"GemsShop\"]", "gems shop: Pack1 cancelled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store);
    const RunResult r = Hexpop("simulate --level 1 " + kLevels + " --shots " + shots.string() + " " + c.store);
    // A purchase that fails or is cancelled is an ordinary outcome of the game, so the run still
    // exits with 0.
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* part : {c.gems, c.menus, c.said, "\"lives\": 5", "\"boosts\": {"})
      EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
  }
}

TEST(ShopsCli, OnlyTheStandInServicesAreNamed) {
  // The bare option comes last on the command line and so has no value. Cancelling is a choice for
  // the store but not for ads.
  for (const char* args : {"--store real", "--store", "--ads test-cancel", "--ads yes"}) {
    const RunResult r = Hexpop(std::string("simulate --level 1 ") + kLevels + " --shots x.txt " + args);
    EXPECT_EQ(r.code, 2) << args;
    // Five characters are just enough to tell "--sto" from "--ads", so the message must mention
    // the option at fault and not, say, the script file.
    EXPECT_NE(r.out.find(std::string(args).substr(0, 5)), std::string::npos) << r.out;
  }
  const RunResult help = Hexpop("--help");
  EXPECT_NE(help.out.find("--store test-ok|test-fail|test-cancel"), std::string::npos);
  EXPECT_NE(help.out.find("--ads test-ok|test-fail"), std::string::npos);
}

}  // namespace
