#pragma once
// The language the device is set to, as the platform names it in English ("Spanish").

#include <memory>
#include <string>

namespace hp {

class DeviceLanguage {
 public:
  virtual ~DeviceLanguage() = default;
  // "English" when the device says nothing we know.
  virtual std::string Name() = 0;
};

// The player's first preferred language as SDL reads it (the browser's languages on the
// web); the process's locale settings when SDL gives none.
class SdlDeviceLanguage final : public DeviceLanguage {
 public:
  std::string Name() override;
};

// A device set to a language named by the test or the headless run.
class ScriptedDeviceLanguage final : public DeviceLanguage {
 public:
  explicit ScriptedDeviceLanguage(std::string name = "English") : name_(std::move(name)) {}
  std::string Name() override { return name_; }
  void Set(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace hp
