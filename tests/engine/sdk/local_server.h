#pragma once
// A real HTTP server on 127.0.0.1 for the service tests: answers remote-configuration requests
// with a scripted body and status, and records what the collector posts.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/http.h"
#include "engine/runtime/harness.h"
#include "tests/support/free_port.h"

namespace sdk_test {

class LocalServer {
 public:
  struct Posted {
    std::string body;
    std::string authorization;
    std::string contentType;
  };

  LocalServer() {
    server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      res.status = configStatus_;
      res.set_content(configBody_, "application/json");
    });
    server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      posted_.push_back({req.body, req.get_header_value("Authorization"), req.get_header_value("Content-Type")});
      res.status = collectStatuses_.empty() ? 200 : collectStatuses_.front();
      if (!collectStatuses_.empty()) collectStatuses_.pop_front();
      res.set_content("{}", "application/json");
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void SetConfig(int status, std::string body) {
    std::lock_guard lock(mutex_);
    configStatus_ = status;
    configBody_ = std::move(body);
  }
  // Statuses of the next collector answers, in order; 200 after them.
  void QueueCollectStatuses(std::initializer_list<int> statuses) {
    std::lock_guard lock(mutex_);
    collectStatuses_.insert(collectStatuses_.end(), statuses);
  }
  std::vector<Posted> posted() const {
    std::lock_guard lock(mutex_);
    return posted_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  int configStatus_ = 200;
  std::string configBody_ = "{}";
  std::deque<int> collectStatuses_;
  std::vector<Posted> posted_;
};

// Runs frames (each waiting a little for network activity) until `done` holds.
template <class Done>
bool RunUntil(engine::runtime::Harness& harness, engine::platform::HttpClient& client, Done done, int maxFrames = 600) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    client.PollWaiting(0.02);
    harness.Step();
  }
  return done();
}

// Runs frames covering `seconds` of real time, keeping the network moving.
inline void RunReal(engine::runtime::Harness& harness, engine::platform::HttpClient& client, double seconds) {
  const double end = harness.clock().realTime() + seconds;
  while (harness.clock().realTime() < end) {
    client.PollWaiting(0.005);
    harness.Step();
  }
}

// A fresh folder under the test temp directory, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("pocket-sdk-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string str() const { return path_.string(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

using testing_support::FreePort;

inline std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The repository's root, found from this source file's place (tests/engine/sdk/).
inline std::string SourceRoot() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
}

}  // namespace sdk_test
