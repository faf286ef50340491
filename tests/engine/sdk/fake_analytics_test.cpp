// The scriptable analytics service that game tests drive: calls stay pending until the test
// answers them, a completed fetch's values are readable inside its callback, a failed one
// leaves the old values, and a completion may come from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/sdk/fake_analytics.h"

namespace {

using namespace engine::sdk;
using engine::platform::Json;

TEST(FakeAnalytics, CallsWaitForTheTestsAnswers) {
  FakeAnalytics fake;
  std::vector<std::string> order;
  fake.CheckDependencies([&](DependencyStatus s) { order.push_back(std::string(DependencyStatusName(s))); });
  fake.FetchRemoteConfig([&](const FetchResult& r) {
    order.push_back(r.succeeded() ? "fetched " + std::to_string(fake.GetInt("count")) : "failed");
  });
  fake.FetchRemoteConfig([&](const FetchResult& r) { order.push_back(r.succeeded() ? "fetched again" : r.error); });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(fake.pendingFetches(), 2u);

  EXPECT_TRUE(fake.CompleteDependencyCheck(DependencyStatus::Missing));
  EXPECT_TRUE(fake.CompleteFetch(Json{{"count", 4}}));
  EXPECT_TRUE(fake.FailFetch(FetchStatus::Cancelled, "cancelled"));
  EXPECT_FALSE(fake.FailFetch());
  EXPECT_EQ(order, (std::vector<std::string>{"UnavailableMissing", "fetched 4", "cancelled"}));
  EXPECT_EQ(fake.GetInt("count"), 4);  // the failure left the values alone

  fake.throwOnFetch = true;
  EXPECT_THROW(fake.FetchRemoteConfig(nullptr), std::runtime_error);
  EXPECT_EQ(fake.fetches(), 3);
}

TEST(FakeAnalytics, RecordsEventsAndPropertiesAndCompletesFromAWorker) {
  FakeAnalytics fake;
  std::atomic<bool> success = false;
  fake.FetchRemoteConfig([&](const FetchResult& r) { success.store(r.succeeded()); });
  std::thread worker([&] { fake.CompleteFetch(Json{{"flag", true}}); });
  worker.join();
  EXPECT_TRUE(success.load());
  EXPECT_TRUE(fake.GetBool("flag"));

  fake.LogEvent("checkpoint_01", {{"rank", std::string("2")}});
  fake.SetUserProperty("days_played", "1");
  ASSERT_EQ(fake.events().size(), 1u);
  EXPECT_EQ(fake.events()[0].parameters, (EventParameters{{"rank", std::string("2")}}));
  EXPECT_EQ(fake.properties()[0].value, "1");
}

}  // namespace
