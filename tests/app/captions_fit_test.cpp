// Every caption of every form fits the place its form gives the control, in
// the font the program really draws it with.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "app_fixture.h"

using namespace apptest;

namespace {

class Captions : public ProgramTest {};

// Where the control draws its text: beside the indicator of a check box or
// radio button, inside the frame of a push button, the whole of a label.
QRect TextPlace(QWidget& control) {
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QStyle::SubElement element =
            qobject_cast<QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
            : qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                  : QStyle::SE_PushButtonContents;
        QRect place = button->style()->subElementRect(element, &option, button);
        if (element == QStyle::SE_PushButtonContents && !button->icon().isNull())
            place.setWidth(place.width() - button->iconSize().width() -
                           4);  // icon and gap beside the text
        return place;
    }
    return static_cast<QLabel&>(control).contentsRect();
}

QString Caption(QWidget& control) {
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) return button->text();
    return static_cast<QLabel&>(control).text();
}

TEST_F(Captions, FitTheirControlsInEveryForm) {
    frame_->New1Click();
    auto* child = qobject_cast<TChild*>(SceneWindows().first()->widget());
    ASSERT_NE(child, nullptr);
    int checked = 0;
    for (QWidget* form : {static_cast<QWidget*>(child), static_cast<QWidget*>(about_.data())}) {
        QList<QWidget*> controls;
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
            controls.append(button);
        for (QLabel* label : form->findChildren<QLabel*>()) controls.append(label);
        for (QWidget* control : controls) {
            const QString text = Caption(*control).remove('&');
            if (text.isEmpty() || control->objectName().startsWith("qt_")) continue;
            SCOPED_TRACE(control->objectName().toStdString() + " \"" + text.toStdString() +
                         "\" in " + QFontInfo(control->font()).family().toStdString());
            const QFontMetrics metrics(control->font());
            const QRect place = TextPlace(*control);
            EXPECT_LE(metrics.horizontalAdvance(text), place.width());
            EXPECT_LE(metrics.height(), control->height());
            ++checked;
        }
    }
    // Five check boxes and Gang, three radio buttons, six labels, two in the box, OK.
    EXPECT_EQ(checked, 18);
}

}  // namespace
