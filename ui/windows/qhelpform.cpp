// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/qhelpform.h"

#include "ui/widgets/gradient.h"
#include "ui/widgets/style.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

QStringList TQHelpForm::generalLines() {
    return {
        QStringLiteral("На доске расположены 25 пар скрытых, случайно "),
        QStringLiteral("выбраных карт."),
        QString(),
        QStringLiteral("Ваша задача найти одинаковые карты, если вы их "),
        QStringLiteral("найдете, то они автоматически удаляются с доски."),
        QStringLiteral(" "),
        QStringLiteral("Карты открываются с помощью ЛЕВОЙ кнопки "),
        QStringLiteral("мыши, и скрываются при помощи ПРАВОЙ кнопки "),
        QStringLiteral("мыши."),
        QString(),
        QStringLiteral("При нахождении всех 50 карт, Вы выигрываете."),
    };
}

QStringList TQHelpForm::onePlayerLines() {
    return {
        QStringLiteral("При выборе Опции | Игроки | Один из главного "),
        QStringLiteral("меню, в игре будет участвовать один игрок."),
        QString(),
        QStringLiteral("Вы должны найти одинаковые карты используя "),
        QStringLiteral("как можно меньше возможных ходов и секунд."),
        QStringLiteral("Для финального счета, секунды и ходы очень "),
        QStringLiteral("важны."),
        QStringLiteral(" "),
        QStringLiteral("По окончанию игры, если у вас хорошие очки, то "),
        QStringLiteral("Вы можете вписать свое имя в окне Лучших "),
        QStringLiteral("Игроков."),
        QString(),
        QStringLiteral("Очки вычисляются следующим способом:"),
        QString(),
        QStringLiteral("Счет = 10 000 000 /  (Секунды * Ходы)"),
    };
}

QStringList TQHelpForm::manyPlayersLines() {
    return {
        QStringLiteral("При выборе Опции | Игроки | Два/Три/Четыре"),
        QStringLiteral("из главного меню, игра становится "),
        QStringLiteral("многопользовательской."),
        QString(),
        QStringLiteral("Каждый игрок может выбрать две карты во "),
        QStringLiteral("время своей очереди; если две выбранные карты "),
        QStringLiteral("совпали, то он продолжает игру, в ином случае "),
        QStringLiteral("очередь переходит следующему игроку."),
        QString(),
        QStringLiteral("При открытии всех 50 карт, игра завершается, и "),
        QStringLiteral("показываются результаты игры."),
        QStringLiteral("Победитель, тот кто набрал больше очков"),
    };
}

namespace {

constexpr int RowHeight = 13;

struct PageLayout {
    const char *sheet, *bevel, *label, *memo;
    QString tab, heading;
    QStringList lines;
    QRect memoBox;
};

// The lines were measured for a narrow 11 px face; wider fallback faces are condensed until the longest
// line fits its row.
QFont memoFont(const QStringList &lines, int width) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    auto longest = [&lines](const QFont &font) {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest;
    };
    const int room = width - 4; // the caret's margin at the end of a row
    for (int stretch = 100; stretch > 70 && longest(f) > room; stretch -= 2)
        f.setStretch(stretch - 2);
    return f;
}

