// HTTP in the browser build: every request goes through the page's fetch. The page keeps each
// request under a number; Poll asks it which have finished and copies their answers over, so no
// pointer of ours is ever held by the page and a cancelled request simply is forgotten there.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/http.h"
#include "engine/platform/log.h"

// clang-format off
EM_JS(int, pocket_http_start, (const char* method, const char* url, const char* headersJson, const char* body,
                               int bodySize, int timeoutMs, int maxBytes, int followRedirects), {
  const http = Module.pocketHttp || (Module.pocketHttp = {next: 1, live: new Map()});
  const id = http.next++;
  const entry = {done: false, status: 0, body: null, error: ""};
  http.live.set(id, entry);
  const controller = new AbortController();
  entry.controller = controller;
  let why = "cancelled";
  const timer = setTimeout(() => { why = "timed out"; controller.abort(); }, timeoutMs);
  const init = {method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headersJson)), signal: controller.signal,
                credentials: "omit", redirect: followRedirects ? "follow" : "manual"};
  if (bodySize > 0 || init.method === "POST") init.body = HEAPU8.slice(body, body + bodySize);
  const finish = (status, bytes, error) => {
    clearTimeout(timer);
    entry.done = true;
    entry.status = status;
    entry.body = bytes;
    entry.error = error;
  };
  fetch(UTF8ToString(url), init).then(async (response) => {
    if (response.type === "opaqueredirect") return finish(0, null, "redirect not followed");
    const reader = response.body ? response.body.getReader() : null;
    const parts = [];
    let size = 0;
    while (reader) {
      // Reading piece by piece lets the cap stop a large answer early, before all of it is in
      // memory.
      const {done, value} = await reader.read();
      if (done) break;
      size += value.length;
      if (size > maxBytes) {
        // Ends the download. Nothing is being awaited at this point, so the function returns with
        // the size message and the catch below does not replace it with another.
        controller.abort();
        return finish(0, null, "response larger than " + maxBytes + " bytes");
      }
      parts.push(value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    finish(response.status, bytes, "");
  }).catch((e) => {
    finish(0, null, controller.signal.aborted ? why : String(e && e.message ? e.message : e));
  });
  return id;
});

// Also answers 0 for a number the page does not know, so asking about a forgotten request does no
// harm.
EM_JS(int, pocket_http_done, (int id), {
  const e = Module.pocketHttp && Module.pocketHttp.live.get(id);
  return e && e.done ? 1 : 0;
});

// Needs an entry that is still live, as do the three readers after it: Complete calls them once
// the request is done and before pocket_http_forget.
EM_JS(int, pocket_http_status, (int id), { return Module.pocketHttp.live.get(id).status; });

// A failed request has no body and reads as 0 bytes.
EM_JS(int, pocket_http_body_size, (int id), {
  const b = Module.pocketHttp.live.get(id).body;
  return b ? b.length : 0;
});

// The caller provides room for as many bytes as pocket_http_body_size returned.
EM_JS(void, pocket_http_body_copy, (int id, unsigned char* out), {
  const b = Module.pocketHttp.live.get(id).body;
  if (b) HEAPU8.set(b, out);
});

