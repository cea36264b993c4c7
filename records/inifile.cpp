#include "records/inifile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace records {

namespace {

QString decode(const QByteArray &bytes) {
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

QByteArray encode(const QString &text) {
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

bool sameName(const QByteArray &raw, const QString &name) {
    return decode(raw.trimmed()).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

// The name between the brackets of a section line, or nothing for any other line.
std::optional<QByteArray> headerName(const QByteArray &line) {
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const int close = t.indexOf(']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

} // namespace

IniFile::IniFile(const QByteArray &bytes) {
    int start = 0;
    while (start < bytes.size()) {
        const int lf = bytes.indexOf('\n', start);
        Line line;
        if (lf < 0) {
            line.text = bytes.mid(start);
            start = bytes.size();
        } else {
            const bool cr = lf > start && bytes[lf - 1] == '\r';
            line.text = bytes.mid(start, lf - start - (cr ? 1 : 0));
            line.ending = cr ? QByteArray("\r\n") : QByteArray("\n");
            start = lf + 1;
        }
        lines_.append(line);
    }
    for (const Line &l : lines_) {
        if (!l.ending.isEmpty()) {
            newLine_ = l.ending;
            break;
        }
    }
}

int IniFile::sectionHeader(const QString &section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const auto name = headerName(lines_[i].text);
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int header) const {
    int i = header + 1;
    while (i < lines_.size() && !headerName(lines_[i].text))
        ++i;
    return i;
}

int IniFile::keyLine(int header, const QString &key) const {
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QByteArray &t = lines_[i].text;
        const int eq = t.indexOf('=');
        if (eq >= 0 && sameName(t.left(eq), key))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::find(const QString &section, const QString &key) const {
    const int header = sectionHeader(section);
    if (header < 0)
        return std::nullopt;
    const int at = keyLine(header, key);
    if (at < 0)
        return std::nullopt;
    const QByteArray &t = lines_[at].text;
    QByteArray v = t.mid(t.indexOf('=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    // In Windows-1251 a character is one byte, so the byte limit of the reader is a character limit.
    return decode(v.left(MaxValueLength));
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const {
    return find(section, key).value_or(defaultValue);
}

void IniFile::insertLine(int at, const QByteArray &text) {
    if (at > 0 && lines_[at - 1].ending.isEmpty())
        lines_[at - 1].ending = newLine_;
    lines_.insert(at, Line{text, newLine_});
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
    const QByteArray encodedValue = encode(value);
    int header = sectionHeader(section);
    if (header < 0) {
        insertLine(lines_.size(), '[' + encode(section) + ']');
        insertLine(lines_.size(), encode(key) + '=' + encodedValue);
        return;
    }
    const int at = keyLine(header, key);
    if (at >= 0) {
        Line &line = lines_[at];
        line.text = line.text.left(line.text.indexOf('=')).trimmed() + '=' + encodedValue;
        return;
    }
    int last = sectionEnd(header) - 1;
    while (last > header && lines_[last].text.trimmed().isEmpty())
        --last;
    insertLine(last + 1, encode(key) + '=' + encodedValue);
}

QByteArray IniFile::toBytes() const {
    QByteArray out;
    for (const Line &l : lines_)
        out += l.text + l.ending;
    return out;
}

} // namespace records
