#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace records {

// An ini text in Windows-1251 that reads and writes values the way the Windows private-profile
// functions do. Lines the program does not touch are kept byte for byte, so unknown keys, sections,
// comments and odd lines survive a save.
//
// Reading: section and key names match regardless of letter case (Cyrillic too); the first matching
// section and key win; the value loses its leading and trailing blanks and one pair of matching
// quotes (' or "), and at most 2047 characters of it are returned.
//
// A UTF-8 byte-order mark that an editor put at the start is passed over when reading, so the first
// section is still found, and kept when writing.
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

private:
    struct Line {
        QByteArray text;   // without its line ending
        QByteArray ending; // "\r\n", "\n" or empty for an unterminated last line
        QString decoded;   // `text` decoded, character i from byte i, so names need no decoder per lookup
    };

    static Line makeLine(const QByteArray &text, const QByteArray &ending);
    static std::optional<QString> headerName(const Line &line);

    int sectionHeader(const QString &section) const;
    int sectionEnd(int header) const;
    int keyLine(int header, const QString &key) const;
    void insertLine(int at, const QByteArray &text);

    QByteArray byteOrderMark_;
    QList<Line> lines_;
    QByteArray newLine_ = "\r\n";
};

} // namespace records
