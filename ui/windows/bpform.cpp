// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/bpform.h"

#include "records/besttable.h"
#include "ui/accessibility/announcer.h"
#include "ui/widgets/confirm.h"
#include "ui/widgets/focusstyle.h"
#include "ui/widgets/gradient.h"
#include "ui/widgets/reseticon.h"
#include "ui/widgets/style.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace ui {

namespace {

const QColor Navy(0, 0, 128);
constexpr int RowTops[5] = {79, 103, 128, 152, 176};

QLabel *label(QWidget *parent, const QString &name, const QString &text, int left, int top,
              bool bold = false) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(baseFont(bold));
    l->move(left, top);
    l->adjustSize();
    return l;
}

// Right-aligned labels keep their right edge as their text changes.
void setRightAligned(QLabel *l, const QString &text, int right) {
    l->setText(text);
    l->adjustSize();
    l->move(right - l->width(), l->y());
}

void setColour(QLabel *l, const QColor &colour) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
}

const char *const RowProperty = "zapomnikBestRow";

// A place's number, which a reader hears as its whole row. It takes the focus, which its row shows.
class PlaceLabel : public QLabel {
public:
    PlaceLabel(const QString &text, QWidget *parent) : QLabel(parent) {
        setProperty(RowProperty, true); // before anything asks for its description
        setText(text);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void focusInEvent(QFocusEvent *event) override {
        QLabel::focusInEvent(event);
        parentWidget()->update();
    }
    void focusOutEvent(QFocusEvent *event) override {
        QLabel::focusOutEvent(event);
        parentWidget()->update();
    }
};

// Where the places lie, over the whole panel: it paints nothing but the focus band round the row of
// the focused place, once the keyboard is in use.
class PlacesArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        if (!FocusStyle::cuesShown(this))
            return;
        for (auto *place : findChildren<PlaceLabel *>(QString(), Qt::FindDirectChildrenOnly))
            if (place->hasFocus()) {
                QPainter p(this);
                FocusStyle::drawBand(&p, QRect(6, place->y() - 4, width() - 12, place->height() + 8));
            }
    }
};

// The rows are a list of items, one a row: a reader goes through them one by one and does not read
// them all out with the window's other texts each time the window becomes active.
QAccessibleInterface *rowsFactory(const QString &, QObject *object) {
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (w->property(RowProperty).toBool())
        return new QAccessibleWidget(w, QAccessible::ListItem);
    if (w->objectName() == QLatin1String("Places") && w->parentWidget() &&
        w->parentWidget()->objectName() == QLatin1String("Panel1"))
        return new QAccessibleWidget(w, QAccessible::List);
    return nullptr;
}

void installRowsFactory() {
    static const bool installed = (QAccessible::installFactory(&rowsFactory), true);
    Q_UNUSED(installed);
}

} // namespace

TBPForm::TBPForm(records::Settings &settings, QWidget *parent, Contents contents)
    : QDialog(parent), settings_(settings) {
    installRowsFactory();
    setObjectName(QStringLiteral("BPForm"));
    setupFixedDialog(this, QStringLiteral("Лучшие игроки"), QSize(341, 259));
    if (contents == Contents::Now)
        buildContents();
}

