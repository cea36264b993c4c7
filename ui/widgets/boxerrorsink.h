// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/errorsink.h"
#include "ui/platform/terminationwatcher.h"
#include "ui/widgets/confirm.h"

#include <cstdio>

class QWidget;

namespace ui {

// Shows each failure of the records library as the standard error report over `parent`; after a
// termination signal, when no one may be waited for, writes it to the standard error output.
class BoxErrorSink : public records::ErrorSink {
public:
    explicit BoxErrorSink(QWidget *parent = nullptr) : parent_(parent) {}
    void error(const QString &message) override {
        reported_ = true;
        if (terminationRequested())
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        else
            reportError(parent_, message);
    }

    bool reported() const { return reported_; }

private:
    QWidget *parent_;
    bool reported_ = false;
};

} // namespace ui
