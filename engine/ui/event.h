#pragma once
// A list of handlers bound by code: button clicks, slider changes, text submits. Handlers run in
// the order they were added; one that throws is logged and the others still run. A handler may
// add or remove handlers while the list runs (the change counts from the next call).
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/platform/log.h"

namespace engine::ui {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int AddListener(Handler h) {
    const int id = nextId_++;
    handlers_.push_back({id, std::move(h)});
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { handlers_.clear(); }
  std::size_t count() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      try {
        if (e.handler) e.handler(args...);
      } catch (const std::exception& ex) {
        platform::log::Failure("UI.Handler", ex.what());
      } catch (...) {
        platform::log::Failure("UI.Handler", "unknown exception");
      }
    }
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

}  // namespace engine::ui
