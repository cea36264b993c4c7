// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace records {

// Where the records library sends a failure the user must see; the windows show it in a message box,
// tests collect it.
class ErrorSink {
public:
    virtual ~ErrorSink() = default;
    virtual void error(const QString &message) = 0;
};

} // namespace records
