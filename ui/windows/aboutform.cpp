// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/aboutform.h"

#include "ui/widgets/fitlabel.h"
#include "ui/widgets/glowbutton.h"
#include "ui/widgets/starfield.h"
#include "ui/widgets/statictext.h"
#include "ui/widgets/style.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace ui {

namespace {

QFont titleFont() {
    QFont f(QStringLiteral("Arial"));
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

QFont buttonFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

} // namespace

TForm1::TForm1(QWidget *parent, Contents contents) : QDialog(parent) {
    setObjectName(QStringLiteral("Form1"));
    setupFixedDialog(this, QStringLiteral("О программе Zapomnik"), QSize(281, 231));
    opener_ = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    if (contents == Contents::Now)
        buildContents();
}

void TForm1::buildContents() {

    JvStarfield1 = new Starfield(this, 2000);
    JvStarfield1->setObjectName(QStringLiteral("JvStarfield1"));
    JvStarfield1->setGeometry(0, -10, 349, 317);

    auto text = [this](const char *name, const QString &caption, const QFont &font, QRect box) {
        auto *t = new StaticText(caption, font, this);
        t->setObjectName(QString::fromLatin1(name));
        t->setGeometry(box);
        return t;
    };
    JvStaticText1 = text("JvStaticText1", QStringLiteral("Zapomnik"), titleFont(), QRect(61, 62, 159, 20));
    JvStaticText2 = text("JvStaticText2", QStringLiteral("версия 1.1.3"), titleFont(), QRect(99, 80, 84, 20));
    JvStaticText3 = text("JvStaticText3", QStringLiteral("Автор: Команда Zapomnik"), titleFont(),
                         QRect(60, 100, 161, 20));
    // The boxes of the three title lines share one middle: their texts are centred there.
    for (StaticText *t : {JvStaticText1, JvStaticText2, JvStaticText3})
        t->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    JvStaticText4 = text("JvStaticText4", QStringLiteral("E-mail:"), baseFont(), QRect(84, 122, 35, 17));
    JvStaticText5 = text("JvStaticText5", ContactAddress, baseFont(true), QRect(122, 122, 79, 17));
    // "E-mail:" and the address share one top, so one baseline; they meet at a fixed gap.
    JvStaticText4->setAlignment(Qt::AlignRight | Qt::AlignTop);
    JvStaticText5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Each text keeps its box; a face wider than the one the boxes were made for is narrowed to fit.
    for (StaticText *t : {JvStaticText1, JvStaticText2, JvStaticText3, JvStaticText4, JvStaticText5})
        fitTextToWidth(t, t->width());
    // An address made smaller to fit keeps the baseline of "E-mail:".
    const int lower =
        QFontMetrics(JvStaticText4->font()).ascent() - QFontMetrics(JvStaticText5->font()).ascent();
    JvStaticText5->setContentsMargins(0, std::max(lower, 0), 0, 0);
    JvStaticText5->setCursor(Qt::PointingHandCursor);
    for (StaticText *t : {JvStaticText1, JvStaticText2, JvStaticText3, JvStaticText4, JvStaticText5})
        t->setFocusPolicy(Qt::NoFocus);

    AdvGlowButton1 = new GlowButton(QStringLiteral("OK"), this);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setFont(buttonFont());
    AdvGlowButton1->setGeometry(105, 166, 71, 41);

    connect(JvStarfield1, &Starfield::mouseMoved, this, &TForm1::JvStarfield1MouseMove);
    connect(JvStaticText5, &StaticText::mouseMoved, this, &TForm1::JvStaticText5MouseMove);
    connect(JvStaticText5, &StaticText::clicked, this, &TForm1::JvStaticText5Click);
    // Not seen, and read by a reader with the window's other texts as it opens: the name, the version and
    // the address, which are too short to be read on their own. The author's line is read as it stands.
    spoken_ = new QLabel(QStringList{JvStaticText1->text(), JvStaticText2->text(),
                                     JvStaticText4->text() + QLatin1Char(' ') + JvStaticText5->text()}
                             .join(QStringLiteral(". ")),
                         this);
    spoken_->setObjectName(QStringLiteral("AboutText"));
    spoken_->setGeometry(61, 61, 0, 0); // readers read by position: before the author's line
    connect(AdvGlowButton1, &GlowButton::clicked, this, &TForm1::AdvGlowButton1Click);

    // The keyboard reaches the address too: Tab after OK, Enter or Space opens it, and while it has the
    // focus it wears the look it has under the mouse.
    JvStaticText5->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(AdvGlowButton1, JvStaticText5);
    connect(JvStaticText5, &StaticText::focusChanged, this, [this](bool in) {
        if (in)
            JvStaticText5MouseMove();
        else
            JvStarfield1MouseMove();
    });
}

// The address loses the focus while the window is torn down, when this part of it is already gone.
TForm1::~TForm1() {
    if (JvStaticText5)
        disconnect(JvStaticText5, nullptr, this, nullptr);
}

void TForm1::showEvent(QShowEvent *event) {
    // Each opening starts on OK; an address left focused at the last closing loses its focus look.
    if (focusWidget() == JvStaticText5)
        JvStarfield1MouseMove();
    AdvGlowButton1->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

void TForm1::JvStaticText5MouseMove() {
    QFont f = JvStaticText5->font();
    f.setBold(true);
    f.setUnderline(true);
    JvStaticText5->setFont(f);
}

void TForm1::JvStarfield1MouseMove() {
    QFont f = JvStaticText5->font();
    f.setBold(true);
    f.setUnderline(false);
    JvStaticText5->setFont(f);
}

void TForm1::JvStaticText5Click() {
    if (opener_)
        opener_(QUrl(QStringLiteral("mailto:") + ContactAddress));
}

void TForm1::AdvGlowButton1Click() {
    close();
}

} // namespace ui
