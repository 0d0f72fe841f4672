// The standard controls whose events the system's handlers rely on, where the
// toolkit's own controls report them differently:
// - a check box reports a click on every change of its state, also a change
//   made by the program, and also into and out of the grayed state; it reads
//   as checked only in its checked state;
// - a radio button reports a click only when it becomes checked, after its
//   sibling buttons have been unchecked;
// - a track bar reports a change whenever its position changes, by the user or
//   by the program, before the setter returns; setting the position it already
//   has reports nothing.
// Form descriptions use these classes in place of QCheckBox, QRadioButton and
// QSlider and bind the signals below to the handlers.
#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <cstdint>

#include "classlib/System.h"

namespace cls {
enum TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };
}  // namespace cls

class TCheckBox : public QCheckBox {
    Q_OBJECT

public:
    // The class library's names as the handlers spell them.
    using TObject = cls::TObject;
    using TCheckBoxState = cls::TCheckBoxState;

    explicit TCheckBox(QWidget* Parent = nullptr);

    // True in the checked state only; the grayed state reads as unchecked.
    bool Checked() const;
    void SetChecked(bool Value);
    TCheckBoxState State() const;
    void SetState(TCheckBoxState Value);

signals:
    void Click(TObject* Sender);
};

class TRadioButton : public QRadioButton {
    Q_OBJECT

public:
    // The class library's names as the handlers spell them.
    using TObject = cls::TObject;

    explicit TRadioButton(QWidget* Parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool Value) { setChecked(Value); }

signals:
    void Click(TObject* Sender);
};

// A horizontal track bar; Position is the slider's value.
class TTrackBar : public QSlider {
    Q_OBJECT

public:
    // The class library's names as the handlers spell them.
    using TObject = cls::TObject;

    explicit TTrackBar(QWidget* Parent = nullptr);

    int Position() const { return value(); }
    // Runs the Change handlers before it returns when the position changes.
    void SetPosition(int Value) { setValue(Value); }

signals:
    void Change(TObject* Sender);
};
