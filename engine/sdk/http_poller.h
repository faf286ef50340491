#pragma once
// Polls an HTTP client once per frame as a system of the engine, so that the services' requests
// complete on the main thread. Add it before the systems that read the completions.
#include "engine/platform/http.h"
#include "engine/runtime/engine.h"

namespace engine::sdk {

class HttpPoller final : public runtime::System {
 public:
  explicit HttpPoller(platform::HttpClient& client) : client_(client) {}
  void Frame(runtime::Engine&) override { client_.Poll(); }

 private:
  platform::HttpClient& client_;
};

}  // namespace engine::sdk
