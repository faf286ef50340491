#pragma once
// The haptics library's one operation: a short vibration, through SDL's haptics where the
// device has a rumble motor; otherwise nothing happens but a debug line in the log.
namespace engine::haptics {

class Vibration {
 public:
  // `useDevice` false (headless runs): SDL's haptics is never opened.
  explicit Vibration(bool useDevice);
  ~Vibration();
  Vibration(const Vibration&) = delete;
  Vibration& operator=(const Vibration&) = delete;

  void Vibrate();
  bool hasDevice() const { return device_ != nullptr; }
  // How many vibrations were asked for, for tests.
  int count() const { return count_; }

 private:
  void* device_ = nullptr;
  bool initialised_ = false;
  int count_ = 0;
};

}  // namespace engine::haptics
