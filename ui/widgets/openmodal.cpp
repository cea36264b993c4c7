// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/openmodal.h"

#include <QDialog>

namespace ui {

void openModal(QDialog *dialog, std::function<void(int)> then) {
    if (dialog->isVisible())
        return; // already up: its first opener is told of the close
    const bool wasModal = dialog->testAttribute(Qt::WA_ShowModal);
    // Modal to the whole program, as a waiting dialog is; the toolkit's own open() would block only the
    // parent.
    dialog->setAttribute(Qt::WA_ShowModal, true);
    dialog->setResult(0);
    QObject::connect(
        dialog, &QDialog::finished, dialog,
        [dialog, wasModal, then = std::move(then)](int result) {
            dialog->setAttribute(Qt::WA_ShowModal, wasModal); // hidden by now, so the change is allowed
            if (then)
                then(result);
        },
        Qt::SingleShotConnection);
    dialog->show();
}

} // namespace ui
