// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutWindow.h"

#include "ProgramIcon.h"
#include "ProgramInfo.h"
#include "Twips.h"
#include "WindowControls.h"

#include <QLabel>
#include <QPushButton>

namespace {

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                 const QColor& colour) {
    // The palette is copied, changed and set back on this label alone, so the other controls keep
    // their text colour.
    QLabel* label = AddLabel(parent, name, text, geometry);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

AboutWindow::AboutWindow() {
    // WindowPlaces builds its settings keys from this name, as in windows/About/position.
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About Tavik"));
    setModal(true);
    // Set during construction because WindowPlaces::placeFirst starts from the window's current
    // position when none is saved.
    move(TwipsPoint(2940, 2712));
    // Equal minimum and maximum sizes make WindowPlaces treat the box as not resizable, so it
    // saves a position and no size.
    setFixedSize(TwipsSize(4476, 2688));
    // The licence shows over the whole box: the labels and the button have no tool tips of their own.
    setToolTip(QStringLiteral("%1\n%2").arg(QString::fromLatin1(kProgramCopyright),
                                             QString::fromLatin1(kProgramLicence)));

    QLabel* title = addLabel(this, "Label1", QStringLiteral(" Tavik Control Program"),
                             TwipsRect(1080, 120, 3015, 375), Qt::red);
    QFont bold = title->font();
    bold.setPointSize(12);
    bold.setBold(true);
    title->setFont(bold);
    // AddLabel fitted the caption in the default font; the larger bold one needs a second fitting.
    FitCaption(title);

    QLabel* image = AddLabel(this, "Image1", {}, TwipsRect(360, 120, 384, 384));
    // The icon is requested at the label's width in pixels, after the conversion from twips.
    image->setPixmap(ProgramIconPixmap(image->width()));

    // Wrapped before it is fitted, so it keeps its width and takes the lines its text needs.
    QLabel* description = addLabel(this, "Label3", {}, TwipsRect(480, 600, 3615, 1095), Qt::blue);
    description->setWordWrap(true);
    description->setText(
        QStringLiteral("Controls a Tavik transceiver on any active serial port. With the sound card on the "
                       "radio's audio output it is also a simple spectrum analyser."));
    FitCaption(description);

    addLabel(this, "Label2", QStringLiteral("Version %1").arg(QString::fromLatin1(kProgramVersion)),
             TwipsRect(480, 2160, 3495, 255), Qt::black);

    // The description ends at 600 + 1095 = 1695 twips, just past the button's top at 1680. Being
    // created later, the button is stacked above it there.
    QPushButton* ok = AddButton(this, "OK", "OK", TwipsRect(1920, 1680, 495, 375));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        hide();
        // Hiding alone would keep the object. Closing deletes it when WA_DeleteOnClose is set, as
        // WindowRegistry::show does for the windows it makes.
        close();
    });
}
