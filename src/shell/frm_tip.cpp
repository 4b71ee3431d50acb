/*
 * Builds a fixed-size information box from constant texts and centres it on the primary screen
 * each time it is shown. It reads no data, and its OK button simply accepts the dialog.
 */
#include "shell/frm_tip.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace shell {

frmTip::frmTip(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmTip");
    setWindowTitle("About Us");
    // A fixed box: a title bar with its close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));

    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    lblTitle = label("lblTitle", "Dialmere Application 2005");
    QFont big = lblTitle->font();
    big.setBold(true);
    // Scales the style's own font, so a 10 point default becomes 13 points.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblTitle->setFont(big);
    lblVersion = label("lblVersion", "Version 1.0.0.1");
    lblRelease = label("lblRelease", "Release : 25 April 2005");
    lblDeveloped = label("lblDeveloped", "Developed By :");
    lblDeveloper = label("lblDeveloper", "Carrowby Payroll developers");
    lblNote = label("lblNote", "** Please contact us for any kind of software requirement.");

    OK = new QPushButton("OK", this);
    OK->setObjectName("OK");
    // Enter and Escape both press OK.
    OK->setDefault(true);
    OK->setAutoDefault(true);
    connect(OK, &QPushButton::clicked, this, &frmTip::OK_Click);

    auto* grid = new QGridLayout;
    // The icon spans the four text rows in column 0. The first three texts span columns 1 and 2,
    // which the fourth row splits between caption and name.
    grid->addWidget(Image1, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1, 1, 2);
    grid->addWidget(lblVersion, 1, 1, 1, 2);
    grid->addWidget(lblRelease, 2, 1, 1, 2);
    grid->addWidget(lblDeveloped, 3, 1);
    grid->addWidget(lblDeveloper, 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lblNote);
    layout->addWidget(OK, 0, Qt::AlignRight);
    // Comes last because the size hint depends on the finished layout.
    setFixedSize(sizeHint());
}

void frmTip::OK_Click()
{
    accept();
}

void frmTip::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a screen the position is left alone. In a 1920 by 1040 area at the origin, a 400 by
    // 200 box moves to (959 - 199, 519 - 99) = (760, 420).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace shell
