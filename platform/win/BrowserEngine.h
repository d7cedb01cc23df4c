#pragma once
// The real browser engine behind a control window: one headless engine process, started without
// a shell in a process group of its own, with a private profile folder, driven over its
// debugging pipe (commands on its descriptor 3, replies and events on 4; JSON messages ended by
// a NUL byte), one session on its page.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "win/BrowserBackend.h"

namespace KvoWin {

// The processes of process group `group` that still run (ended ones that wait to be reaped do
// not count).
int liveProcessesInGroup(pid_t group);

class BrowserEngine final : public BrowserBackend {
public:
    // The engine program of Debian's chromium-headless-shell package.
    static constexpr const char* kProgram = "/usr/lib/chromium/chromium-headless-shell";

    // A started engine attached to its page, with page scripts off; null when the program is
    // missing or does not start.
    static std::unique_ptr<BrowserEngine> start();
    // Asks the engine to close, ends its process group and removes the profile folder.
    ~BrowserEngine() override;
    BrowserEngine(const BrowserEngine&) = delete;
    BrowserEngine& operator=(const BrowserEngine&) = delete;

    bool navigate(const std::string& url) override;
    std::optional<bool> busy() override;
    std::optional<PageState> readyState() override;
    std::optional<ElementFacts> firstBodyElement() override;
    bool runScript(const std::string& script) override;
    bool resize(int width, int height) override;
    std::vector<uint8_t> capture(int width, int height) override;

    pid_t processId() const { return pid_; }
    const std::string& profileFolder() const { return profile_; }

private:
    BrowserEngine() = default;

    bool launch();
    bool attachToPage();
    // Sends a command (to the page's session when `onPage`) and waits for its reply; the
    // reply's result, or nothing on an error reply, a broken pipe or a timeout.
    std::optional<nlohmann::json> call(const std::string& method, const nlohmann::json& params, bool onPage = true);
    // The value of an expression evaluated in the page.
    std::optional<nlohmann::json> evaluate(const std::string& expression);
    bool send(const std::string& text);
    // The next message, waiting at most `timeoutMs` (0: only what has arrived); nothing when none
    // came, the pipe broke, or a message is malformed or too long (the last two end the session).
    std::optional<nlohmann::json> receive(int timeoutMs);
    // Notes a load event of the current navigation.
    void noteEvent(const nlohmann::json& message);
    void stop();

    // Events that arrive while a reply is awaited, looked at after it; older ones beyond this
    // many are dropped.
    static constexpr size_t kMaxQueuedEvents = 1024;

    pid_t pid_ = -1;
    int socket_ = -1;
    bool broken_ = false;
    std::string profile_;
    std::string pending_;
    size_t scanned_ = 0;  // pending_ holds no message end before this
    std::vector<nlohmann::json> events_;
    std::string sessionId_;
    int64_t nextId_ = 1;
    std::string frameId_;
    std::string loaderId_;
    bool loading_ = false;
    bool failed_ = false;  // the engine refused the last navigation
};

}  // namespace KvoWin
