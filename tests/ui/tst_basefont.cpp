// SPDX-License-Identifier: GPL-3.0-or-later
// The common font: whether it looks for faces to fall back on changes no pixel of any text the program
// can show.

#include "records/cp1251.h"
#include "ui/widgets/style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QtTest>

namespace {

// Every character Windows-1251 can write, in lines, as the labels and boxes would show them.
QString everyCharacter() {
    QByteArray bytes;
    for (int b = 0x20; b < 0x100; ++b) {
        bytes.append(char(b));
        if (b % 32 == 31)
            bytes.append('\n');
    }
    return records::decodeCp1251(bytes);
}

QImage drawn(const QFont &font, const QString &text) {
    QImage image(600, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    return image;
}

} // namespace

class BaseFontTest : public QObject {
    Q_OBJECT
private slots:
    void sameWithOrWithoutFallback_data() {
        QTest::addColumn<bool>("bold");
        QTest::newRow("regular") << false;
        QTest::newRow("bold") << true;
    }
    void sameWithOrWithoutFallback() {
        QFETCH(bool, bold);
        const QFont font = ui::baseFont(bold);
        QFont merging = font;
        merging.setStyleStrategy(QFont::PreferDefault);
        const QString text = everyCharacter();
        QCOMPARE(drawn(font, text), drawn(merging, text));
        // Without a fallback, the face itself has every character.
        if (font.styleStrategy() & QFont::NoFontMerging) {
            const QRawFont face = QRawFont::fromFont(font);
            for (QChar c : text)
                if (c.isPrint() && !c.isSpace())
                    QVERIFY2(face.supportsCharacter(c), qPrintable(QString(c)));
        }
    }
};

QTEST_MAIN(BaseFontTest)
#include "tst_basefont.moc"
