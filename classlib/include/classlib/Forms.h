// The application object: the message loop and its error box.
#pragma once

#include <QApplication>

// Runs the message loop. An exception that escapes any handler, timer or paint
// callback during event dispatch is shown once in the application's error box
// (ShowErrorBox) and the program goes on. Makes the binding use the toolkit's
// X connection.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
