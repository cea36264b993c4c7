// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

namespace ui {

// Lets into a field only what the settings file can store: characters of Windows-1251, no control
// characters (a line break would split the value's line in the file).
class Cp1251Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

} // namespace ui
