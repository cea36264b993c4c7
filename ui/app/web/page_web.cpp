// SPDX-License-Identifier: GPL-3.0-or-later
// The page's two records links (web/zapomnik-page.js): Zpk.ini goes to the player's downloads as it
// stands, and a Zpk.ini the player chooses takes the place of the browser's own, after which the page
// starts again so that the game reads it at start-up, as a desktop game reads a file put in its place.
#include "records/diskfile.h"
#include "records/settings.h"
#include "ui/widgets/boxerrorsink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <emscripten.h>
#include <emscripten/bind.h>

#include <optional>
#include <string>
#include <utility>

namespace {

// Failures are shown over the window the player looks at, as the game's own are.
void report(const QString &message) {
    ui::BoxErrorSink(QApplication::activeWindow()).error(message);
}

// A chosen Zpk.ini waiting for the storage's lock.
std::optional<QByteArray> chosenRecords;

// The page's steps around a chosen file: the merge under the storage's lock, and the start again once
// the storage has the file.
EM_JS(void, zapomnik_web_page_merge, (), { Module.zapomnikRecords.merge(); });
EM_JS(void, zapomnik_web_page_restart_when_settled, (),
      { Module.zapomnikRecords.settled().then(function() { location.reload(); }); });

void downloadRecords() {
    QByteArray bytes;
    if (records::readSettingsFile(records::settingsPath(), records::MaxSettingsFileSize, bytes) ==
        records::ReadOutcome::Read)
        QFileDialog::saveFileContent(bytes, records::SettingsFileName);
}

class FirstRefusal : public records::ErrorSink {
public:
    void error(const QString &message) override {
        if (first.isEmpty())
            first = message;
    }
    QString first;
};

// `chosen` is the chosen file, or its first MaxSettingsFileSize + 1 bytes when it is larger (the page
// never reads more): the start-up's own reading decides whether it is a settings file at all, and a
// refused file leaves the browser's records as they are.
void loadRecords(const std::string &chosen) {
    const QByteArray bytes(chosen.data(), qsizetype(chosen.size()));
    const QString staging =
        QDir::tempPath() + QStringLiteral("/zapomnik-chosen/") + records::SettingsFileName;
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/zapomnik-chosen"));
    {
        QFile file(staging);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            report(QStringLiteral("Unable to read %1.").arg(records::SettingsFileName));
            return;
        }
    }
    records::Settings probe;
    FirstRefusal refusal;
    records::loadSettings(probe, staging, refusal);
    QFile::remove(staging);
    if (probe.fileRefused) {
        report(refusal.first);
        return;
    }
    // It takes the place of the browser's records under the storage's lock, with the merge.
    chosenRecords = bytes;
    zapomnik_web_page_merge();
}

// Called by the page while it holds the storage's lock, the tab's records folder just read from the
// storage again: what this tab and any other left pending goes into Zpk.ini, which the page then keeps.
void mergeRecords() {
    if (chosenRecords) {
        const QByteArray bytes = *std::exchange(chosenRecords, std::nullopt);
        const auto outcome = records::saveSettingsFile(records::settingsPath(), records::MaxSavedFileSize,
                                                       [&bytes](const QByteArray &) { return bytes; });
        if (outcome != records::WriteOutcome::Written) {
            report(QStringLiteral("Unable to write to %1.").arg(records::SettingsFileName));
            return;
        }
        zapomnik_web_page_restart_when_settled();
    }
    records::Settings merged;
    records::saveChanges(merged, records::settingsPath(), records::stateFolder(), false);
}

} // namespace

EMSCRIPTEN_BINDINGS(zapomnik_page) {
    emscripten::function("zapomnikDownloadRecords", &downloadRecords);
    emscripten::function("zapomnikLoadRecords", &loadRecords);
    emscripten::function("zapomnikMergeRecords", &mergeRecords);
}
