// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/soundoutput.h"

#include <QtEndian>

#include <windows.h>
// After windows.h, which it builds on.
#include <mmsystem.h>

namespace ui {

namespace {

void appendLe32(QByteArray &bytes, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    bytes.append(b, 4);
}

void appendLe16(QByteArray &bytes, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    bytes.append(b, 2);
}

// The sound as the plain 16-bit PCM WAV image that PlaySound takes from memory. It is built from the
// checked samples, not passed on as the file was, so the system never reads a damaged file's chunks.
QByteArray wavImage(const PcmSound &sound) {
    QByteArray image;
    const quint32 dataBytes = quint32(sound.samples.size());
    image.reserve(44 + int(dataBytes));
    image.append("RIFF", 4);
    appendLe32(image, 36 + dataBytes);
    image.append("WAVEfmt ", 8);
    appendLe32(image, 16);
    appendLe16(image, 1); // PCM
    appendLe16(image, sound.channels);
    appendLe32(image, sound.sampleRate);
    appendLe32(image, sound.sampleRate * quint32(sound.frameBytes()));
    appendLe16(image, quint16(sound.frameBytes()));
    appendLe16(image, 16);
    image.append("data", 4);
    appendLe32(image, dataBytes);
    image.append(sound.samples);
    return image;
}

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
