#include "records/inifile.h"

#include "records/cp1251.h"

namespace records {

namespace {

QString decode(const QByteArray &bytes) {
    return decodeCp1251(bytes);
}

QByteArray encode(const QString &text) {
    return encodeCp1251(text);
}

// The blanks that QByteArray::trimmed() drops: only ASCII ones, so that 0xA0 (a letter-like
// no-break space in Windows-1251) stays part of a name or value.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Narrows [from, to) of `t` to leave out the blanks at both ends.
void trim(const QByteArray &t, qsizetype &from, qsizetype &to) {
    while (from < to && blank(t[from]))
        ++from;
    while (to > from && blank(t[to - 1]))
        --to;
}

bool sameName(QStringView inFile, const QString &name) {
    return inFile.compare(QStringView(name).trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::Line IniFile::makeLine(const QByteArray &text, const QByteArray &ending) {
    return Line{text, ending, decode(text)};
}

// The name between the brackets of a section line, or nothing for any other line.
std::optional<QString> IniFile::headerName(const Line &line) {
    const QByteArray &t = line.text;
    qsizetype from = 0, to = t.size();
    trim(t, from, to);
    if (from == to || t[from] != '[')
        return std::nullopt;
    const qsizetype close = t.indexOf(']', from);
    qsizetype nameFrom = from + 1, nameTo = close < 0 ? to : close;
    trim(t, nameFrom, nameTo);
    return line.decoded.mid(nameFrom, nameTo - nameFrom);
}

IniFile::IniFile(const QByteArray &whole) {
    const QByteArray mark("\xEF\xBB\xBF");
    if (whole.startsWith(mark))
        byteOrderMark_ = mark;
    const QByteArray bytes = whole.mid(byteOrderMark_.size());
    // One decoder for the whole file: opening one per line or per lookup made a large file slow.
    // Windows-1251 gives one character per byte, so line i of the text is line i of the bytes.
    const QString text = decode(bytes);
    const bool aligned = text.size() == bytes.size();
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        const bool cr = end > start && bytes[end - 1] == '\r' && lf >= 0;
        const qsizetype length = end - start - (cr ? 1 : 0);
        Line line;
        line.text = bytes.mid(start, length);
        line.ending = lf < 0 ? QByteArray() : cr ? QByteArray("\r\n") : QByteArray("\n");
        line.decoded = aligned ? text.mid(start, length) : decode(line.text);
        start = end + 1;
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
        const auto name = headerName(lines_[i]);
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int header) const {
    int i = header + 1;
    while (i < lines_.size() && !headerName(lines_[i]))
        ++i;
    return i;
}

int IniFile::keyLine(int header, const QString &key) const {
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QByteArray &t = lines_[i].text;
        const qsizetype eq = t.indexOf('=');
        if (eq < 0)
            continue;
        qsizetype from = 0, to = eq;
        trim(t, from, to);
        if (sameName(QStringView(lines_[i].decoded).mid(from, to - from), key))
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
    qsizetype from = t.indexOf('=') + 1, to = t.size();
    trim(t, from, to);
    if (to - from >= 2 && (t[from] == '"' || t[from] == '\'') && t[to - 1] == t[from]) {
        ++from;
        --to;
    }
    // In Windows-1251 a character is one byte, so the byte limit of the reader is a character limit.
    return lines_[at].decoded.mid(from, qMin<qsizetype>(to - from, MaxValueLength));
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const {
    return find(section, key).value_or(defaultValue);
}

void IniFile::insertLine(int at, const QByteArray &text) {
    if (at > 0 && lines_[at - 1].ending.isEmpty())
        lines_[at - 1].ending = newLine_;
    lines_.insert(at, makeLine(text, newLine_));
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
        line = makeLine(line.text.left(line.text.indexOf('=')).trimmed() + '=' + encodedValue, line.ending);
        return;
    }
    int last = sectionEnd(header) - 1;
    while (last > header && lines_[last].text.trimmed().isEmpty())
        --last;
    insertLine(last + 1, encode(key) + '=' + encodedValue);
}

QByteArray IniFile::toBytes() const {
    QByteArray out = byteOrderMark_;
    for (const Line &l : lines_)
        out += l.text + l.ending;
    return out;
}

} // namespace records