// A text box that reads as plain text on the page: no frame, the page's colour, nothing to edit.
QTextEdit *makeMemo(QWidget *page, const PageLayout &layout) {
    auto *memo = new QTextEdit(page);
    memo->setObjectName(QString::fromLatin1(layout.memo));
    memo->setGeometry(layout.memoBox);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setReadOnly(true);
    // Nothing to edit, but a caret that the keys move, so that a screen reader can read line by line.
    memo->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    memo->setAcceptRichText(false);
    // One row per line, never wrapped: the rows are the text's own.
    memo->setLineWrapMode(QTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFont(memoFont(layout.lines, layout.memoBox.width()));
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, buttonFace());
    pal.setColor(QPalette::Window, buttonFace());
    pal.setColor(QPalette::Text, Qt::black);
    memo->setPalette(pal);
    memo->document()->setDocumentMargin(0);
    // The page's heading says what the text is. Named last: with a reader running, the name's change
    // asks for the text's description, which is kept from then on and must find the box read-only.
    memo->setAccessibleName(layout.heading);
    // Each line is its own row; plain text keeps trailing spaces and one-space rows as they are.
    memo->setPlainText(layout.lines.join(QLatin1Char('\n')));
    // Rows 13 px apart, as the text boxes were laid out for, whatever the face's own line gap.
    QTextCursor all(memo->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat rows;
    rows.setLineHeight(RowHeight, QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(rows);
    return memo;
}

// The hot-light colour in which a tab's caption shows while the mouse is over it.
const QColor HotLight(0, 102, 204);

// Tabs that highlight under the mouse.
class HotTrackTabBar : public QTabBar {
public:
    HotTrackTabBar() { setAttribute(Qt::WA_Hover); }

protected:
    void initStyleOption(QStyleOptionTab *option, int tabIndex) const override {
        QTabBar::initStyleOption(option, tabIndex);
        if (option->state & QStyle::State_MouseOver)
            option->palette.setColor(QPalette::WindowText, HotLight);
    }
};

class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget *parent) : QTabWidget(parent) { setTabBar(new HotTrackTabBar); }
};

} // namespace

TQHelpForm::TQHelpForm(QWidget *parent, Contents contents) : QDialog(parent) {
    setObjectName(QStringLiteral("QHelpForm"));
    setupFixedDialog(this, QStringLiteral("Помощь"), QSize(283, 327));
    // No title-bar buttons at all: the OK button is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (contents == Contents::Now)
        buildContents();
}

void TQHelpForm::buildContents() {

    PageControl1 = new PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 283, 286);
    PageControl1->setFocusPolicy(Qt::TabFocus);

    const PageLayout pages[] = {
        {"TabSheet3", "Bevel2", "Label3", "Memo3", QStringLiteral("Общее"),
         QStringLiteral("Правила игры Zapomnik."), generalLines(), QRect(10, 44, 261, 152)},
        {"TabSheet1", "Bevel1", "Label1", "Memo1", QStringLiteral("Один игрок"),
         QStringLiteral("Один игрок."), onePlayerLines(), QRect(10, 44, 251, 201)},
        {"TabSheet2", "Bevel3", "Label2", "Memo2", QStringLiteral("Много игроков"),
         QStringLiteral("Два, три, четыри  игроков в игре."), manyPlayersLines(), QRect(10, 45, 256, 201)},
    };
    for (const PageLayout &layout : pages) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(layout.sheet));
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, buttonFace());
        page->setPalette(pal);

        auto *bevel = new QFrame(page);
        bevel->setObjectName(QString::fromLatin1(layout.bevel));
        bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);

        auto *heading = new QLabel(layout.heading, page);
        heading->setObjectName(QString::fromLatin1(layout.label));
        heading->setFont(baseFont(true));
        heading->move(10, 15);
        heading->adjustSize();

        makeMemo(page, layout);
        // The bevel fills the page whatever size the page control gives it; the texts lie on top.
        auto *fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(bevel);
        bevel->lower();
        PageControl1->addTab(page, layout.tab);
    }
    PageControl1->setCurrentIndex(2);

    JvGradient1 = new Gradient(this, Gradient::Style::Horizontal, SkyBlue, PureBlue);
    JvGradient1->setObjectName(QStringLiteral("JvGradient1"));
    JvGradient1->setGeometry(0, 286, 283, 41);

    BitBtn1 = okButton(this, QPoint(200, 295));
    connect(BitBtn1, &QPushButton::clicked, this, &TQHelpForm::BitBtn1Click);

    // The OK button comes first in the tab order, so it holds the focus when the window opens.
    setTabOrder(BitBtn1, PageControl1);
    BitBtn1->setFocus();
}

void TQHelpForm::showEvent(QShowEvent *event) {
    if (!opened_) {
        opened_ = true;
        BitBtn1->setFocus();
    }
    QDialog::showEvent(event);
}

void TQHelpForm::BitBtn1Click() {
    accept();
}

} // namespace ui
