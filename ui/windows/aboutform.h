// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/deferredcontents.h"

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;

namespace ui {

class GlowButton;
class Starfield;
class StaticText;

// The about window: the product name, the version and the contact address over a moving starfield.

class TForm1 : public QDialog {
    Q_OBJECT
public:
    static inline const QString ContactAddress = QStringLiteral("zapomnik@example.org");

    // Opens a link with the platform's handler; the result is not looked at.
    using LinkOpener = std::function<void(const QUrl &)>;

    explicit TForm1(QWidget *parent = nullptr, Contents contents = Contents::Now);
    // The starfield, the texts and the button; the constructor makes them unless told to leave them to
    // the window's owner, which then calls this once.
    void buildContents();
    ~TForm1() override;

    void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }

public slots:
    void JvStaticText5MouseMove();
    void JvStarfield1MouseMove();
    void JvStaticText5Click();
    void AdvGlowButton1Click();

protected:
    void showEvent(QShowEvent *) override;

private:
    Starfield *JvStarfield1 = nullptr;
    StaticText *JvStaticText1 = nullptr;
    StaticText *JvStaticText2 = nullptr;
    StaticText *JvStaticText3 = nullptr;
    StaticText *JvStaticText4 = nullptr;
    StaticText *JvStaticText5 = nullptr;
    GlowButton *AdvGlowButton1 = nullptr;
    QLabel *spoken_ = nullptr; // the short texts, for readers
    LinkOpener opener_;
};

} // namespace ui
