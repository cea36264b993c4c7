// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/cp1251validator.h"

#include "records/conversion.h"

namespace ui {

QValidator::State Cp1251Validator::validate(QString &input, int &) const {
    for (const QChar c : input) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return Invalid;
    }
    return records::fitsWindows1251(input) ? Acceptable : Invalid;
}

} // namespace ui
