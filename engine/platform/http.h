#pragma once
// HTTP requests that never block a frame. Requests run on libcurl's multi interface (in the
// browser, on the page's fetch); Poll(), called once per frame on the main thread, moves them
// along and runs the completion callbacks there, so game code never sees another thread.
//
// Outside input is held at arm's length: only http and https (also after redirects, which are
// limited), TLS verification on, time-outs on every request, and a cap on the response size.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

struct HttpRequest {
  std::string method = "GET";  // GET or POST
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType = "application/x-www-form-urlencoded";
  double timeoutSeconds = 10.0;
  double connectTimeoutSeconds = 5.0;
  std::size_t maxResponseBytes = 1 << 20;
  long maxRedirects = 3;
};

enum class HttpResult {
  InProgress,
  Success,
  ConnectionError,  // no answer: refused, unresolved, timed out, too large, cancelled
  ProtocolError,    // an answer with an HTTP error status (400 and up)
};

struct HttpResponse {
  HttpResult result = HttpResult::InProgress;
  long status = 0;
  std::string body;
  std::string error;  // empty on success
};

// What a caller keeps while a request runs; reads done once its callback would have run.
class HttpOperation {
 public:
  bool isDone() const { return response_.result != HttpResult::InProgress; }
  const HttpResponse& response() const { return response_; }

 private:
  friend class HttpClient;
  HttpResponse response_;
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  HttpClient();
  ~HttpClient();  // cancels whatever still runs, without callbacks
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request. A malformed request (bad method, a scheme other than http or https)
  // completes at the next Poll with a connection error, never at once.
  std::shared_ptr<const HttpOperation> Send(HttpRequest request, Callback onDone = nullptr);
  // Moves requests along without waiting; completions run here.
  void Poll();
  // Like Poll, but waits up to `maxWaitSeconds` for network activity first: for tools and tests
  // that have nothing else to do meanwhile.
  void PollWaiting(double maxWaitSeconds);
  void CancelAll();
  std::size_t pending() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether any network interface other than loopback is up with an address.
bool HasNetworkConnection();

// Opens an address in the system browser or store. Only http, https and the store schemes are
// opened, and the address goes to the opener as one argument, never through a shell.
bool OpenUrl(const std::string& url);
bool IsOpenableUrl(const std::string& url);
// Replaces how addresses are opened (tests).
void SetUrlOpener(std::function<bool(const std::string&)> opener);

namespace detail {
// Whether `url` starts with one of `schemes` (lower case, "scheme://"), with more after it.
bool HasScheme(const std::string& url, std::initializer_list<const char*> schemes);
// How this platform opens an address that passed IsOpenableUrl (each transport has its own).
bool SystemOpenUrl(const std::string& url);
// On the desktop libcurl is opened with the first request that needs it; this names the file
// that later first requests open instead (empty: the usual one). Requests made while it cannot be
// opened fail as connection errors that say why. For tests.
void SetHttpLibrary(const std::string& soname);
}  // namespace detail

}  // namespace engine::platform
