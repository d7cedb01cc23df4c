#include "win/BrowserEngine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/KVUtil.h"
#include "win/WinLimits.h"

extern char** environ;

namespace KvoWin {

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The engine reads commands on this descriptor and writes replies on the next.
constexpr int kCommandFd = 3;
constexpr int kReplyFd = 4;
// The child's end of the pipe is moved above the descriptors it is copied onto.
constexpr int kFirstFreeFd = 10;
constexpr size_t kReceiveChunk = size_t{1} << 20;
// The page target may appear a while after the engine first answers on a busy machine.
constexpr int kTargetTries = 500;
constexpr auto kTargetRetryDelay = std::chrono::milliseconds(20);
constexpr auto kClosePoll = std::chrono::milliseconds(10);

// Without a display or a network: the view is drawn off screen, every host name fails to
// resolve and every other request goes to a discard port, so a picture cannot reach out.
// File pages may read the files beside them (a page reads the picture it shows).
const char* const kFixedArguments[] = {
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--hide-scrollbars",
    "--force-device-scale-factor=1",
    "--remote-debugging-pipe",
    "--allow-file-access-from-files",
    "--host-resolver-rules=MAP * ~NOTFOUND",
    "--proxy-server=127.0.0.1:9",
    "--proxy-bypass-list=<-loopback>",
};

// The first element of the body: its tag, its box (offset sizes for HTML elements, the rounded-up
// layout box for others), an image with pixels, an embed with a document.
constexpr const char* kFirstBodyElementScript = R"((() => {
  const e = document.body && document.body.firstElementChild;
  if (!e) return null;
  const html = e instanceof HTMLElement;
  const box = e.getBoundingClientRect();
  let doc = null;
  try { doc = typeof e.getSVGDocument === 'function' ? e.getSVGDocument() : null; } catch (x) {}
  return { tag: e.tagName,
           width: html ? e.offsetWidth : Math.ceil(box.width),
           height: html ? e.offsetHeight : Math.ceil(box.height),
           complete: e.complete === true && e.naturalWidth > 0,
           content: !!(doc && doc.documentElement) };
})())";

// How often the end of the engine's helper processes is looked for.
constexpr auto kGroupPoll = std::chrono::milliseconds(5);

std::string makeProfileFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvo-browser-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

int liveProcessesInGroup(pid_t group) {
    int live = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // After "(name)": state, parent, process group.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        long parent = 0;
        long pgid = 0;
        if (fields >> state >> parent >> pgid && pgid == group && state != 'Z' && state != 'X')
            ++live;
    }
    return live;
}

std::unique_ptr<BrowserEngine> BrowserEngine::start() {
    if (::access(kProgram, X_OK) != 0)
        return nullptr;
    std::unique_ptr<BrowserEngine> engine(new BrowserEngine());
    if (!engine->launch() || !engine->attachToPage())
        return nullptr;
    return engine;
}

BrowserEngine::~BrowserEngine() { stop(); }

bool BrowserEngine::launch() {
    profile_ = makeProfileFolder();
    if (profile_.empty())
        return false;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    socket_ = pair[0];
    const int childEnd = ::fcntl(pair[1], F_DUPFD_CLOEXEC, kFirstFreeFd);
    ::close(pair[1]);
    if (childEnd < 0)
        return false;

    std::vector<std::string> args{kProgram};
    args.insert(args.end(), std::begin(kFixedArguments), std::end(kFixedArguments));
    args.push_back("--user-data-dir=" + profile_);
    // The engine's sandbox needs user namespaces that root does not get.
    if (::geteuid() == 0)
        args.push_back("--no-sandbox");
    args.push_back("about:blank");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kCommandFd);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kReplyFd);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    // A process group of its own, so that its helper processes end with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, kProgram, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(childEnd);
    if (failed != 0)
        return false;
    pid_ = pid;
    return true;
}

bool BrowserEngine::attachToPage() {
    std::string targetId;
    for (int i = 0; i < kTargetTries && targetId.empty(); ++i) {
        const std::optional<json> targets = call("Target.getTargets", json::object(), false);
        if (!targets)
            return false;
        for (const json& t : targets->value("targetInfos", json::array()))
            if (t.value("type", "") == "page")
                targetId = t.value("targetId", "");
        if (targetId.empty())
            std::this_thread::sleep_for(kTargetRetryDelay);
    }
    if (targetId.empty())
        return false;
    const std::optional<json> attached =
        call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}}, false);
    if (!attached || !attached->contains("sessionId"))
        return false;
    sessionId_ = attached->value("sessionId", "");
    return call("Page.enable", json::object()) && call("Page.setLifecycleEventsEnabled", {{"enabled", true}}) &&
           call("Emulation.setScriptExecutionDisabled", {{"value", true}});
}

bool BrowserEngine::navigate(const std::string& url) {
    loading_ = false;
    failed_ = false;
    loaderId_.clear();
    events_.clear();
    const std::optional<json> reply = call("Page.navigate", {{"url", url}});
    if (!reply)
        return false;
    if (!reply->value("errorText", "").empty()) {
        failed_ = true;
        return false;
    }
    frameId_ = reply->value("frameId", "");
    loaderId_ = reply->value("loaderId", "");
    // A navigation within the same document loads nothing.
    loading_ = !loaderId_.empty();
    for (const json& event : events_)
        noteEvent(event);
    events_.clear();
    return true;
}

std::optional<bool> BrowserEngine::busy() {
    while (std::optional<json> message = receive(0))
        noteEvent(*message);
    if (broken_)
        return std::nullopt;
    return loading_;
}

