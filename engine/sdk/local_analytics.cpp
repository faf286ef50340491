/*
 * Serves remote values from a file or a web address and writes events out. Callbacks wait in due_
 * until Update runs them, so none runs inside the call that started it. A fetched body passes
 * through OnFetchBody, which parses it, to FinishFetch, which queues both the swap of the active
 * values and the callbacks. Events and properties become JSON records that Write hands to the file
 * and then to the collector. The fetch fields and due_ have no lock and belong to the thread that
 * calls Update.
 */
#include "engine/sdk/local_analytics.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/log.h"

namespace engine::sdk {

namespace {

std::string EventsPath(const std::string& dataDir, const std::string& file) {
  // The empty path is passed on so that JsonLinesFile writes nothing.
  if (dataDir.empty()) return "";
  return (std::filesystem::path(dataDir) / file).string();
}

}  // namespace

// Members are initialised in declaration order, so settings_ must stay declared ahead of events_
// and collector_, which read it.
LocalAnalytics::LocalAnalytics(platform::HttpClient& client, AnalyticsSettings settings, const std::string& dataDir)
    : client_(client),
      settings_(std::move(settings)),
      events_(EventsPath(dataDir, settings_.eventsFile)),
      collector_(client, settings_.collector),
      active_(std::make_shared<const Values>()),
      self_(std::make_shared<LocalAnalytics*>(this)) {}

LocalAnalytics::~LocalAnalytics() { *self_ = nullptr; }

void LocalAnalytics::CheckDependencies(DependencyCallback onDone) {
  const DependencyStatus status = ParseDependencyStatus(settings_.dependencyStatus);
  due_.push_back([onDone = std::move(onDone), status] {
    if (onDone) onDone(status);
  });
}

void LocalAnalytics::FetchRemoteConfig(FetchCallback onDone) {
  // A second fetch while one runs shares its answer.
  fetchCallbacks_.push_back(std::move(onDone));
  // Stays true until the queued completion runs, so a fetch started between the answer and the
  // next Update joins this one too.
  if (fetching_) return;
  fetching_ = true;
  const std::string& source = settings_.remoteConfig;
  if (source.empty()) {
    FinishFetch({FetchStatus::Faulted, "no remote configuration address"}, nullptr);
  } else if (IsWebAddress(source)) {
    // Connecting gets at most 5 s: a fetch timeout of 3 s gives 3 s, one of 60 s gives 5 s.
    platform::HttpRequest request{.method = "GET",
                                  .url = source,
                                  .timeoutSeconds = settings_.fetchTimeoutSeconds,
                                  .connectTimeoutSeconds = std::min(5.0, settings_.fetchTimeoutSeconds),
                                  .maxResponseBytes = settings_.maxRemoteConfigBytes};
    std::weak_ptr<LocalAnalytics*> self = self_;
    client_.Send(std::move(request), [self](const platform::HttpResponse& response) {
      auto alive = self.lock();
      if (!alive || !*alive) return;
      if (response.result == platform::HttpResult::Success)
        (*alive)->OnFetchBody(response.body);
      else
        (*alive)->FinishFetch({FetchStatus::Faulted, response.error}, nullptr);
    });
  } else {
    fileFetchPending_ = true;
    // Counted from the last Update: at 10.0 with a latency of 0.5, the first Update at or after
    // 10.5 reads the file.
    fileFetchAt_ = now_ + settings_.fetchLatencySeconds;
  }
}

void LocalAnalytics::OnFetchBody(const std::string& body) {
  std::string error;
  const std::optional<platform::Json> parsed = platform::TryParseJson(body, &error);
  if (!parsed) return FinishFetch({FetchStatus::Faulted, error}, nullptr);
  const platform::Json& root = *parsed;
  if (!root.is_object()) return FinishFetch({FetchStatus::Faulted, "not a JSON object"}, nullptr);
  auto values = std::make_shared<Values>();
  // Only top-level keys become entries; a nested object stays whole as one value.
  for (const auto& [key, value] : root.items()) (*values)[key] = value;
  FinishFetch({FetchStatus::Success, ""}, std::move(values));
}

// Null `values` leave the previous configuration active. A failure is logged at once, while the
// callbacks hear of it in Update.
void LocalAnalytics::FinishFetch(FetchResult result, std::shared_ptr<const Values> values) {
  if (!result.succeeded()) platform::log::Failure("RemoteConfigFetch", result.error);
  due_.push_back([this, result = std::move(result), values = std::move(values)] {
    // Active before anyone hears of the success.
    if (values) {
      active_.store(values);
      platform::log::Infof("remote configuration active: {} values", values->size());
    }
    // Cleared before the callbacks run, so one that fetches again starts a new request instead of
    // waiting on this finished one.
    fetching_ = false;
    // Moved out because a callback may add to fetchCallbacks_ during the loop.
    std::vector<FetchCallback> callbacks = std::move(fetchCallbacks_);
    fetchCallbacks_.clear();
    for (auto& cb : callbacks)
      if (cb) cb(result);
  });
}

void LocalAnalytics::ActivateRemoteConfig(ActivateCallback onDone) {
  // Fetched values are active as soon as their fetch succeeds: nothing is ever left waiting.
  due_.push_back([onDone = std::move(onDone)] {
    if (onDone) onDone(false);
  });
}

RemoteValue LocalAnalytics::GetRemoteValue(const std::string& key) const {
  // This copy of the pointer keeps the map alive if a fetch replaces it during the lookup.
  std::shared_ptr<const Values> values = active_.load();
  auto it = values->find(key);
  if (it == values->end()) return RemoteValue();
  return RemoteValue(it->second);
}

void LocalAnalytics::LogEvent(const std::string& name, const EventParameters& parameters) {
  if (name.empty()) return platform::log::Failure("LogEvent", "an event without a name is not sent");
  RecordJson params = RecordJson::object();
  for (const EventParameter& p : parameters) {
    // Visiting keeps each value's own JSON type, so a whole number is not written as text. A
    // repeated name overwrites the earlier value.
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  }
  RecordJson record;
  record["time"] = UtcTimestamp();
  record["kind"] = "event";
  record["name"] = name;
  record["parameters"] = std::move(params);
  Write(std::move(record));
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  if (name.empty()) return platform::log::Failure("SetUserProperty", "a property without a name is not set");
  RecordJson record;
  record["time"] = UtcTimestamp();
  record["kind"] = "user_property";
  record["name"] = name;
  record["value"] = value;
  Write(std::move(record));
}

void LocalAnalytics::Write(RecordJson record) {
  // Must come before the next line, which moves the record away.
  events_.Append(record);
  collector_.Enqueue(std::move(record));
}

void LocalAnalytics::Update(double realNow) {
  now_ = realNow;
  if (fileFetchPending_ && realNow >= fileFetchAt_) {
    fileFetchPending_ = false;
    std::ifstream in(settings_.remoteConfig, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
      FinishFetch({FetchStatus::Faulted, "cannot read '" + settings_.remoteConfig + "'"}, nullptr);
    } else if (text.str().size() > settings_.maxRemoteConfigBytes) {
      FinishFetch({FetchStatus::Faulted, "larger than " + std::to_string(settings_.maxRemoteConfigBytes) + " bytes"},
                  nullptr);
    } else {
      OnFetchBody(text.str());
    }
  }
  // Completions may start new requests; those wait for the next Update.
  std::vector<std::function<void()>> due = std::move(due_);
  due_.clear();
  for (auto& run : due) run();
  // Runs last so that events logged by the completions above are already queued.
  collector_.Update(realNow);
}

}  // namespace engine::sdk
