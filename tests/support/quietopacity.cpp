// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/quietopacity.h"

#include <QString>
#include <QtGlobal>

namespace testsupport {

// Puts a filter in front of Qt's current message handler, which still receives all but the dropped
// warning.
void quietOpacityWarnings() {
    static QtMessageHandler previous = nullptr;
    static bool installed = false;
    // A second install would store the filter as its own previous handler, so passing a message on
    // would recurse endlessly.
    if (installed)
        return;
    installed = true;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                         const QString &msg) {
        if (type == QtWarningMsg && msg.contains(QLatin1String("does not support setting window opacity")))
            return;
        if (previous)
            previous(type, context, msg);
    });
}

} // namespace testsupport
