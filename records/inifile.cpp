// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/inifile.h"

#include "records/cp1251.h"
#include "records/utf8.h"

namespace records {

namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QByteArray Utf16LeMark("\xFF\xFE");
const QByteArray Utf16BeMark("\xFE\xFF");

// The blanks that the private-profile reader drops: only ASCII ones, so that U+00A0 (a letter-like
// no-break space in Windows-1251) stays part of a name or value, and the DOS end-of-file mark ^Z that
// old editors leave after the last line.
bool blank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r' || u == 0x1A;
}

// A name or value ends at a NUL, as it does for the C strings of the private-profile functions.
QStringView upToNul(QStringView t) {
    const qsizetype nul = t.indexOf(QChar(0));
    return nul < 0 ? t : t.left(nul);
}

// What a reader of a UTF-8 file sees of a byte that is no character: the replacement character.
QString withoutEscapes(QStringView t) {
    QString s = t.toString();
    for (QChar &c : s)
        if (isEscapedByte(c.unicode()))
            c = QChar::ReplacementCharacter;
    return s;
}

QStringView trimmed(QStringView t) {
    qsizetype from = 0, to = t.size();
    while (from < to && blank(t[from]))
        ++from;
    while (to > from && blank(t[to - 1]))
        --to;
    return t.mid(from, to - from);
}

bool sameName(QStringView inFile, const QString &name) {
    return inFile.compare(trimmed(name), Qt::CaseInsensitive) == 0;
}

// Unit by unit, so that unpaired surrogates and other odd units survive a read and a write.
QString decodeUtf16(const QByteArray &bytes, bool bigEndian) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    QChar *out = text.data();
    const int low = bigEndian ? 1 : 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(char16_t(uchar(bytes[2 * i + low]) | uchar(bytes[2 * i + 1 - low]) << 8));
    return text;
}

void appendUtf16(QByteArray &bytes, QStringView text, bool bigEndian) {
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
}

} // namespace

IniFile::IniFile(const QByteArray &whole) {
    QString &text = read_;
    if (whole.startsWith(Utf16LeMark) || whole.startsWith(Utf16BeMark)) {
        encoding_ = whole.startsWith(Utf16LeMark) ? Encoding::Utf16Le : Encoding::Utf16Be;
        byteOrderMark_ = whole.left(2);
        const QByteArray units = whole.mid(2);
        if (units.size() % 2)
            oddByte_ = units.right(1);
        text = decodeUtf16(units, encoding_ == Encoding::Utf16Be);
    } else if (whole.startsWith(Utf8Mark)) {
        encoding_ = Encoding::Utf8;
        byteOrderMark_ = Utf8Mark;
        text = decodeUtf8(whole.mid(Utf8Mark.size()));
    } else {
        // Windows-1251 gives every byte a character of its own, so the untouched text encodes back to
        // the same bytes.
        text = decodeCp1251(whole);
    }
    const QChar *c = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] != u'\n' && c[i] != u'\r')
            continue;
        const Ending ending = c[i] == u'\n'                    ? Ending::Lf
                              : i + 1 < n && c[i + 1] == u'\n' ? Ending::CrLf
                                                               : Ending::Cr;
        lines_.append({start, i - start, -1, ending});
        if (ending == Ending::CrLf)
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines_.append({start, n - start, -1, Ending::None});
    for (const Line &l : lines_) {
        if (l.ending != Ending::None) {
            newLine_ = l.ending;
            break;
        }
    }
}

QStringView IniFile::textOf(const Line &line) const {
    return line.written >= 0 ? QStringView(written_[line.written])
                             : QStringView(read_).mid(line.from, line.length);
}

void IniFile::setText(Line &line, const QString &text) {
    if (line.written < 0) {
        line.written = int(written_.size());
        written_.append(text);
    } else {
        written_[line.written] = text;
    }
}

