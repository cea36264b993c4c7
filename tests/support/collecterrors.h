// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/errorsink.h"

#include <QStringList>

namespace testsupport {

// Keeps every failure the records library reports, in order, where the program would show a box.
struct CollectErrors : records::ErrorSink {
    QStringList messages;
    void error(const QString &message) override { messages << message; }
};

} // namespace testsupport
