#include "ui/resources.h"

#include <QtGlobal>

static void initZapomnikResources() {
    Q_INIT_RESOURCE(resources);
}

namespace ui {
void initResources() {
    initZapomnikResources();
}
} // namespace ui
