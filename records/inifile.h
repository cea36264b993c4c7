// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace records {

// An ini text that reads and writes values the way the Windows private-profile functions do. Lines
// the program does not touch are kept byte for byte, so unknown keys, sections, comments and odd
// lines survive a save.
//
// Encoding, as Windows tells it from the first bytes: UTF-16LE or UTF-16BE after its byte-order mark
// (an editor's "Unicode"), UTF-8 after its mark (an editor's "UTF-8"), otherwise Windows-1251. A file
// stays in the encoding it came in; bytes of a UTF-8 file that are no character read as U+FFFD and
// are kept where their line is not written.
//
// Lines end in CRLF, LF or a lone CR, as Windows reads them.
//
// Reading: a section line starts with [ and names the section up to its last ]; one without ] opens
// no section. Section and key names match regardless of letter case (Cyrillic too); the first
// matching section and key win, and a key line without = is that key with no value, so it reads as
// missing. Section and key names end at a NUL. The value loses its leading and trailing blanks (^Z
// among them), ends at a NUL, loses one pair of matching quotes (' or "), and at most 2047 characters
// of it are returned.
//
// Writing: a present key has its line rewritten as key=value in place (the key keeps its spelling in
// the file); a missing key goes after the last non-blank line of its section; a missing section goes
// at the end of the file, with no blank line before it. Added lines take the line ending of the
// file's first line, or CRLF for a file that has none yet.
class IniFile {
public:
    static constexpr int MaxValueLength = 2047;

    IniFile() = default;
    explicit IniFile(const QByteArray &bytes);

    std::optional<QString> find(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    QByteArray toBytes() const;

    // `content` followed by blanks up to at least `length` bytes, read exactly as `content` is: what a
    // rewrite in place puts over a longer old file in one write, so that no moment shows a mix of the
    // two. `content` alone where blanks cannot be added unseen (a UTF-16 file of odd length).
    static QByteArray paddedTo(const QByteArray &content, qsizetype length);
    // `content` without the spaces at its very end, which no reader sees: what a rewrite in place cut
    // short left behind goes with the next one, instead of adding up.
    static QByteArray withoutTrailingSpaces(const QByteArray &content);

private:
    enum class Ending : char { None, CrLf, Lf, Cr };
    enum class Encoding : char { Windows1251, Utf8, Utf16Le, Utf16Be };

    // A line's text, without its line ending, is a piece of the file as read, or a line the program
    // wrote: one text for the whole file keeps the memory of a large file near its own size.
    struct Line {
        qsizetype from = 0, length = 0;
        int written = -1; // index into written_, or -1 for a line as read
        Ending ending = Ending::None;
    };

    QStringView textOf(const Line &line) const;
    void setText(Line &line, const QString &text);
    std::optional<QStringView> headerName(const Line &line) const;
    static QStringView keyName(QStringView line);

    QString storable(const QString &text) const;
    int sectionHeader(const QString &section) const;
    int sectionEnd(int header) const;
    int keyLine(int header, const QString &key) const;
    void insertLine(int at, const QString &text);

    Encoding encoding_ = Encoding::Windows1251;
    QByteArray byteOrderMark_;
    QByteArray oddByte_; // a UTF-16 file cut to an odd length keeps its last byte
    QString read_;
    QList<QString> written_;
    QList<Line> lines_;
    Ending newLine_ = Ending::CrLf;
};

} // namespace records
