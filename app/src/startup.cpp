#include "startup.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <exception>

#include "classlib/Dialogs.h"
#include "classlib/Exceptions.h"

// Outside any namespace, as the resource initialiser requires.
static void initApplicationResources() { Q_INIT_RESOURCE(app); }

void LoadApplicationIcon() {
    // The resources live in a static library: make sure they are registered.
    initApplicationResources();
    QApplication::setWindowIcon(QIcon(":/MAINICON"));
}

void SubstituteDesignFonts() {
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arial", "Nimbus Sans"});
}

TApplicationForms::~TApplicationForms() {
    for (auto form = forms_.rbegin(); form != forms_.rend(); ++form) delete form->data();
}

int RunGuarded(const std::function<void()>& CreateForms, const std::function<void()>& RunLoop) {
    try {
        CreateForms();
        RunLoop();
    } catch (const Exception& error) {
        ShowErrorBox(error.Message());
    } catch (const std::exception& error) {
        // Not the class library's own, but the process still ends in order.
        ShowErrorBox(error.what());
    }
    return 0;
}
