// The standard controls, wired so that they report what the handlers expect.
#include "classlib/StdCtrls.h"

#include "classlib/Handlers.h"

using namespace cls;

// The handlers bound to Click and Change run through InvokeHandler: the
// toolkit's code that reports the change is never unwound by their exceptions.

TCheckBox::TCheckBox(QWidget* Parent) : QCheckBox(Parent) {
    // Emitted for every change of the check state, whoever made it.
    connect(this, &QCheckBox::stateChanged, this,
            [this](int) { InvokeHandler([this] { emit Click(this); }); });
}

bool TCheckBox::Checked() const { return checkState() == Qt::Checked; }

void TCheckBox::SetChecked(bool Value) { setCheckState(Value ? Qt::Checked : Qt::Unchecked); }

TCheckBoxState TCheckBox::State() const {
    switch (checkState()) {
        case Qt::Checked: return cbChecked;
        case Qt::PartiallyChecked: return cbGrayed;
        default: return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState Value) {
    switch (Value) {
        case cbChecked: setCheckState(Qt::Checked); break;
        case cbGrayed: setCheckState(Qt::PartiallyChecked); break;
        default: setCheckState(Qt::Unchecked); break;
    }
}

TRadioButton::TRadioButton(QWidget* Parent) : QRadioButton(Parent) {
    // toggled(true) comes after the auto-exclusive siblings have been unchecked.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked) InvokeHandler([this] { emit Click(this); });
    });
}

TTrackBar::TTrackBar(QWidget* Parent) : QSlider(Qt::Horizontal, Parent) {
    // valueChanged runs synchronously inside setValue, and only on a change.
    connect(this, &QAbstractSlider::valueChanged, this,
            [this](int) { InvokeHandler([this] { emit Change(this); }); });
}