// A copy the caller frees.
EM_JS(char*, pocket_http_error, (int id), {
  const text = Module.pocketHttp.live.get(id).error;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

// Leaves an unknown number alone. An aborted fetch still runs its catch later, but writes to an
// entry that is no longer in the map, so nothing reads it.
EM_JS(void, pocket_http_forget, (int id, int abort), {
  const http = Module.pocketHttp;
  const e = http && http.live.get(id);
  if (!e) return;
  if (abort && !e.done) e.controller.abort();
  http.live.delete(id);
});

// The browser's own view: true means that there is some network, not that a server can be reached.
EM_JS(int, pocket_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(int, pocket_open_url, (const char* url), {
  // With noopener the page gets no handle back, so a blocked pop-up cannot be told apart.
  window.open(UTF8ToString(url), "_blank", "noopener");
  return 1;
});
// clang-format on

namespace engine::platform {

namespace {

// A JSON string literal: the header names and values go to the page as data, never as code.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  // The bytes are taken as unsigned because those of a UTF-8 letter could otherwise be negative
  // and land in the control character branch; this way they pass through unchanged.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      // An escape takes six characters and the closing zero: a tab, byte 9, becomes a backslash
      // followed by u0009.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

// Keeps the requests whose results are still to be delivered. Start hands one to the page, Drain
// asks which are done, and Complete copies the answer over and has the page forget it.
struct HttpClient::Impl {
  struct Transfer {
    int id = 0;  // the page's number; 0 when refused before it started
    HttpRequest request;
    std::shared_ptr<HttpOperation> operation;
    Callback callback;
    std::string earlyError;
  };
  std::vector<std::unique_ptr<Transfer>> transfers;

  // A refused request keeps id 0 and gets an earlyError. Send still puts it in the list, so its
  // failure arrives through Drain like any other result.
  void Start(Transfer& t) {
    const HttpRequest& r = t.request;
    if (r.method != "GET" && r.method != "POST") {
      t.earlyError = "unsupported method " + r.method;
      return;
    }
    if (!detail::HasScheme(r.url, {"http://", "https://"})) {
      t.earlyError = "only http and https addresses are fetched";
      return;
    }
    std::string headers = "{";
    auto add = [&](const std::string& name, const std::string& value) {
      // A size of 1 is the opening brace alone, so the first pair gets no comma before it.
      if (headers.size() > 1) headers += ',';
      headers += Quoted(name) + ':' + Quoted(value);
    };
    // Goes first so that a caller's own header of exactly this name wins: JSON.parse keeps the
    // last of two equal keys.
    if (r.method == "POST") add("Content-Type", r.contentType);
    for (const auto& [name, value] : r.headers) {
      // A header line with a line break could smuggle another header in.
      if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
        continue;
      }
      add(name, value);
    }
    headers += '}';
    // The whole time, connecting included: the page's fetch has one limit only.
    const int timeoutMs = static_cast<int>(r.timeoutSeconds * 1000);
    // Held to 1073741824 so that the value fits the int the page takes; the default of 1048576
    // passes unchanged.
    const int maxBytes = static_cast<int>(std::min<std::size_t>(r.maxResponseBytes, 1u << 30));
    // The page copies the strings and the body before this returns, so the pointers, including the
    // one into the local headers, need to last only for the call.
    t.id = pocket_http_start(r.method.c_str(), r.url.c_str(), headers.c_str(), r.body.data(),
                             static_cast<int>(r.body.size()), timeoutMs, maxBytes, r.maxRedirects > 0 ? 1 : 0);
  }

  // Reads everything from the page before pocket_http_forget, since the number means nothing
  // afterwards. Drain has already taken the transfer out of the list, so this runs once for each.
  void Complete(Transfer& t) {
    HttpResponse& out = t.operation->response_;
    if (!t.earlyError.empty()) {
      out.result = HttpResult::ConnectionError;
      out.error = t.earlyError;
    } else {
      out.status = pocket_http_status(t.id);
      // Allocated by the page's function for us: it has to be freed on each path, after its text
      // has been copied into the response.
      char* error = pocket_http_error(t.id);
      std::string body(static_cast<std::size_t>(pocket_http_body_size(t.id)), '\0');
      if (!body.empty()) pocket_http_body_copy(t.id, reinterpret_cast<unsigned char*>(body.data()));
      pocket_http_forget(t.id, 0);
      // A redirect that was not followed ends here too, with status 0 and its own text. An answer
      // that arrived whole has an empty error and a real status.
      if (error[0] != '\0' || out.status == 0) {
        out.result = HttpResult::ConnectionError;
        out.error = error[0] != '\0' ? error : "no answer";
      } else if (out.status >= 400) {
        out.result = HttpResult::ProtocolError;
        out.error = "HTTP " + std::to_string(out.status);
        out.body = std::move(body);
      } else {
        out.result = HttpResult::Success;
        out.body = std::move(body);
      }
      std::free(error);
    }
    if (t.callback) {
      // Keeps a std::exception from one callback from stopping the completions that follow it in
      // Drain.
      try {
        t.callback(out);
      } catch (const std::exception& ex) {
        log::Failure("Http", std::string("completion of ") + t.request.url + ": " + ex.what());
      }
    }
  }

  void Drain() {
    std::vector<std::unique_ptr<Transfer>> done;
    for (auto it = transfers.begin(); it != transfers.end();) {
      // The early error is checked first, so the page is not asked about number 0, which it never
      // hands out and would report as unfinished for good.
      if (!(*it)->earlyError.empty() || pocket_http_done((*it)->id) != 0) {
        // Moved out before the erase, which would otherwise destroy the transfer before Complete
        // has seen it.
        done.push_back(std::move(*it));
        it = transfers.erase(it);
      } else {
        ++it;
      }
    }
    // Callbacks run last: they may start new requests or cancel the rest.
    for (auto& t : done) Complete(*t);
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

// Aborts the fetches that still run; otherwise the page would go on downloading answers that
// nobody collects.
HttpClient::~HttpClient() { CancelAll(); }

std::shared_ptr<const HttpOperation> HttpClient::Send(HttpRequest request, Callback onDone) {
  auto t = std::make_unique<Impl::Transfer>();
  t->request = std::move(request);
  t->operation = std::make_shared<HttpOperation>();
  t->callback = std::move(onDone);
  impl_->Start(*t);
  // Taken before the transfer moves into the list, as t is empty afterwards.
  std::shared_ptr<const HttpOperation> op = t->operation;
  impl_->transfers.push_back(std::move(t));
  return op;
}

void HttpClient::Poll() { impl_->Drain(); }

// The page answers only between frames: waiting here would wait for nothing.
void HttpClient::PollWaiting(double) { impl_->Drain(); }

// Callers may still hold the operations, so these are marked done before the transfers go; the
// callbacks are dropped without being run.
void HttpClient::CancelAll() {
  for (auto& t : impl_->transfers) {
    // Number 0 means the page never got the request. The 1 asks it to abort a fetch that is still
    // running.
    if (t->id != 0) pocket_http_forget(t->id, 1);
    t->operation->response_.result = HttpResult::ConnectionError;
    t->operation->response_.error = "cancelled";
  }
  impl_->transfers.clear();
}

std::size_t HttpClient::pending() const { return impl_->transfers.size(); }

bool HasNetworkConnection() { return pocket_online() != 0; }

namespace detail {

// The page's function returns 1 whatever becomes of the window, so true means that opening was
// asked for, not that it happened.
bool SystemOpenUrl(const std::string& url) { return pocket_open_url(url.c_str()) != 0; }

}  // namespace detail

}  // namespace engine::platform
