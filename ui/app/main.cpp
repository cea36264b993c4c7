// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/startup.h"
#include "ui/widgets/resources.h"

#include <QApplication>

// ZAPOMNIK_SPLASH_MS comes from the build (ui/CMakeLists.txt), 6000 unless configured otherwise.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ui::initResources(); // the splash picture is needed before anything else
    return ui::runProgram(app, ZAPOMNIK_SPLASH_MS);
}
