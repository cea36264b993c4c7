// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/soundoutput.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <mmsystem.h>

namespace ui {

namespace {

// PlaySound plays asynchronously from memory and plays one sound per process: a new call, or a call
// without a sound, ends the one that plays before it returns, so the image it was reading may go then.
class WindowsOutput final : public SoundOutput {
public:
    ~WindowsOutput() override { stop(); }

    void submit(PcmSound sound, const QByteArray &) override {
        stop();
        image_ = wavImage(sound);
        // No default sound in its place: a sound the system cannot play is silent, as on a machine
        // without a sound card.
        PlaySoundW(reinterpret_cast<LPCWSTR>(image_.constData()), nullptr,
                   SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
    }

    void stop() override {
        PlaySoundW(nullptr, nullptr, 0);
        image_.clear();
    }

private:
    QByteArray image_;
};

} // namespace

std::unique_ptr<SoundOutput> SoundOutput::create() {
    return std::make_unique<WindowsOutput>();
}

} // namespace ui
