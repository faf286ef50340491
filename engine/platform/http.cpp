/*
 * Runs HTTP requests through a libcurl opened at run time, and also checks for a network and hands
 * addresses to the desktop's opener. Send builds a Transfer, Configure checks it and adds it to
 * the multi handle, and it stays in the list until Drain, which both polls call, finds it finished
 * or refused; Complete then fills the response and runs the callback. The list and the multi
 * handle have no lock, so a client must be used from one thread at a time.
 */
#include "engine/platform/http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <mutex>
#include <thread>

#include "engine/platform/log.h"

// Passed on to xdg-open, so that it sees the same desktop session as the game.
extern char** environ;

namespace engine::platform {

namespace {

// libcurl is opened the first time a request is made, not linked: it brings in some three dozen
// libraries (TLS, Kerberos, LDAP, ...) whose loading every start would otherwise pay before the
// first frame, and most starts send nothing for a while. Only what this file calls is looked up.
struct Curl {
  // LoadCurl casts each looked-up address to the type of its field, so the compiler cannot notice
  // a signature here that differs from libcurl's.
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  void (*easy_cleanup)(CURL*);
  CURLM* (*multi_init)();
  CURLMcode (*multi_cleanup)(CURLM*);
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
};

// The outcome of one attempt to open a library. Failures are kept too, so the same name is neither
// tried nor logged again.
struct Loaded {
  std::unique_ptr<Curl> curl;  // null when the library or one of its functions is missing
  std::string error;
};

std::mutex& LibraryMutex() {
  static std::mutex m;
  return m;
}

// Gives out the changeable string itself: hold LibraryMutex while reading or writing it.
std::string& LibraryName() {
  static std::string name = "libcurl.so.4";
  return name;
}

// Opened once for each name and never closed: its global state lives until the process ends.
const Loaded& LoadCurl() {
  // Allocated and never deleted, so the references handed out stay good even in destructors that
  // run at exit. A map also leaves its entries in place when others are added.
  static std::map<std::string, Loaded>& opened = *new std::map<std::string, Loaded>;
  // Held for the whole load, so threads that ask at the same time share one load and one
  // global_init.
  std::lock_guard<std::mutex> lock(LibraryMutex());
  const std::string name = LibraryName();
  if (auto it = opened.find(name); it != opened.end()) return it->second;
  // The entry goes in before the load starts: each early return below then leaves a remembered
  // failure, with curl still null.
  Loaded& out = opened[name];
  // RTLD_NOW makes an unresolved function fail here, where it can be reported, instead of at some
  // later call.
  void* lib = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = dlerror();
    out.error = "cannot load the HTTP library " + name + (why != nullptr ? std::string(" (") + why + ")" : "");
    log::Failure("Http", out.error);
    return out;
  }
  auto curl = std::make_unique<Curl>();
  bool complete = true;
  auto find = [&](auto& fn, const char* symbol) {
    void* f = dlsym(lib, symbol);
    if (f == nullptr) {
      if (complete) out.error = name + " has no " + symbol;
      complete = false;
      return;
    }
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(f);
  };
  find(curl->global_init, "curl_global_init");
  find(curl->easy_init, "curl_easy_init");
  find(curl->easy_setopt, "curl_easy_setopt");
  find(curl->easy_getinfo, "curl_easy_getinfo");
  find(curl->easy_strerror, "curl_easy_strerror");
  find(curl->easy_cleanup, "curl_easy_cleanup");
  find(curl->multi_init, "curl_multi_init");
  find(curl->multi_cleanup, "curl_multi_cleanup");
  find(curl->multi_add_handle, "curl_multi_add_handle");
  find(curl->multi_remove_handle, "curl_multi_remove_handle");
  find(curl->multi_perform, "curl_multi_perform");
  find(curl->multi_poll, "curl_multi_poll");
  find(curl->multi_info_read, "curl_multi_info_read");
  find(curl->slist_append, "curl_slist_append");
  find(curl->slist_free_all, "curl_slist_free_all");
  if (!complete) {
    log::Failure("Http", out.error);
    return out;
  }
  if (curl->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    out.error = "cannot start the HTTP library " + name;
    log::Failure("Http", out.error);
    return out;
  }
  // Handed over last, so a non-null curl means that the functions were all found and global_init
  // succeeded.
  out.curl = std::move(curl);
  return out;
}

}  // namespace

struct HttpClient::Impl {
  // What one request needs until it completes. libcurl holds raw pointers to this object, its
  // request body and its error buffer, so it lives behind a unique_ptr and keeps its address while
  // the list changes.
  struct Transfer {
    const Curl* curl = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    std::shared_ptr<HttpOperation> operation;
    Callback callback;
    std::string body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string earlyError;  // refused before it started

    // The easy handle must have left the multi handle by now; Drain and CancelAll see to that.
    ~Transfer() {
      if (headers != nullptr) curl->slist_free_all(headers);
      if (easy != nullptr) curl->easy_cleanup(easy);
    }
  };

  // Both set by the first request (Open); until then nothing of libcurl is loaded.
  const Curl* curl = nullptr;
  CURLM* multi = nullptr;
  std::string unavailable;  // why the library could not be opened
  std::vector<std::unique_ptr<Transfer>> transfers;

  // Called by libcurl with each piece of the body. The check comes before the append, so the body
  // never passes the cap: with a cap of 1048576 and 1048000 bytes stored, a piece of 576 still
  // fits and one of 1000 ends the transfer.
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