// The name between the brackets of a section line, up to the last closing bracket, or nothing for any
// other line. A line with no closing bracket opens no section: it is a line of the section before.
std::optional<QStringView> IniFile::headerName(const Line &line) const {
    const QStringView t = trimmed(textOf(line));
    if (t.isEmpty() || t.front() != u'[')
        return std::nullopt;
    const qsizetype close = t.lastIndexOf(u']');
    if (close < 0)
        return std::nullopt;
    // The name ends at a NUL, as a C string does, and loses the blanks before it.
    return trimmed(upToNul(t.mid(1, close - 1)));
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

// A line without an equals sign is a key too, one with no value: it names the whole line.
QStringView IniFile::keyName(QStringView line) {
    const qsizetype eq = line.indexOf(u'=');
    return trimmed(upToNul(trimmed(eq < 0 ? line : line.left(eq))));
}

int IniFile::keyLine(int header, const QString &key) const {
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (sameName(keyName(textOf(lines_[i])), key))
            return i;
    return -1;
}

std::optional<QString> IniFile::find(const QString &section, const QString &key) const {
    const int header = sectionHeader(section);
    if (header < 0)
        return std::nullopt;
    const int at = keyLine(header, key);
    if (at < 0)
        return std::nullopt;
    const QStringView t = textOf(lines_[at]);
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return std::nullopt; // the key's first line has no value: the default, as Windows reads it
    QStringView v = upToNul(trimmed(t.mid(eq + 1)));
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    v = v.left(MaxValueLength);
    return encoding_ == Encoding::Utf8 ? withoutEscapes(v) : v.toString();
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const {
    return find(section, key).value_or(defaultValue);
}

// What the file will hold for `text`: Windows-1251 has no place for some characters, and what the
// object answers must be what the written file answers.
QString IniFile::storable(const QString &text) const {
    switch (encoding_) {
    case Encoding::Windows1251:
        return decodeCp1251(encodeCp1251(text));
    case Encoding::Utf8: {
        QByteArray bytes;
        appendUtf8(bytes, withoutEscapes(text));
        return decodeUtf8(bytes);
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        break;
    }
    return text;
}

void IniFile::insertLine(int at, const QString &text) {
    if (at > 0 && lines_[at - 1].ending == Ending::None)
        lines_[at - 1].ending = newLine_;
    // A lone CR before an empty LF line would be read back as one CRLF, and the empty line lost.
    const bool lfFollows =
        at < lines_.size() && textOf(lines_[at]).isEmpty() && lines_[at].ending == Ending::Lf;
    Line line;
    line.ending = newLine_ == Ending::Cr && lfFollows ? Ending::CrLf : newLine_;
    setText(line, text);
    lines_.insert(at, line);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
    const QString stored = storable(value);
    const int header = sectionHeader(section);
    if (header < 0) {
        insertLine(lines_.size(), u'[' + storable(section) + u']');
        insertLine(lines_.size(), storable(key) + u'=' + stored);
        return;
    }
    const int at = keyLine(header, key);
    if (at >= 0) {
        Line &line = lines_[at];
        setText(line, keyName(textOf(line)).toString() + u'=' + stored);
        return;
    }
    int last = sectionEnd(header) - 1;
    while (last > header && trimmed(textOf(lines_[last])).isEmpty())
        --last;
    insertLine(last + 1, storable(key) + u'=' + stored);
}

QByteArray IniFile::toBytes() const {
    qsizetype length = 0;
    for (const Line &l : lines_)
        length += textOf(l).size() + 2;
    QByteArray out = byteOrderMark_;
    const bool utf16 = encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be;
    out.reserve(out.size() + (utf16 ? 2 : 1) * length + oddByte_.size());
    const auto append = [&](QStringView text) {
        switch (encoding_) {
        case Encoding::Windows1251:
            appendCp1251(out, text);
            break;
        case Encoding::Utf8:
            appendUtf8(out, text);
            break;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            appendUtf16(out, text, encoding_ == Encoding::Utf16Be);
            break;
        }
    };
    for (const Line &l : lines_) {
        append(textOf(l));
        switch (l.ending) {
        case Ending::CrLf:
            append(u"\r\n");
            break;
        case Ending::Lf:
            append(u"\n");
            break;
        case Ending::Cr:
            append(u"\r");
            break;
        case Ending::None:
            break;
        }
    }
    out += oddByte_;
    return out;
}

QByteArray IniFile::withoutTrailingSpaces(const QByteArray &content) {
    const bool le = content.startsWith(Utf16LeMark), be = content.startsWith(Utf16BeMark);
    qsizetype end = content.size();
    if (le || be) {
        if (end % 2)
            return content;
        const char low = le ? ' ' : '\0', high = le ? '\0' : ' ';
        while (end >= 4 && content[end - 2] == low && content[end - 1] == high)
            end -= 2;
    } else {
        const qsizetype start = content.startsWith(Utf8Mark) ? Utf8Mark.size() : 0;
        while (end > start && content[end - 1] == ' ')
            --end;
    }
    return content.left(end);
}

QByteArray IniFile::paddedTo(const QByteArray &content, qsizetype length) {
    if (content.size() >= length)
        return content;
    const bool utf16 = content.startsWith(Utf16LeMark) || content.startsWith(Utf16BeMark);
    // A cut UTF-16 file keeps its odd last byte last, where a reader passes over it; blanks after it
    // would shift every unit, so it is written as it is.
    if (utf16 && content.size() % 2)
        return content;
    QByteArray out = content;
    const qsizetype missing = length - content.size();
    if (utf16)
        out += content.startsWith(Utf16LeMark) ? QByteArray(" \0", 2).repeated((missing + 1) / 2)
                                               : QByteArray("\0 ", 2).repeated((missing + 1) / 2);
    else
        out += QByteArray(missing, ' ');
    return out;
}

} // namespace records
