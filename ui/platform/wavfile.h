// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

namespace ui {

// The samples of a 16-bit PCM WAV file, little-endian as in the file.
struct PcmSound {
    quint32 sampleRate = 0;
    quint16 channels = 0;
    QByteArray samples; // whole frames only

    int frameBytes() const { return channels * 2; }
};

// Reads a RIFF WAVE file holding 16-bit PCM. Anything else, and any file whose chunks claim more bytes
// than it holds, gives nothing: a damaged file must never be half read.
std::optional<PcmSound> parseWav(const QByteArray &bytes);

// The sound as a plain 16-bit PCM WAV image, for systems that take a whole file from memory. It is
// built from the checked samples, not passed on as the file was, so the system never reads a damaged
// file's chunks.
QByteArray wavImage(const PcmSound &sound);

} // namespace ui
