// The parts of the entry routine: the allocator's setting for large blocks,
// the application's icon, the forms the application object owns, and the
// guard around start-up and the loop.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

// Has the C library's allocator map every block of 128 KiB or more on its own
// for the whole run: its default threshold, held fixed (unless
// MALLOC_MMAP_THRESHOLD_ sets one). Left to itself, glibc raises the
// threshold to the size of the largest mapped block freed, such as a decoded
// texture image of several MiB, and from then on serves large blocks from
// the heap, on pages already resident (and a cleared block is written whole).
// The GL driver keeps blocks of a few MiB for every rendering context, of
// which drawing a frame touches little: mapped, their untouched pages take no
// memory.
void KeepLargeBlocksMapped();

// Makes the icon resource "MAINICON" the icon of every window of the program
// (the frame, the scene windows) and of its desktop entry.
void LoadApplicationIcon();

// Maps the forms' design font "MS Sans Serif", which this desktop lacks, to
// an installed sans serif narrow enough that every caption fits the place its
// form gives it.
void SubstituteDesignFonts();

// The forms owned by the application object. They are destroyed when it goes,
// last made first; a form that has freed itself already is passed over. (The
// first scene window lies in the frame's client area, which would destroy it
// too; it goes here first, before the frame.)
class TApplicationForms {
public:
    TApplicationForms() = default;
    TApplicationForms(const TApplicationForms&) = delete;
    TApplicationForms& operator=(const TApplicationForms&) = delete;
    ~TApplicationForms();

    template <typename Form>
    Form* Add(Form* NewForm) {
        forms_.emplace_back(NewForm);
        return NewForm;
    }

private:
    std::vector<QPointer<QObject>> forms_;
};

// Runs CreateForms and then, when every form was made, RunLoop. An exception
// escaping either is shown in the application's error box, and the message
// loop is not (or no longer) run. Always returns the exit code 0.
int RunGuarded(const std::function<void()>& CreateForms, const std::function<void()>& RunLoop);
