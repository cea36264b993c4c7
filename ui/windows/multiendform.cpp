// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/multiendform.h"

#include "ui/widgets/fitlabel.h"
#include "ui/widgets/gradient.h"
#include "ui/widgets/style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace ui {

namespace {

constexpr int LineHeight = 13;

QListWidget *resultList(QWidget *parent, const char *name, QRect geometry) {
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false); // the order is the ranking's, never the list's own
    list->setUniformItemSizes(true);
    list->setGeometry(geometry);
    return list;
}

// Each line reads out its whole row, the player and the pairs, whichever list a reader is in.
void addLine(QListWidget *list, const QString &text, const QString &wholeRow) {
    auto *item = new QListWidgetItem(text);
    item->setData(Qt::AccessibleTextRole, wholeRow);
    item->setSizeHint(QSize(0, LineHeight));
    list->addItem(item);
}

} // namespace

TMultiEndForm::TMultiEndForm(QWidget *parent, Contents contents) : QDialog(parent) {
    setObjectName(QStringLiteral("MultiEndForm"));
    setupFixedDialog(this, QStringLiteral("Конец игры"), QSize(205, 142));
    if (contents == Contents::Now)
        buildContents();
}

void TMultiEndForm::buildContents() {
    gradientBackground(this);

    auto *label = new QLabel(QStringLiteral("Игра окончена!   Конечные результаты:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(baseFont(false));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, 15, 202, 13);
    fitTextToWidth(label, 200);

    nameList_ = resultList(this, "NameList", QRect(2, 40, 129, 61));
    scoreList_ = resultList(this, "ScoreList", QRect(133, 40, 68, 61));
    nameList_->setAccessibleName(QStringLiteral("Игрок"));
    scoreList_->setAccessibleName(QStringLiteral("Пары"));
    nameList_->installEventFilter(this);
    scoreList_->installEventFilter(this);

    // Not seen, and read by a reader with the window's heading as it opens: the ranking, winner first.
    ranking_ = new QLabel(this);
    ranking_->setObjectName(QStringLiteral("Ranking"));
    ranking_->setGeometry(0, 30, 0, 0); // readers read by position: after the heading
    ok_ = okButton(this, QPoint(127, 115));
    connect(ok_, &QPushButton::clicked, this, &TMultiEndForm::BitBtn1Click);
}

void TMultiEndForm::setResults(const game::Ranking &ranking) {
    buildContentsNow(this);
    nameList_->clear();
    scoreList_->clear();
    QStringList rows;
    for (const game::RankEntry &e : ranking) {
        const QString wholeRow = e.name + QStringLiteral(", пары: ") + QString::number(e.pairs);
        addLine(nameList_, e.name, wholeRow);
        addLine(scoreList_, QString::number(e.pairs), wholeRow);
        rows << QStringLiteral("%1) %2").arg(rows.size() + 1).arg(wholeRow);
    }
    ranking_->setText(rows.join(QStringLiteral(". ")));
}

QString TMultiEndForm::rankingText() const {
    buildContentsNow(const_cast<TMultiEndForm *>(this));
    return QStringLiteral("Игра окончена! Конечные результаты: ") + ranking_->text();
}

void TMultiEndForm::BitBtn1Click() {
    accept();
}

bool TMultiEndForm::eventFilter(QObject *watched, QEvent *event) {
    // Tabbing into a list makes its first line current without choosing it, so the first arrow would
    // skip the winner: while nothing is chosen, an arrow chooses the first place.
    auto *list = qobject_cast<QListWidget *>(watched);
    if (list && event->type() == QEvent::KeyPress && list->selectedItems().isEmpty() && list->count() > 0) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && key->modifiers() == Qt::NoModifier) {
            // Through no line, so that the first becoming current is told like any other move.
            list->setCurrentRow(-1);
            list->setCurrentRow(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMultiEndForm::showEvent(QShowEvent *e) {
    // Nothing is chosen in the results: no line is current or selected, and OK has the focus.
    for (QListWidget *list : {nameList_, scoreList_}) {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    ok_->setFocus();
    QDialog::showEvent(e);
}

} // namespace ui
