// The application object (the message loop and its error box) and what
// becomes of a form that is being closed.
#pragma once

#include <QApplication>
#include <cstdint>

namespace cls {

// What becomes of a form that is being closed.
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

// Runs the message loop. An exception that escapes any handler, timer or paint
// callback during event dispatch is shown once in the application's error box
// (ShowErrorBox) and the program goes on. Ties the binding to the toolkit's
// platform and X connection at once (a plain QApplication gets this with its
// first panel), and shuts the binding down before the connection closes.
class TApplication : public QApplication {
    Q_OBJECT

public:
    // Makes the application from the program's arguments, as QApplication does.
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    // Delivers an event, showing an exception that escapes its handler.
    bool notify(QObject* Receiver, QEvent* Event) override;
};

}  // namespace cls