void TBPForm::buildContents() {
    gradientBackground(this);

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setGeometry(5, 5, 331, 206);
    panel_->setFrameStyle(QFrame::Box | QFrame::Sunken); // lowered outside, raised inside
    panel_->setAutoFillBackground(true);
    QPalette pal = panel_->palette();
    pal.setColor(QPalette::Window, buttonFace());
    panel_->setPalette(pal);

    wowUpper_ = label(panel_, QStringLiteral("wowUpper"), QString(), 0, 10);
    wowLower_ = label(panel_, QStringLiteral("wowLower"), QString(), 0, 25);

    const struct {
        const char *name;
        QString text;
        int left;
    } headings[] = {{"Label1", QStringLiteral("Игрок"), 43},
                    {"Label2", QStringLiteral("Ходы"), 180},
                    {"Label3", QStringLiteral("Время"), 230},
                    {"Label4", QStringLiteral("Очки"), 284}};
    for (const auto &h : headings)
        setColour(label(panel_, QString::fromLatin1(h.name), h.text, h.left, 50, true), Navy);

    auto *under = new QFrame(panel_);
    under->setObjectName(QStringLiteral("Bevel1"));
    under->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    under->setGeometry(10, 70, 316, 2);
    auto *between = new QFrame(panel_);
    between->setObjectName(QStringLiteral("Bevel2"));
    between->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    between->setGeometry(275, 50, 2, 146);

    // Over the whole panel, so the places keep their positions on it.
    auto *rows = new PlacesArea(panel_);
    rows->setObjectName(QStringLiteral("Places"));
    rows->setGeometry(0, 0, panel_->width(), panel_->height());
    rows->setAttribute(Qt::WA_TransparentForMouseEvents);
    rows->setAccessibleName(QStringLiteral("Места"));
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        const int top = RowTops[i];
        auto *place = new PlaceLabel(n + u')', rows);
        place->setObjectName(u'o' + n);
        place->setFont(baseFont(true));
        place->move(13, top);
        place->adjustSize();
        places_[i] = place;
        names_[i] = label(panel_, QLatin1String("n") + n, QString(), 43, top);
        shots_[i] = label(panel_, QLatin1String("sh") + n, QString(), 211, top);
        times_[i] = label(panel_, QLatin1String("t") + n, QString(), 257, top);
        scores_[i] = label(panel_, QLatin1String("sc") + n, QString(), 317, top);
    }
    markPlace(0);

    auto *reset = resetButton(this, QStringLiteral("&Сброс"), QRect(5, 225, 75, 25));
    connect(reset, &QPushButton::clicked, this, &TBPForm::BitBtn2Click);

    auto *ok = okButton(this, QPoint(260, 225));
    connect(ok, &QPushButton::clicked, this, &TBPForm::BitBtn1Click);
    // The rows come after the buttons; the window opens on OK.
    ok_ = ok;
    QWidget::setTabOrder(ok, places_[0]);
    for (int i = 1; i < 5; ++i)
        QWidget::setTabOrder(places_[i - 1], places_[i]);
    // Not seen, and read by a reader with the window's other texts: the new place, once.
    newPlace_ = new QLabel(panel_);
    newPlace_->setObjectName(QStringLiteral("NewPlace"));
    newPlace_->setGeometry(0, 40, 0, 0); // readers read by position: after the wise words
}

void TBPForm::setPlaceColour(int index, const QColor &colour) {
    setColour(places_[index], colour);
}

void TBPForm::markPlace(int place) {
    buildContentsNow(this);
    marked_ = place;
    const QColor buttonText = QApplication::palette().color(QPalette::ButtonText);
    for (int i = 0; i < 5; ++i)
        setPlaceColour(i, buttonText);
    if (place >= 1 && place <= 5)
        setPlaceColour(place - 1, Qt::red);
}

QColor TBPForm::placeColour(int place) const {
    buildContentsNow(const_cast<TBPForm *>(this));
    return places_[place - 1]->palette().color(QPalette::WindowText);
}

void TBPForm::showEvent(QShowEvent *event) {
    ok_->setFocus();
    QDialog::showEvent(event);
    FormActivate();
}

void TBPForm::FormActivate() {
    buildContentsNow(this);
    wowUpper_->setText(QStringLiteral("Мудрые слова ") + settings_.topNames[0] + QStringLiteral(":"));
    wowLower_->setText(settings_.wiseWords);
    // Readers read a window's loose texts of three words or more as it opens, each text once: both lines
    // are the heading with the wise words, so that words of one or two are read too, and only once.
    const QString heading = settings_.wiseWords.isEmpty()
                                ? wowUpper_->text()
                                : wowUpper_->text() + QLatin1Char(' ') + settings_.wiseWords;
    wowUpper_->setAccessibleName(heading);
    wowLower_->setAccessibleName(heading);
    for (QLabel *l : {wowUpper_, wowLower_}) {
        l->adjustSize();
        // Integer division truncates toward zero; a text wider than the panel is cut at both sides.
        l->move((panel_->width() - l->width()) / 2, l->y());
    }
    for (int i = 0; i < 5; ++i) {
        names_[i]->setText(settings_.topNames[i]);
        names_[i]->adjustSize();
        setRightAligned(shots_[i], settings_.topShots[i], 211);
        setRightAligned(times_[i], settings_.topSeconds[i], 257);
        setRightAligned(scores_[i], settings_.topScores[i], 317);
        // A reader goes through the labels one by one; the place label reads out its whole row.
        // The red mark of the new place, in words.
        places_[i]->setAccessibleName(QStringLiteral("%1) %2, ходы: %3, время: %4, очки: %5")
                                          .arg(i + 1)
                                          .arg(settings_.topNames[i], settings_.topShots[i],
                                               settings_.topSeconds[i], settings_.topScores[i]) +
                                      (marked_ == i + 1 ? QStringLiteral(", новое место") : QString()));
    }
    newPlace_->setText(marked_ >= 1 && marked_ <= 5 ? places_[marked_ - 1]->accessibleName() : QString());
}

void TBPForm::BitBtn1Click() {
    accept();
}

void TBPForm::BitBtn2Click() {
    confirm(this, QStringLiteral("Вы уверены?"), [this] {
        records::resetTable(settings_);
        markPlace(0);
        FormActivate();
        // The figures change in place; a reader is told that the reset was done.
        Announcer::sayIn(this, QStringLiteral("Таблица лучших игроков сброшена"));
    });
}

} // namespace ui
