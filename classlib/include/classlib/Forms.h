// The application object: the message loop and its error box.
#pragma once

#include <QApplication>

// Runs the message loop. An exception that escapes any handler, timer or paint
// callback during event dispatch is shown once in the application's error box
// (ShowErrorBox) and the program goes on. Makes the binding use the toolkit's
// X connection, and shuts the binding down before the connection closes.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* Receiver, QEvent* Event) override;
};