std::optional<PageState> BrowserEngine::readyState() {
    if (failed_)
        return std::nullopt;
    const std::optional<json> state = evaluate("document.readyState");
    if (!state || !state->is_string())
        return std::nullopt;
    if (*state == "complete")
        return PageState::Complete;
    return *state == "interactive" ? PageState::Interactive : PageState::Loading;
}

std::optional<ElementFacts> BrowserEngine::firstBodyElement() {
    const std::optional<json> facts = evaluate(kFirstBodyElementScript);
    if (!facts || !facts->is_object())
        return std::nullopt;
    ElementFacts element;
    element.tagName = facts->value("tag", "");
    element.offsetWidth = facts->value("width", 0);
    element.offsetHeight = facts->value("height", 0);
    element.imageComplete = facts->value("complete", false);
    element.embedShowsContent = facts->value("content", false);
    return element;
}

bool BrowserEngine::runScript(const std::string& script) { return evaluate(script).has_value(); }

bool BrowserEngine::resize(int width, int height) {
    return call("Emulation.setDeviceMetricsOverride",
                {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}})
        .has_value();
}

std::vector<uint8_t> BrowserEngine::capture(int width, int height) {
    const json clip{{"x", 0}, {"y", 0}, {"width", width}, {"height", height}, {"scale", 1}};
    const std::optional<json> shot = call("Page.captureScreenshot", {{"format", "png"}, {"clip", clip}});
    if (!shot || !(*shot)["data"].is_string())
        return {};
    std::ostringstream png;
    if (!KvoCommon::KVUtil::decodeBase64(icu::UnicodeString::fromUTF8((*shot)["data"].get<std::string>()), png))
        return {};
    const std::string bytes = std::move(png).str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::optional<json> BrowserEngine::evaluate(const std::string& expression) {
    const std::optional<json> reply =
        call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
    if (!reply || reply->contains("exceptionDetails"))
        return std::nullopt;
    return reply->value("result", json::object()).value("value", json());
}

std::optional<json> BrowserEngine::call(const std::string& method, const json& params, bool onPage) {
    const int64_t id = nextId_++;
    json command{{"id", id}, {"method", method}, {"params", params}};
    if (onPage)
        command["sessionId"] = sessionId_;
    if (!send(command.dump()))
        return std::nullopt;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kBrowserReplyTimeoutMs);
    // Each round takes one message or ends at the deadline or a broken pipe.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        std::optional<json> message = receive(int(std::max<int64_t>(left, 0)));
        if (!message)
            return std::nullopt;
        if (message->value("id", int64_t{-1}) == id) {
            if (message->contains("error"))
                return std::nullopt;
            return message->value("result", json::object());
        }
        if (events_.size() < kMaxQueuedEvents)
            events_.push_back(std::move(*message));
    }
}

bool BrowserEngine::send(const std::string& text) {
    const std::string framed = text + '\0';
    size_t sent = 0;
    while (!broken_ && sent < framed.size()) {
        const ssize_t n = ::send(socket_, framed.data() + sent, framed.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            broken_ = true;
        else
            sent += size_t(n);
    }
    return !broken_;
}

std::optional<json> BrowserEngine::receive(int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<char> chunk;
    // Each round returns a whole message or reads more bytes, until the deadline or the end of
    // the pipe; the buffer is bounded by the longest message.
    for (;;) {
        const size_t end = pending_.find('\0', scanned_);
        if (end != std::string::npos) {
            json message = json::parse(pending_.begin(), pending_.begin() + std::ptrdiff_t(end), nullptr, false);
            pending_.erase(0, end + 1);
            scanned_ = 0;
            if (message.is_discarded() || !message.is_object()) {
                broken_ = true;
                return std::nullopt;
            }
            return message;
        }
        scanned_ = pending_.size();
        if (broken_)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{socket_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(std::max<int64_t>(left, 0)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;
        chunk.resize(kReceiveChunk);
        const ssize_t n = ::recv(socket_, chunk.data(), chunk.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || pending_.size() + size_t(n) > kMaxBrowserMessageBytes) {
            broken_ = true;
            return std::nullopt;
        }
        pending_.append(chunk.data(), size_t(n));
    }
}

void BrowserEngine::noteEvent(const json& message) {
    if (message.value("method", "") != "Page.lifecycleEvent")
        return;
    const json params = message.value("params", json::object());
    if (params.value("name", "") == "load" && params.value("loaderId", "") == loaderId_ &&
        params.value("frameId", "") == frameId_)
        loading_ = false;
}

void BrowserEngine::stop() {
    if (pid_ > 0) {
        if (!broken_)
            send(json{{"id", nextId_++}, {"method", "Browser.close"}}.dump());
        // The engine also ends when its pipe closes.
        ::close(socket_);
        socket_ = -1;
        // Wait for the engine to end but leave it unreaped, so that its process group cannot
        // be taken by another process before the group is ended.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kBrowserCloseTimeoutMs);
        siginfo_t info{};
        while (Clock::now() < deadline) {
            info.si_pid = 0;
            if (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid_)
                break;
            std::this_thread::sleep_for(kClosePoll);
        }
        ::kill(-pid_, SIGKILL);
        // A killed process ends a moment later: wait (bounded) until none of the group runs,
        // while the unreaped engine still holds the group's number.
        const Clock::time_point killed = Clock::now() + std::chrono::milliseconds(kBrowserCloseTimeoutMs);
        while (liveProcessesInGroup(pid_) > 0 && Clock::now() < killed)
            std::this_thread::sleep_for(kGroupPoll);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    if (!profile_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(profile_, ignored);
    }
}

}  // namespace KvoWin
