// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/soundoutput.h"

#include <emscripten.h>

namespace ui {

namespace {

// The page's script (web/zapomnik-pre.js) owns the audio context: browsers start one only after a
// gesture of the player, so it is resumed at the first click or key, and a sound that comes before
// that is silent, as on a machine without a sound card. The WAV image is decoded by the browser and
// played; a newer sound, or a stop, cuts it off, also while it is still being decoded.
EM_JS(void, zapomnik_web_play, (const char *image, int size, const char *name), {
    if (Module.zapomnikAudio)
        Module.zapomnikAudio.play(HEAPU8.slice(image, image + size), UTF8ToString(name));
});

EM_JS(void, zapomnik_web_stop, (), {
    if (Module.zapomnikAudio)
        Module.zapomnikAudio.stop();
});

class WebOutput final : public SoundOutput {
public:
    ~WebOutput() override { stop(); }

    void submit(PcmSound sound, const QByteArray &name) override {
        const QByteArray image = wavImage(sound);
        zapomnik_web_play(image.constData(), int(image.size()), name.constData());
    }

    void stop() override { zapomnik_web_stop(); }
};

} // namespace

std::unique_ptr<SoundOutput> SoundOutput::create() {
    return std::make_unique<WebOutput>();
}

} // namespace ui
