// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/wavfile.h"

#include <QtEndian>

#include <cstring>

namespace ui {

namespace {

quint16 le16(const char *p) {
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 le32(const char *p) {
    return quint32(le16(p)) | quint32(le16(p + 2)) << 16;
}

constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatExtensible = 0xFFFE;
// The PCM sub-format of an extensible header, after its first two bytes (which repeat the format tag).
constexpr char PcmSubformatTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

// Bounds a sound server accepts; a header outside them is damaged rather than unusual.
constexpr quint16 MaxChannels = 8;
constexpr quint32 MinRate = 1000, MaxRate = 384000;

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

} // namespace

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

std::optional<PcmSound> parseWav(const QByteArray &bytes) {
    const qint64 size = bytes.size();
    const char *data = bytes.constData();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;
    // A file cut short says so in its RIFF size; bytes after the RIFF chunk are not ours to read.
    const qint64 end = qint64(le32(data + 4)) + 8;
    if (end > size)
        return std::nullopt;

    const char *format = nullptr;
    qint64 formatSize = 0, samplesAt = -1, samplesSize = 0;
    for (qint64 at = 12; at + 8 <= end;) {
        const qint64 chunkSize = le32(data + at + 4);
        const qint64 body = at + 8;
        if (chunkSize > end - body)
            return std::nullopt;
        if (std::memcmp(data + at, "fmt ", 4) == 0 && !format) {
            format = data + body;
            formatSize = chunkSize;
        } else if (std::memcmp(data + at, "data", 4) == 0 && samplesAt < 0) {
            samplesAt = body;
            samplesSize = chunkSize;
        }
        at = body + chunkSize + (chunkSize & 1); // chunks are padded to an even length
    }
    if (!format || formatSize < 16 || samplesAt < 0)
        return std::nullopt;

    const quint16 tag = le16(format);
    if (tag == FormatExtensible) {
        if (formatSize < 40 || std::memcmp(format + 26, PcmSubformatTail, 14) != 0 ||
            le16(format + 24) != FormatPcm)
            return std::nullopt;
    } else if (tag != FormatPcm) {
        return std::nullopt;
    }
    PcmSound sound;
    sound.channels = le16(format + 2);
    sound.sampleRate = le32(format + 4);
    const quint16 blockAlign = le16(format + 12);
    const quint16 bits = le16(format + 14);
    if (bits != 16 || sound.channels == 0 || sound.channels > MaxChannels || sound.sampleRate < MinRate ||
        sound.sampleRate > MaxRate || blockAlign != sound.frameBytes())
        return std::nullopt;
    if (samplesSize == 0 || samplesSize % blockAlign != 0)
        return std::nullopt;
    sound.samples = bytes.mid(samplesAt, samplesSize);
    return sound;
}

} // namespace ui
