#include "ui/resources.h"
#include "ui/startup.h"

#include <QApplication>

#ifdef ZAPOMNIK_BENCH_PROBE
#include "bench/probe.h"
#endif

#ifndef ZAPOMNIK_SPLASH_MS
#define ZAPOMNIK_SPLASH_MS 6000
#endif

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ui::initResources(); // the splash picture is needed before anything else
#ifdef ZAPOMNIK_BENCH_PROBE
    bench::installProbe(app); // benchmark builds only: reports the first paint and leaves
#endif
    return ui::runProgram(app, ZAPOMNIK_SPLASH_MS);
}
