/*
 * Predicts which displays Qt will try and describes them in one line, then swaps in a message
 * handler that prints that line and exits when Qt reports a fatal error. The guard's constructor
 * builds the line and the holding list before installing the handler, which reads both. Until
 * release the handler queues other messages; release restores the earlier handler and replays them
 * in order. The state sits at namespace level because a Qt message handler is a plain function, so
 * one guard can be active at a time.
 */
#include "display_guard.h"

#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// An unset variable and an empty one look alike to the callers.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The platform names Qt tries, in its order of choice.
std::vector<std::string> PlatformsTried(int argc, char** argv) {
    std::string names;
    // The last -platform wins; one without a value after it is ignored.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            names = argv[i + 1];
    if (names.empty()) names = Env("QT_QPA_PLATFORM");
    if (names.empty()) {
        // Qt follows the session type when QT_QPA_PLATFORM does not say.
        const std::string session = Env("XDG_SESSION_TYPE");
        names = session == "wayland" ? "wayland" : "xcb";
    }
    std::vector<std::string> tried;
    std::size_t start = 0;
    // "wayland;xcb:foo=bar" gives "wayland", then "xcb"; empty entries are dropped.
    while (start <= names.size()) {
        const std::size_t end = names.find(';', start);
        std::string name =
            names.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Plugin options follow a colon ("xcb:foo=bar").
        name = name.substr(0, name.find(':'));
        if (!name.empty()) tried.push_back(name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A list such as ";" yields no names; the fallback keeps the message from ending without a
    // display.
    if (tried.empty()) tried.push_back("xcb");
    return tried;
}

std::string Describe(const std::string& platform) {
    if (platform == "xcb") {
        const std::string display = Env("DISPLAY");
        return display.empty() ? "the X display: DISPLAY is not set"
                               : "the X display \"" + display + "\"";
    }
    if (platform.rfind("wayland", 0) == 0) {
        std::string display = Env("WAYLAND_DISPLAY");
        if (display.empty()) display = "wayland-0";
        std::string text = "the Wayland display \"" + display + "\"";
        // An absolute path names the socket by itself, so the runtime directory plays no part.
        if (display.front() != '/') {
            const std::string runtime = Env("XDG_RUNTIME_DIR");
            text += runtime.empty() ? " (XDG_RUNTIME_DIR is not set)" : " (in " + runtime + ")";
        }
        return text;
    }
    return "the \"" + platform + "\" platform";
}

struct HeldMessage {
    QtMsgType type;
    // A copy, because the context's pointer need not outlive the handler call.
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage>* held = nullptr;
std::string failureLine;

void PassOn(QtMsgType type, const char* category, const QString& text) {
    QMessageLogContext context(nullptr, 0, nullptr, category);
    if (previousHandler != nullptr)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void HoldingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Only the platform's connection is fatal while the application
        // object is made; Qt would abort now.
        std::fputs(failureLine.c_str(), stderr);
        // _exit flushes no stdio buffers and runs no destructors, so the held messages are never
        // shown.
        std::fflush(stderr);
        ::_exit(1);
    }
    // Everything is held: platform plugins also report a failed connection
    // in the default category ("Failed to create wl_display").
    const char* category = context.category != nullptr ? context.category : "default";
    if (held != nullptr) {
        held->append({type, QByteArray(category), text});
        return;
    }
    PassOn(type, category, text);
}

}  // namespace

std::string NoDisplayMessage(int argc, char** argv) {
    std::string line = "polyview: cannot connect to ";
    const std::vector<std::string> tried = PlatformsTried(argc, argv);
    // "wayland;xcb" gives the Wayland display's text, " or ", then the X display's.
    for (std::size_t i = 0; i < tried.size(); ++i) {
        if (i > 0) line += " or ";
        line += Describe(tried[i]);
    }
    return line + "\n";
}

DisplayGuard::DisplayGuard(int argc, char** argv) {
    failureLine = NoDisplayMessage(argc, argv);
    held = new QList<HeldMessage>;
    previousHandler = qInstallMessageHandler(HoldingHandler);
}

DisplayGuard::~DisplayGuard() { Release(); }

void DisplayGuard::Release() {
    // The destructor also calls this, so a second call does nothing.
    if (held == nullptr) return;
    // Restored before the replay, so that messages arriving meanwhile are not queued.
    qInstallMessageHandler(previousHandler);
    QList<HeldMessage>* messages = std::exchange(held, nullptr);
    for (const HeldMessage& message : *messages)
        PassOn(message.type, message.category.constData(), message.text);
    delete messages;
}
