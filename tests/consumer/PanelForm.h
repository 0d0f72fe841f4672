// A form made in Qt Designer around a TRenderPort: the panel's settings and
// the binding of its events to the form's handlers are in PanelForm.ui.
#pragma once

#include <QWidget>

#include "ui_PanelForm.h"

class TPanelForm : public QWidget, public Ui::PanelForm {
    Q_OBJECT

public:
    // The class library's names as the handlers spell them (and the form's
    // connections name them).
    using TObject = cls::TObject;

    explicit TPanelForm(QWidget* parent = nullptr) : QWidget(parent) { setupUi(this); }

public slots:
    // Each runs with the panel's context current.
    void RenderPort1Init(TObject* Sender);
    void RenderPort1Resize(TObject* Sender);
    void RenderPort1Paint(TObject* Sender);
};
