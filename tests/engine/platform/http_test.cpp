// HTTP against a real server on 127.0.0.1: results, error kinds, the limits that keep outside
// input in check, and completions that only ever run inside Poll.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/platform/http.h"
#include "engine/platform/log.h"
#include "tests/support/free_port.h"

namespace {

using namespace engine::platform;

using testing_support::FreePort;

// Runs a real server on a thread of its own for the length of one test, with a route for each
// behaviour the client has to cope with. `Fetch` turns the asynchronous client into a plain call.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    // Sends back the content type and the body, joined by a bar, so that the caller can see what
    // really went over the wire.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the timeout the tests set and long enough to be still running when a request
      // is cancelled.
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      res.set_content("late", "text/plain");
    });
    server.Get("/to-file",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    server.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // One request per connection, so that stopping the server never waits out a keep-alive.
    server.set_keep_alive_max_count(1);
    // Binding before the thread starts makes the port known here and leaves its choice to the
    // system, so parallel runs do not clash. Listening then blocks the new thread until `TearDown`
    // stops the server.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  void TearDown() override {
    // The stop has to come first, since it is what lets the listening thread return and the join
    // end.
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  HttpResponse Fetch(HttpRequest request) {
    // Only an address that begins with a slash is taken as a path on the test server. Others, the
    // empty one included, go to the client unchanged.
    if (request.url.rfind("/", 0) == 0) request.url = Url(request.url);
    auto op = client.Send(std::move(request));
    // Gives up after 400 polls of 0.05 s, about 20 s, so that a request which never completes
    // fails the test and does not hang it.
    for (int i = 0; i < 400 && !op->isDone(); ++i) client.PollWaiting(0.05);
    EXPECT_TRUE(op->isDone());
    return op->response();
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  HttpClient client;
};

TEST_F(HttpTest, ResultsAndErrorKinds) {
  HttpResponse ok = Fetch({.url = "/hello"});
  EXPECT_EQ(ok.result, HttpResult::Success);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hi");
  EXPECT_TRUE(ok.error.empty());

  HttpResponse post = Fetch({.method = "POST", .url = "/echo", .body = "a=1&b=2"});
  // No content type was given with the request; a POST with a body is sent as a form.
  EXPECT_EQ(post.body, "application/x-www-form-urlencoded|a=1&b=2");
  HttpResponse emptyPost = Fetch({.method = "POST", .url = "/echo"});
  EXPECT_EQ(emptyPost.result, HttpResult::Success);

  HttpResponse fail = Fetch({.url = "/fail"});
  // The server did answer, so this is not a connection error, and the status stays readable.
  EXPECT_EQ(fail.result, HttpResult::ProtocolError);
  EXPECT_EQ(fail.status, 500);
  EXPECT_EQ(fail.error, "HTTP 500");

  HttpResponse redirected = Fetch({.url = "/to-hello"});
  EXPECT_EQ(redirected.body, "hi");
}

TEST_F(HttpTest, NoAnswerIsAConnectionError) {
  // A port that was just free: nothing listens there.
  const int freePort = FreePort();
  HttpResponse refused = Fetch({.url = "http://127.0.0.1:" + std::to_string(freePort) + "/x"});
  EXPECT_EQ(refused.result, HttpResult::ConnectionError);
  // The text of the error comes from below the client and may vary, so it is only required to be
  // there.
  EXPECT_FALSE(refused.error.empty());

  // The route sleeps 0.8 s, so the limit of 0.3 s runs out first. No answer in time counts as no
  // connection.
  HttpResponse late = Fetch({.url = "/slow", .timeoutSeconds = 0.3});
  EXPECT_EQ(late.result, HttpResult::ConnectionError);
}

TEST_F(HttpTest, OutsideInputIsKeptWithinLimits) {
  // The body has 4096 bytes. Going over the limit fails the whole request; a shortened body is not
  // passed off as a success.
  HttpResponse big = Fetch({.url = "/big", .maxResponseBytes = 1000});
  EXPECT_EQ(big.result, HttpResult::ConnectionError);
  EXPECT_NE(big.error.find("larger than 1000"), std::string::npos);

  // Schemes other than http and https, and an address with no scheme at all.
  const char* refusedUrls[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", ""};
  for (const char* url : refusedUrls) {
    HttpResponse r = Fetch({.url = url});
    EXPECT_EQ(r.result, HttpResult::ConnectionError) << url;
  }
  HttpResponse toFile = Fetch({.url = "/to-file"});
  EXPECT_NE(toFile.result, HttpResult::Success);  // a redirect cannot leave http(s)
  // A failed result alone would not show whether the file's text had come through, so the body is
  // searched too.
  EXPECT_EQ(toFile.body.find("root:"), std::string::npos);
  // The kind of error matters: an answer from the server would make this a protocol error, so the
  // method is refused before anything is sent.
  EXPECT_EQ(Fetch({.method = "DELETE", .url = "/hello"}).result, HttpResult::ConnectionError);
}

TEST_F(HttpTest, CompletionsRunOnlyInsidePoll) {
  int calls = 0;
  auto op = client.Send({.url = "file:///nope"}, [&](const HttpResponse&) { ++calls; });
  EXPECT_EQ(calls, 0);  // even a request refused at once completes later
  EXPECT_FALSE(op->isDone());
  client.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(op->isDone());

  // The slow route keeps this request under way when it is cancelled on the next line.
  auto pendingOp = client.Send({.url = Url("/slow")}, [&](const HttpResponse&) { ++calls; });
  client.CancelAll();
  // Cancelling fills in the response and empties the list at once, but the callback is not run:
  // the count is still the 1 from before.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(pendingOp->response().error, "cancelled");
  EXPECT_EQ(client.pending(), 0u);
}

#if !defined(__EMSCRIPTEN__)
// The HTTP library is opened with the first request; a machine without it fails each request
// as a connection error that says why, never as a success or a crash; a client that sends its
// first request once the library can be opened goes through.
TEST_F(HttpTest, AMissingHttpLibraryFailsEachRequestAndSaysWhy) {
  detail::SetHttpLibrary("libpocket-no-such-http-library.so.0");
  // A client of its own, because the library is opened with the first request and the name has to
  // be in place by then.
  HttpClient without;
  int calls = 0;
  auto op = without.Send({.url = Url("/hello")}, [&](const HttpResponse& r) {
    ++calls;
    EXPECT_EQ(r.result, HttpResult::ConnectionError);
  });
  for (int i = 0; i < 3; ++i) without.PollWaiting(0.01);
  // Undone before the first ASSERT, which would otherwise leave the test early with the missing
  // name still in force for later tests.
  detail::SetHttpLibrary("");
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(op->response().result, HttpResult::ConnectionError);
  EXPECT_NE(op->response().error.find("libpocket-no-such-http-library.so.0"), std::string::npos);
  // The fixture's client has sent nothing so far, so this is its first request, made when the
  // library can be found again.
  EXPECT_EQ(Fetch({.url = "/hello"}).body, "hi");
}
#endif

TEST(OpenUrl, OnlyWebAndStoreAddressesReachTheOpenerAsOneArgument) {
  std::vector<std::string> opened;
  // Takes the place of the real opener, so that nothing is launched and each address that gets
  // through is recorded.
  SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  LogCapture log;
  EXPECT_TRUE(OpenUrl("https://example.org/privacy?x=1&y=2"));
  EXPECT_TRUE(OpenUrl("market://details?id=game.pocket.party"));
  // Two schemes that are not allowed, a space, shell characters, an empty address and one with no
  // host.
  for (const char* bad :
       {"javascript:alert(1)", "file:///etc/passwd", "https://a b", "https://x;rm -rf ~`", "", "https://"}) {
    EXPECT_FALSE(OpenUrl(bad)) << bad;
  }
  // Compares the whole list, which shows both that the good addresses arrived unchanged, with
  // their & and ?, and that no bad one reached the opener.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.org/privacy?x=1&y=2", "market://details?id=game.pocket.party"}));
  EXPECT_EQ(log.Count("Lỗi OpenUrl:refused"), 6);
  // The opener refers to `opened`, a local of this test, so it has to go before the test returns.
  SetUrlOpener(nullptr);
}

}  // namespace