  bool Open() {
    if (multi != nullptr) return true;
    // A failure sticks to this client: later requests are refused with the same reason, even if
    // another library has been named since.
    if (!unavailable.empty()) return false;
    const Loaded& loaded = LoadCurl();
    if (loaded.curl != nullptr) multi = loaded.curl->multi_init();
    if (multi == nullptr) {
      unavailable = loaded.curl != nullptr ? "cannot create the request queue" : loaded.error;
      return false;
    }
    curl = loaded.curl.get();
    return true;
  }

  // The method and the scheme are checked before Open, so a malformed request never loads libcurl.
  // Each false return sets earlyError, which Drain and CancelAll read as the sign that the
  // transfer is not in the multi handle.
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
    if (!Open()) {
      t.earlyError = unavailable;
      return false;
    }
    t.curl = curl;
    t.easy = curl->easy_init();
    if (t.easy == nullptr) {
      t.earlyError = "cannot create a request";
      return false;
    }
    CURL* e = t.easy;
    curl->easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With no redirects allowed, a 302 comes back as the answer itself and, being below 400,
    // counts as a success.
    curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.maxRedirects > 0 ? 1L : 0L);
    curl->easy_setopt(e, CURLOPT_MAXREDIRS, r.maxRedirects);
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // This limit covers the whole transfer, the next one only the connecting: by default an
    // unreachable host fails after 5 seconds and a slow answer after 10.
    curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
    curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeoutSeconds * 1000));
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Write);
    curl->easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl->easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (r.method == "POST") {
      curl->easy_setopt(e, CURLOPT_POST, 1L);
      curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
      // libcurl keeps this pointer instead of copying the body, which therefore has to stay
      // unchanged in the Transfer. The size given above lets it contain zero bytes.
      curl->easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
      t.headers = curl->slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
    }
    for (const auto& [name, value] : r.headers) {
      // A header line with a line break could smuggle another header in.
      if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
        continue;
      }
      t.headers = curl->slist_append(t.headers, (name + ": " + value).c_str());
    }
    // The list is not copied either, so it is freed only with the Transfer.
    if (t.headers != nullptr) curl->easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    if (curl->multi_add_handle(multi, e) != CURLM_OK) {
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
      // Read before the outcome is judged, so an answer cut off midway keeps its status: a 200
      // whose body passes the cap ends as a ConnectionError with status 200.
      t.curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &out.status);
      if (code != CURLE_OK) {
        out.result = HttpResult::ConnectionError;
        // The size limit is asked first because libcurl itself reports only a failed write; its
        // detailed message is preferred to the general text for the code.
        out.error = t.tooLarge ? "response larger than " + std::to_string(t.request.maxResponseBytes) + " bytes"
                    : t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer)
                                               : std::string(t.curl->easy_strerror(code));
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
      // A std::exception from one callback is logged here, so the other finished transfers of the
      // same Drain still complete.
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
        // The code is only a filler: Complete goes by earlyError and does not look at it.
        done.emplace_back(std::move(*it), CURLE_OK);
        it = transfers.erase(it);
      } else {
        ++it;
      }
    }
    int running = 0;
    if (multi != nullptr) curl->multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = multi != nullptr ? curl->multi_info_read(multi, &left) : nullptr) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      // Copied out now, because msg is no longer valid once its handle is removed.
      const CURLcode code = msg->data.result;
      curl->multi_remove_handle(multi, easy);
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

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

// The easy handles have to be removed and cleaned up before the multi handle they were added to.
HttpClient::~HttpClient() {
  CancelAll();
  if (impl_->multi != nullptr) impl_->curl->multi_cleanup(impl_->multi);
}

// Configure's answer can be ignored, since a refused transfer joins the list as well and fails at
// the next poll. The operation is shared, so the caller can read the result after the transfer, or
// even the client, is gone.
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
  // There is no multi handle when the waiting transfers were refused before libcurl was opened;
  // they have nothing to wait for. The wait is in whole milliseconds, so 0.25 becomes 250.
  if (impl_->multi != nullptr) {
    impl_->curl->multi_poll(impl_->multi, nullptr, 0, static_cast<int>(maxWaitSeconds * 1000), &fds);
  }
  impl_->Drain();
}

// Marks the operations as done because callers may still hold them, then drops the transfers
// without running their callbacks.
void HttpClient::CancelAll() {
  for (auto& t : impl_->transfers) {
    if (t->easy != nullptr && t->earlyError.empty()) impl_->curl->multi_remove_handle(impl_->multi, t->easy);
    t->operation->response_.result = HttpResult::ConnectionError;
    t->operation->response_.error = "cancelled";
  }
  impl_->transfers.clear();
}

std::size_t HttpClient::pending() const { return impl_->transfers.size(); }

// Looks at local interfaces only, so true does not promise that a server can be reached.
bool HasNetworkConnection() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a != nullptr && !up; a = a->ifa_next) {
    // An interface without an address is listed with a null pointer, which must not be read.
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

// Affects only clients that have not opened a library yet; one with a multi handle keeps the
// library it came from.
void SetHttpLibrary(const std::string& soname) {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  LibraryName() = soname.empty() ? "libcurl.so.4" : soname;
}

// True means that xdg-open was started; its exit code is not looked at.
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
