// SPDX-License-Identifier: GPL-3.0-or-later
// The program as main() starts it, with a short splash so that repeated launches stay quick.
#include "ui/app/startup.h"
#include "ui/widgets/resources.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ui::initResources();
    return ui::runProgram(app, 300);
}
