#include "startup.h"

#include <malloc.h>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <cstdlib>
#include <exception>

#include "classlib/Dialogs.h"
#include "classlib/Exceptions.h"

using namespace cls;

// Outside any namespace, as the resource initialiser requires.
static void initApplicationResources() { Q_INIT_RESOURCE(app); }

void KeepLargeBlocksMapped() {
    constexpr int kLargeBlockBytes = 128 << 10;
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") != nullptr) return;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

void LoadApplicationIcon() {
    // The resources live in a static library: make sure they are registered.
    initApplicationResources();
    QApplication::setWindowIcon(QIcon(":/MAINICON"));
}

void SubstituteDesignFonts() {
    // At the forms' 8 points a sans serif of regular width runs wider than the
    // design face, and "Smooth Shading" no longer fits beside its check box;
    // a narrow sans keeps every caption inside its control. The regular faces
    // stand in where no narrow one is installed.
    QFont::insertSubstitutions("MS Sans Serif",
                               {"Nimbus Sans Narrow", "Liberation Sans Narrow", "Arial Narrow",
                                "Liberation Sans", "Arial", "Nimbus Sans"});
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
