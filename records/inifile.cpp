// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/inifile.h"

#include "records/cp1251.h"

namespace records {

namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QByteArray Utf16LeMark("\xFF\xFE");

// The blanks that the private-profile reader drops: only ASCII ones, so that U+00A0 (a letter-like
// no-break space in Windows-1251) stays part of a name or value.
bool blank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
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
QString decodeUtf16Le(const QByteArray &bytes) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(char16_t(uchar(bytes[2 * i]) | uchar(bytes[2 * i + 1]) << 8));
    return text;
}

void appendUtf16Le(QByteArray &bytes, QStringView text) {
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
}

} // namespace

IniFile::IniFile(const QByteArray &whole) {
    QString &text = read_;
    if (whole.startsWith(Utf16LeMark)) {
        encoding_ = Encoding::Utf16Le;
        byteOrderMark_ = Utf16LeMark;
        const QByteArray units = whole.mid(Utf16LeMark.size());
        if (units.size() % 2)
            oddByte_ = units.right(1);
        text = decodeUtf16Le(units);
    } else {
        if (whole.startsWith(Utf8Mark))
            byteOrderMark_ = Utf8Mark;
        // Windows-1251 gives every byte a character of its own, so the untouched text encodes back to
        // the same bytes.
        text = decodeCp1251(whole.mid(byteOrderMark_.size()));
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

// The name between the brackets of a section line, or nothing for any other line.
std::optional<QStringView> IniFile::headerName(const Line &line) const {
    const QStringView t = trimmed(textOf(line));
    if (t.isEmpty() || t.front() != u'[')
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return trimmed(t.mid(1, close < 0 ? t.size() - 1 : close - 1));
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
        const QStringView t = textOf(lines_[i]);
        const qsizetype eq = t.indexOf(u'=');
        if (eq >= 0 && sameName(trimmed(t.left(eq)), key))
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
    const QStringView t = textOf(lines_[at]);
    QStringView v = trimmed(t.mid(t.indexOf(u'=') + 1));
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.left(MaxValueLength).toString();
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const {
    return find(section, key).value_or(defaultValue);
}

// What the file will hold for `text`: Windows-1251 has no place for some characters, and what the
// object answers must be what the written file answers.
QString IniFile::storable(const QString &text) const {
    return encoding_ == Encoding::Windows1251 ? decodeCp1251(encodeCp1251(text)) : text;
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
        const QStringView old = textOf(line);
        setText(line, trimmed(old.left(old.indexOf(u'='))).toString() + u'=' + stored);
        return;
    }
    int last = sectionEnd(header) - 1;
    while (last > header && trimmed(textOf(lines_[last])).isEmpty())
        --last;
    insertLine(last + 1, storable(key) + u'=' + stored);
}

QByteArray IniFile::toBytes() const {
    const bool utf16 = encoding_ == Encoding::Utf16Le;
    qsizetype length = 0;
    for (const Line &l : lines_)
        length += textOf(l).size() + 2;
    QByteArray out = byteOrderMark_;
    out.reserve(out.size() + (utf16 ? 2 : 1) * length + oddByte_.size());
    const auto append = [&](QStringView text) {
        if (utf16)
            appendUtf16Le(out, text);
        else
            appendCp1251(out, text);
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

} // namespace records
