#include "engine/platform/http.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

#include "engine/platform/log.h"

extern char** environ;

namespace engine::platform {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Impl {
  struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    std::shared_ptr<HttpOperation> operation;
    Callback callback;
    std::string body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string earlyError;  // refused before it started

    ~Transfer() {
      if (headers != nullptr) curl_slist_free_all(headers);
      if (easy != nullptr) curl_easy_cleanup(easy);
    }
  };

  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->request.maxResponseBytes) {
      t->tooLarge = true;
      return 0;  // makes curl abort the transfer
    }
    t->body.append(data, n);
    return n;
  }

  bool Configure(Transfer& t) {
    const HttpRequest& r = t.request;
    if (r.method != "GET" && r.method != "POST") {
      t.earlyError = "unsupported method " + r.method;
      return false;
    }
    if (!detail::HasScheme(r.url, {"http://", "https://"})) {
      t.earlyError = "only http and https addresses are fetched";
      return false;
    }
    t.easy = curl_easy_init();
    if (t.easy == nullptr) {
      t.earlyError = "cannot create a request";
      return false;
    }
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, r.maxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (r.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
      t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
    }
    for (const auto& [name, value] : r.headers) {
      // A header line with a line break could smuggle another header in.
      if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
        continue;
      }
      t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    }
    if (t.headers != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      t.earlyError = "cannot start the request";
      return false;
    }
    return true;
  }

  void Complete(Transfer& t, CURLcode code) {
    HttpResponse& out = t.operation->response_;
    if (!t.earlyError.empty()) {
      out.result = HttpResult::ConnectionError;
      out.error = t.earlyError;
    } else {
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &out.status);
      if (code != CURLE_OK) {
        out.result = HttpResult::ConnectionError;
        out.error = t.tooLarge ? "response larger than " + std::to_string(t.request.maxResponseBytes) + " bytes"
                    : t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer)
                                               : std::string(curl_easy_strerror(code));
      } else if (out.status >= 400) {
        out.result = HttpResult::ProtocolError;
        out.error = "HTTP " + std::to_string(out.status);
        out.body = std::move(t.body);
      } else {
        out.result = HttpResult::Success;
        out.body = std::move(t.body);
      }
    }
    if (t.callback) {
      try {
        t.callback(out);
      } catch (const std::exception& ex) {
        log::Failure("Http", std::string("completion of ") + t.request.url + ": " + ex.what());
      }
    }
  }

  void Drain() {
    std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> done;
    // Requests refused before they started complete here, on the next poll, like any other.
    for (auto it = transfers.begin(); it != transfers.end();) {
      if (!(*it)->earlyError.empty()) {
        done.emplace_back(std::move(*it), CURLE_OK);
        it = transfers.erase(it);
      } else {
        ++it;
      }
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      const CURLcode code = msg->data.result;
      curl_multi_remove_handle(multi, easy);
      for (auto it = transfers.begin(); it != transfers.end(); ++it) {
        if ((*it)->easy == easy) {
          done.emplace_back(std::move(*it), code);
          transfers.erase(it);
          break;
        }
      }
    }
    // Callbacks run last: they may start new requests or cancel the rest.
    for (auto& [t, code] : done) Complete(*t, code);
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  CancelAll();
  curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<const HttpOperation> HttpClient::Send(HttpRequest request, Callback onDone) {
  auto t = std::make_unique<Impl::Transfer>();
  t->request = std::move(request);
  t->operation = std::make_shared<HttpOperation>();
  t->callback = std::move(onDone);
  impl_->Configure(*t);
  std::shared_ptr<const HttpOperation> op = t->operation;
  impl_->transfers.push_back(std::move(t));
  return op;
}

void HttpClient::Poll() { impl_->Drain(); }

void HttpClient::PollWaiting(double maxWaitSeconds) {
  if (impl_->transfers.empty()) return;
  int fds = 0;
  curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(maxWaitSeconds * 1000), &fds);
  impl_->Drain();
}

void HttpClient::CancelAll() {
  for (auto& t : impl_->transfers) {
    if (t->easy != nullptr && t->earlyError.empty()) curl_multi_remove_handle(impl_->multi, t->easy);
    t->operation->response_.result = HttpResult::ConnectionError;
    t->operation->response_.error = "cancelled";
  }
  impl_->transfers.clear();
}

std::size_t HttpClient::pending() const { return impl_->transfers.size(); }

bool HasNetworkConnection() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a != nullptr && !up; a = a->ifa_next) {
    if (a->ifa_addr == nullptr) continue;
    const unsigned flags = a->ifa_flags;
    const int family = a->ifa_addr->sa_family;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) &&
         (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return up;
}

namespace detail {

bool SystemOpenUrl(const std::string& url) {
  // xdg-open gets the address as its only argument; no shell ever sees it.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    log::Failure("OpenUrl", "cannot start xdg-open");
    return false;
  }
  // Reaped in the background so that no zombie stays behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace detail

}  // namespace engine::platform
