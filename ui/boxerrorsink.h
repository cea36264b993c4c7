#pragma once

#include "records/errorsink.h"
#include "ui/widgets/confirm.h"

class QWidget;

namespace ui {

// Shows each failure of the records library as the standard error report over `parent`.
class BoxErrorSink : public records::ErrorSink {
public:
    explicit BoxErrorSink(QWidget *parent = nullptr) : parent_(parent) {}
    void error(const QString &message) override { reportError(parent_, message); }

private:
    QWidget *parent_;
};

} // namespace ui
